// The one rule for every output, and the whole-file writer that carries it: what is refused,
// what a full disk leaves, what a replaced file keeps, and which leftovers are cleared.

#include "full_disk.h"
#include "platform/file_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace morvex;

namespace {

// An unreadable file and an empty one both come back as an empty array. The tests compare with
// non-empty text, so a file that has vanished fails the comparison like one with the wrong bytes.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the file or empties an existing one first. The QFile closes, and so flushes, when the
// function returns, which lets the caller read the file or change its mode straight away.
bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every name in the folder, hidden ones too.
QStringList namesIn(const QString& folder) {
    // Hidden is needed for the dot-named temporaries, System for pipes and dangling links; without
    // them a leftover or a target of those kinds would be missing from the list.
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Callers compare whole lists, so the order must not depend on the folder: expected lists are
    // written in sorted order too, "filler" before "informe.pdf".
    names.sort();
    return names;
}

// A process number that no process has any more.
qint64 deadProcess() {
    QProcess p;
    p.start(QStringLiteral("true"), QStringList{});
    // The number is read while the process is still known, since QProcess gives 0 once it has
    // finished. Waiting afterwards reaps the child, so not even a zombie keeps the number. If the
    // command cannot start the result is 0, which the caller must check.
    const qint64 pid = p.waitForStarted() ? p.processId() : 0;
    p.waitForFinished();
    return pid;
}

// Sets the file's times to so many seconds ago. A negative age lies in the future: -60 dates the
// file one minute ahead of now.
void setAge(const QString& path, int seconds) {
    struct utimbuf times {};
    times.actime = times.modtime = ::time(nullptr) - seconds;
    ::utime(QFile::encodeName(path).constData(), &times);
}

} // namespace

// Qt Test calls init() before each test function and again before each data row, so a row never
// meets the files of the row before it.
class TestFileRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void everyWriterRefusesTheSameThings_data();
    void everyWriterRefusesTheSameThings();
    void replacedFileKeepsOwnerAndMode_data();
    void replacedFileKeepsOwnerAndMode();
    void fullDiskKeepsTheOldFileAndSaysWhy_data();
    void fullDiskKeepsTheOldFileAndSaysWhy();
    void onlyStaleTemporariesOfOurOwnAreRemoved();
    void namesThatAreNotUtf8AreFound();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString path(const QString& name) const { return m_tmp->filePath(name); }
};

void TestFileRules::init() {
    // The assignment destroys the previous QTemporaryDir, which removes its folder with what is in
    // it; the last one goes with the test object.
    m_tmp = std::make_unique<QTemporaryDir>();
}

// An empty refusal means the write must succeed; other rows hold the exact text each writer has to
// report. The "missing" kind matches no branch of the test's setup, so its target is simply not
// there.
void TestFileRules::everyWriterRefusesTheSameThings_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("missing") << "missing"
                             << "";
    QTest::newRow("regular file") << "file"
                                  << "";
    QTest::newRow("link to a file") << "link"
                                    << "is a symbolic link";
    QTest::newRow("dangling link") << "dangling"
                                   << "is a symbolic link";
    QTest::newRow("folder") << "folder"
                            << "Not a regular file";
    QTest::newRow("pipe") << "fifo"
                          << "Not a regular file";
    // Refused whoever runs the test: the CI runs it as root, who could write the file.
    QTest::newRow("read-only file") << "readonly"
                                    << "Read-only file";
}

