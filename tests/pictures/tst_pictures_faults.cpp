// Packing and extracting where things go wrong: names that could not come back, names an
// archive holds twice, names as long as the file system allows, a full disk, targets that are
// not plain writable files. Each failure leaves the earlier file as it was and says why.

#include "archive_fixtures.h"
#include "full_disk.h"
#include "pictures/archive_tool.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_extractor.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace morvex;
using namespace morvex::pictures;
using namespace morvex::test;

namespace {

struct ToolRun {
    int status;
    QString out;
    QString err;
};

ToolRun tool(const QStringList& args) {
    QString o, e;
    QTextStream os(&o), es(&e);
    const int status = runArchiveCommand(args, os, es);
    return {status, o, e};
}

QStringList storedNames(const QString& archive) {
    QStringList names;
    ArchiveReader reader(archive);
    if (!reader.open()) return names;
    PictureEntry e;
    while (reader.next(&e))
        names.append(e.name);
    return names;
}

QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

class TestPictureFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void namesThatCouldNotComeBackAreLeftOut();
    void nameHeldTwiceIsExtractedInOrderAndReported();
    void longNamesCanBeReplaced_data();
    void longNamesCanBeReplaced();
    void fullDiskKeepsTheEarlierFilesAndSaysWhy();
    void targetsThatAreNotWritableFilesAreRefused_data();
    void targetsThatAreNotWritableFilesAreRefused();
    void archiveThatIsAPipeIsNotOpened();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_pics;
    QString path(const QString& name) const { return m_tmp->filePath(name); }
    void picture(const QString& name, const QByteArray& bytes) {
        QVERIFY(writeBytes(QDir(m_pics).filePath(name), bytes));
    }
};

void TestPictureFaults::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    m_pics = path(QStringLiteral("pics"));
    QVERIFY(QDir().mkpath(m_pics));
}

void TestPictureFaults::namesThatCouldNotComeBackAreLeftOut() {
    // Names outside Windows-1252 ("Ā", CJK, an "é" written as "e" and a combining accent) would
    // come back as "?"; a name that is not UTF-8 at all never reaches Qt's folder listing; the
    // extractor refuses a colon and a control character.
    picture(QStringLiteral("中国.jpg"), "first");
    picture(QStringLiteral("Āmbit.jpg"), "macron");
    picture(QStringLiteral("e\u0301.jpg"), "decomposed");
    picture(QStringLiteral("a:b.jpg"), "colon");
    picture(QStringLiteral("tab\there.jpg"), "tab");
    picture(QStringLiteral("señal.jpg"), "fine");
    picture(QStringLiteral("what?.jpg"), "a question mark of its own");
    {
        const int fd =
            ::open((QFile::encodeName(m_pics) + "/foto\xff.jpg").constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "raw", 3), ssize_t(3));
        ::close(fd);
    }
    const QString archive = path(QStringLiteral("Morvex_picture.dat"));

    const ToolRun packed = tool({QStringLiteral("pack"), m_pics, archive});
    ::unlink((QFile::encodeName(m_pics) + "/foto\xff.jpg").constData()); // QTemporaryDir cannot see it
    QCOMPARE(packed.status, 1);
    for (const char* name :
         {"中国.jpg", "Āmbit.jpg", "e\u0301.jpg", "a:b.jpg", "tab\\x09here.jpg", "foto\\\\xFF.jpg"})
        QVERIFY2(packed.err.contains(QStringLiteral("left out \"%1\"").arg(QString::fromUtf8(name))),
                 qPrintable(packed.err));
    QVERIFY2(packed.err.contains(QStringLiteral("it would be stored as \"?mbit.jpg\"")),
             qPrintable(packed.err));
    QVERIFY2(packed.err.contains(QStringLiteral("not valid UTF-8")), qPrintable(packed.err));
    QVERIFY2(packed.err.contains(QStringLiteral("colon")), qPrintable(packed.err));
    QCOMPARE(storedNames(archive), (QStringList{QStringLiteral("señal.jpg"), QStringLiteral("what?.jpg")}));

    // Every picture the archive holds comes back under its own name.
    const QString out = path(QStringLiteral("out"));
    const ToolRun extracted = tool({QStringLiteral("extract"), archive, out});
    QCOMPARE(extracted.status, 0);
    QCOMPARE(filesIn(out), (QStringList{QStringLiteral("señal.jpg"), QStringLiteral("what?.jpg")}));
}