// The same rule through every way of writing: a whole file, a file of a batch, a file updated
// in place. A refused target and whatever a link points to stay exactly as they were.
void TestFileRules::everyWriterRefusesTheSameThings() {
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    // Kept outside the "out" folder, so that the listing of that folder holds just the target and
    // whatever a writer leaves behind.
    const QString elsewhere = path(QStringLiteral("elsewhere.dat"));
    QVERIFY(put(elsewhere, "another file's bytes"));
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("target"));
    // The read-only file is also written here, before its permissions are cut down; the other way
    // round, put() could not open it unless run as root.
    if (kind == u"file" || kind == u"readonly") QVERIFY(put(target, "old"));
    if (kind == u"readonly")
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    if (kind == u"link") QVERIFY(QFile::link(elsewhere, target));
    if (kind == u"dangling") QVERIFY(QFile::link(path(QStringLiteral("nothing-here")), target));
    if (kind == u"folder") QVERIFY(QDir().mkpath(target));
    // An ordinary open of a pipe for writing waits for a reader, and there is none here. The
    // refusal therefore has to come from the kind of file, not from trying to open it.
    if (kind == u"fifo") QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    const QStringList before = namesIn(folder);

    QCOMPARE(writeRefusal(target), refusal);
    QString error;
    {
        // The chain stops at the first step that fails, so error holds that step's text; the test
        // does not mind which step refuses. The inner block ends the writer's life before the
        // folder is listed again.
        ReplacingFile whole(target);
        const bool ok = whole.open(&error) && whole.write("new", &error) && whole.commit(&error);
        QCOMPARE(ok, refusal.isEmpty());
        if (!ok) QCOMPARE(error, refusal);
    }
    // Accepted targets are done here: the batch and in-place checks below are about refusals, and
    // would fail on a target that may be written.
    if (refusal.isEmpty()) {
        QCOMPARE(bytesOf(target), QByteArray("new"));
        return;
    }
    {
        ReplacingBatch batch(folder);
        QCOMPARE(batch.begin(QStringLiteral("target"), &error), nullptr);
        QCOMPARE(error, refusal);
    }
    QFile update;
    QVERIFY(!openForUpdate(update, target, &error));
    QCOMPARE(error, refusal);

    // An unchanged listing shows that no refused writer left a temporary behind or removed the
    // target.
    QCOMPARE(namesIn(folder), before);
    QCOMPARE(bytesOf(elsewhere), QByteArray("another file's bytes"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("nothing-here"))));
    if (kind == u"readonly") QCOMPARE(bytesOf(target), QByteArray("old"));
}

void TestFileRules::replacedFileKeepsOwnerAndMode_data() {
    QTest::addColumn<bool>("batch");
    QTest::newRow("whole file") << false;
    QTest::newRow("file of a batch") << true;
}

void TestFileRules::replacedFileKeepsOwnerAndMode() {
    QFETCH(bool, batch);
    const QString target = path(QStringLiteral("table.csv"));
    QVERIFY(put(target, "old"));
    // Set explicitly so that the umask has no say. 0640 also differs from the 0644 a new file
    // commonly gets, so a replacement that kept its own mode would show.
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    // As an administrator, on a user's file: the user keeps it.
    const bool asRoot = ::geteuid() == 0;
    // Only root may give a file away. The two numbers need no accounts behind them, and they
    // differ from each other so that swapping user and group would be noticed.
    if (asRoot) QCOMPARE(::chown(QFile::encodeName(target).constData(), 4321, 4322), 0);
    QString error;
    if (batch) {
        ReplacingBatch files(m_tmp->path());
        QFile* f = files.begin(QStringLiteral("table.csv"), &error);
        QVERIFY2(f, qPrintable(error));
        QCOMPARE(f->write("new"), 3);
        QVERIFY2(files.finish(&error), qPrintable(error));
        QVERIFY(files.commit().isEmpty());
    } else {
        ReplacingFile file(target);
        QVERIFY2(file.open(&error) && file.write("new", &error) && file.commit(&error), qPrintable(error));
    }
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    // st_mode also carries the file type; the mask leaves the permission bits together with
    // set-user-id, set-group-id and sticky.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    if (asRoot) {
        QCOMPARE(st.st_uid, uid_t(4321));
        QCOMPARE(st.st_gid, gid_t(4322));
    }
    QCOMPARE(bytesOf(target), QByteArray("new"));
    QCOMPARE(namesIn(m_tmp->path()), QStringList{QStringLiteral("table.csv")});
}

void TestFileRules::fullDiskKeepsTheOldFileAndSaysWhy_data() {
    QTest::addColumn<bool>("unchecked");
    QTest::newRow("checked writes") << false;
    // Written through device() by a writer that ignores what its writes return (QPdfWriter):
    // the failure still stops the commit.
    QTest::newRow("unchecked writes") << true;
}

void TestFileRules::fullDiskKeepsTheOldFileAndSaysWhy() {
    QFETCH(bool, unchecked);
    // Declared before the ReplacingFile: locals are destroyed in reverse order, so the writer is
    // gone before the disk is.
    test::FullDisk disk;
    QString whyNot;
    if (!disk.mount(64, &whyNot)) QSKIP(qPrintable(whyNot));
    const QString target = disk.filePath(QStringLiteral("informe.pdf"));
    // The earlier file has to be written before fill() takes the remaining room.
    QVERIFY(put(target, "the earlier, good file"));
    QVERIFY(disk.fill());
    const QByteArray big(20000, 'x');
    ReplacingFile file(target);
    QString error;
    QVERIFY(file.open(&error));
    // Stays true for unchecked writes, 200 times 100 bytes, the same 20000 as the checked one.
    // There commit() is the step that must report the full disk; after a checked write has failed,
    // commit() is not tried.
    bool ok = true;
    if (unchecked) {
        for (int i = 0; i < 200; ++i)
            file.device().write(big.constData(), 100);
    } else {
        ok = file.write(big, &error);
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("No space left on device"));
    }
    if (ok) {
        QVERIFY(!file.commit(&error));
        QCOMPARE(error, QStringLiteral("No space left on device"));
    }
    file.cancel();
    QCOMPARE(bytesOf(target), QByteArray("the earlier, good file"));
    QCOMPARE(namesIn(disk.path()), (QStringList{QStringLiteral("filler"), QStringLiteral("informe.pdf")}));
}