void TestPictureFaults::nameHeldTwiceIsExtractedInOrderAndReported() {
    const QString archive = path(QStringLiteral("elsewhere.dat"));
    QVERIFY(writeBytes(archive, le32(3) + entryBytes(0, "a.jpg", "older") + entryBytes(1, "b.jpg", "b") +
                                    entryBytes(2, "a.jpg", "later")));
    const QString out = path(QStringLiteral("out"));
    const ToolRun run = tool({QStringLiteral("extract"), archive, out});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("\"a.jpg\" is in the archive more than once")),
             qPrintable(run.err));
    QVERIFY(!run.err.contains(QStringLiteral("b.jpg")));
    QCOMPARE(filesIn(out), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    QCOMPARE(readBytes(QDir(out).filePath(QStringLiteral("a.jpg"))), QByteArray("later"));
}

void TestPictureFaults::longNamesCanBeReplaced_data() {
    QTest::addColumn<QString>("name");
    // Lengths in bytes as the file system counts them (UTF-8 on disk).
    QTest::newRow("249 bytes") << QString(245, u'x') + QStringLiteral(".jpg");
    QTest::newRow("255 bytes") << QString(251, u'x') + QStringLiteral(".jpg");
    QTest::newRow("255 bytes with accents") << QString(125, u'é') + QStringLiteral("x.jpg");
}

void TestPictureFaults::longNamesCanBeReplaced() {
    QFETCH(QString, name);
    QVERIFY(name.toUtf8().size() >= 249 && name.toUtf8().size() <= 255);
    const QString archive = path(QStringLiteral("Morvex_picture.dat"));
    const QString out = path(QStringLiteral("out"));
    // The archive holds the name in Windows-1252.
    auto archiveWith = [&](const QByteArray& data) {
        QByteArray stored;
        for (const QChar c : name)
            stored.append(char(c.unicode())); // x, é and . are the same in Latin-1 and Windows-1252
        return writeBytes(archive, le32(1) + entryBytes(0, stored, data));
    };
    QVERIFY(archiveWith("first extraction"));
    QCOMPARE(tool({QStringLiteral("extract"), archive, out}).status, 0);
    QVERIFY(archiveWith("second"));
    const ToolRun again = tool({QStringLiteral("extract"), archive, out});
    QVERIFY2(again.status == 0, qPrintable(again.out + again.err));
    QCOMPARE(filesIn(out), QStringList{name});
    QCOMPARE(readBytes(QDir(out).filePath(name)), QByteArray("second"));
}