void TestFileRules::onlyStaleTemporariesOfOurOwnAreRemoved() {
    const QString folder = m_tmp->path();
    const qint64 dead = deadProcess();
    QVERIFY(dead > 0);
    const qint64 self = QCoreApplication::applicationPid();
    struct Case {
        QString name;
        int age; // seconds
        bool removed;
    };
    // Three of the ten rows are to go. The names that count carry a process number and eight
    // lower-case hex digits, or match one of the two other forms marked true; the false rows each
    // break one condition, such as a running process or a later time.
    const QList<Case> cases{
        {QStringLiteral(".mvx%1_0badcafe.tmp").arg(dead), 60, true},
        {QStringLiteral(".Morvex_extract_%1_7.tmp").arg(dead), 60, true},
        {QStringLiteral(".mvx1a2b3c4d.tmp"), 60, true},                // an earlier release's name
        {QStringLiteral(".mvx%1_0badcafe.tmp").arg(self), 60, false},  // this run's
        {QStringLiteral(".mvx1_0badcafe.tmp"), 60, false},             // a process that runs
        {QStringLiteral(".mvx%1_feedf00d.tmp").arg(dead), -60, false}, // newer than the lock
        {QStringLiteral(".mvx%1_0BADCAFE.tmp").arg(dead), 60, false},  // not our pattern
        {QStringLiteral(".mvxnotours.tmp"), 60, false},
        {QStringLiteral("photo.tmp"), 60, false},
        {QStringLiteral("Morvex_datos.dat"), 60, false},
    };
    for (const Case& c : cases) {
        QVERIFY(put(QDir(folder).filePath(c.name), "x"));
        setAge(QDir(folder).filePath(c.name), c.age);
    }
    // A link with our name is not ours to remove, nor what it points to.
    const QString linked = path(QStringLiteral("kept.txt"));
    QVERIFY(put(linked, "kept"));
    const QString link = QStringLiteral(".mvx%1_00000001.tmp").arg(dead);
    QVERIFY(QFile::link(linked, QDir(folder).filePath(link)));
    setAge(linked, 60);

    // The current time is the moment the ages are measured against: files dated 60 seconds back
    // are older than it, the one dated 60 seconds ahead is newer.
    const int removed = removeStaleTemporaries(folder, QDateTime::currentDateTimeUtc());
    QCOMPARE(removed, 3);
    for (const Case& c : cases)
        QVERIFY2(QFileInfo::exists(QDir(folder).filePath(c.name)) != c.removed, qPrintable(c.name));
    // isSymLink() looks at the link itself, whereas exists() would follow it and answer for
    // kept.txt.
    QVERIFY(QFileInfo(QDir(folder).filePath(link)).isSymLink());
    QCOMPARE(bytesOf(linked), QByteArray("kept"));
}

void TestFileRules::namesThatAreNotUtf8AreFound() {
    // Made by their bytes: Qt cannot name the two odd ones.
    const QByteArray folder = QFile::encodeName(m_tmp->path());
    // 0xFF never occurs in UTF-8, and 0xC3 needs a continuation byte, which the dot is not. 0xC3
    // 0xB1 is a valid pair, so that name must not be reported. Its literal is split because the
    // hex escape would otherwise swallow the "a" that follows.
    for (const char* raw : {"foto\xff.jpg", "ok.jpg",
                            "se\xc3\xb1"
                            "al.jpg",
                            "half\xc3.ico"}) {
        FILE* f = std::fopen((folder + '/' + raw).constData(), "w");
        QVERIFY(f);
        std::fclose(f);
    }
    const QStringList found = undecodableNames(m_tmp->path());
    // QTemporaryDir cannot see them either.
    for (const char* raw : {"foto\xff.jpg", "half\xc3.ico"})
        ::unlink((folder + '/' + raw).constData());
    // Compared only after the unlinking: a failed QCOMPARE leaves the function at once, and the
    // odd files would then keep the temporary folder from being removed.
    QCOMPARE(found, (QStringList{QStringLiteral("foto\\xFF.jpg"), QStringLiteral("half\\xC3.ico")}));
}

QTEST_GUILESS_MAIN(TestFileRules)
#include "tst_file_rules.moc"