void TestPictureFaults::fullDiskKeepsTheEarlierFilesAndSaysWhy() {
    FullDisk disk;
    QString whyNot;
    if (!disk.mount(64, &whyNot)) QSKIP(qPrintable(whyNot));
    picture(QStringLiteral("a.jpg"), QByteArray(20000, 'a'));
    const QString archive = disk.filePath(QStringLiteral("Morvex_picture.dat"));
    const QByteArray oldArchive = le32(1) + entryBytes(0, "old.jpg", "old");
    QVERIFY(writeBytes(archive, oldArchive));
    const QString out = disk.filePath(QStringLiteral("Morvex_capturas"));
    QVERIFY(QDir().mkpath(out));
    QVERIFY(writeBytes(QDir(out).filePath(QStringLiteral("a.jpg")), "earlier picture"));
    const QString source = path(QStringLiteral("source.dat"));
    QVERIFY(writeBytes(source, le32(1) + entryBytes(0, "a.jpg", QByteArray(20000, 'n'))));
    QVERIFY(disk.fill());

    const ToolRun pack = tool({QStringLiteral("pack"), m_pics, archive});
    QCOMPARE(pack.status, 2);
    QVERIFY2(pack.err.contains(QStringLiteral("No space left on device")), qPrintable(pack.err));
    QCOMPARE(readBytes(archive), oldArchive);

    const ToolRun extract = tool({QStringLiteral("extract"), source, out});
    QCOMPARE(extract.status, 1);
    QVERIFY2(extract.out.contains(QStringLiteral("failed\ta.jpg\tNo space left on device")),
             qPrintable(extract.out));
    QCOMPARE(readBytes(QDir(out).filePath(QStringLiteral("a.jpg"))), QByteArray("earlier picture"));
    QCOMPARE(filesIn(out), QStringList{QStringLiteral("a.jpg")});
    // With some room left, the system takes part of a picture before it says no: the reason is
    // still the system's, not "Unknown error".
    {
        QVERIFY(writeBytes(disk.filePath(QStringLiteral("spare")), QByteArray(8192, 's')));
        QVERIFY(disk.fill());
        QVERIFY(QFile::remove(disk.filePath(QStringLiteral("spare"))));
        const ToolRun part = tool({QStringLiteral("extract"), source, out});
        QCOMPARE(part.status, 1);
        QVERIFY2(part.out.contains(QStringLiteral("failed\ta.jpg\tNo space left on device")),
                 qPrintable(part.out));
        QCOMPARE(readBytes(QDir(out).filePath(QStringLiteral("a.jpg"))), QByteArray("earlier picture"));
        QVERIFY(disk.fill());
    }
    // A picture small enough to fail only when its last bytes are flushed says why too.
    const QString small = path(QStringLiteral("small.dat"));
    QVERIFY(writeBytes(small, le32(1) + entryBytes(0, "b.jpg", QByteArray(100, 's'))));
    const ToolRun tiny = tool({QStringLiteral("extract"), small, out});
    QCOMPARE(tiny.status, 1);
    QVERIFY2(tiny.out.contains(QStringLiteral("failed\tb.jpg\tNo space left on device")),
             qPrintable(tiny.out));
    QCOMPARE(filesIn(out), QStringList{QStringLiteral("a.jpg")});
    QCOMPARE(filesIn(disk.path()),
             (QStringList{QStringLiteral("Morvex_picture.dat"), QStringLiteral("filler")}));
}

void TestPictureFaults::targetsThatAreNotWritableFilesAreRefused_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    // A pipe of our own, never a device of the system: a packer that replaced it would replace
    // /dev/null for everybody.
    QTest::newRow("pipe") << "PIPE"
                          << "Not a regular file";
    QTest::newRow("read-only archive") << "READONLY"
                                       << "Read-only file";
}

void TestPictureFaults::targetsThatAreNotWritableFilesAreRefused() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    picture(QStringLiteral("a.jpg"), "abc");
    const QByteArray old = le32(1) + entryBytes(0, "old.jpg", "old");
    if (target == u"PIPE") {
        target = path(QStringLiteral("pipe.dat"));
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
    } else if (target == u"READONLY") {
        // Whoever runs this, an administrator too, a file with no write bit stays as it is.
        target = path(QStringLiteral("Morvex_picture.dat"));
        QVERIFY(writeBytes(target, old));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    const ToolRun run = tool({QStringLiteral("pack"), m_pics, target});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    if (target.endsWith(QLatin1String("pipe.dat"))) {
        QVERIFY(!QFileInfo(target).isFile()); // still the pipe
        QCOMPARE(filesIn(m_tmp->path()), QStringList{QStringLiteral("pipe.dat")});
    } else {
        QCOMPARE(readBytes(target), old);
        QCOMPARE(filesIn(m_tmp->path()), QStringList{QStringLiteral("Morvex_picture.dat")});
    }
}

void TestPictureFaults::archiveThatIsAPipeIsNotOpened() {
    // Opening a pipe for reading would wait for a writer for ever.
    const QString pipe = path(QStringLiteral("Morvex_picture.dat"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    for (const QStringList& args :
         {QStringList{QStringLiteral("list"), pipe},
          QStringList{QStringLiteral("extract"), pipe, path(QStringLiteral("out"))}}) {
        const ToolRun run = tool(args);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("Not a regular file")), qPrintable(run.err));
    }
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
}

QTEST_GUILESS_MAIN(TestPictureFaults)
#include "tst_pictures_faults.moc"
