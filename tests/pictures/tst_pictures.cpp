/*
 * Checks packing, reading, extracting, viewer layout and the command line tool by building
 * archives byte by byte in a temporary folder and comparing the exact bytes, files or text that
 * result. Helpers turn an archive or a tool run into plain values; the test class gives a fresh
 * folder to each test and each data row. The layout assumed throughout is a four-byte count, then
 * for each entry three four-byte numbers (index, data length D, name length N), the name and the
 * data. Failure tests also look at what stayed on disk, so an earlier file must survive and no
 * temporary may remain.
 */
#include "archive_fixtures.h"
#include "file_size_limit.h"
#include "pictures/archive_tool.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_extractor.h"
#include "pictures/viewer_layout.h"
#include "platform/settings_store.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace morvex;
using namespace morvex::pictures;
using namespace morvex::test;

namespace {

// What one pass over an archive gave. entries and data run in parallel: data[i] holds the bytes of
// entries[i].
struct ReadBack {
    QList<PictureEntry> entries;
    QList<QByteArray> data;
    // Stays false if the archive could not be opened at all, so false alone does not tell a failed
    // open from a reading that stopped early.
    bool clean = false;
};

// Reads an archive to the point where the reader stops. Entries read before a break are kept,
// which lets the truncation tests compare names and the ending separately.
ReadBack readArchive(const QString& path) {
    ReadBack r;
    ArchiveReader reader(path);
    if (!reader.open()) return r;
    PictureEntry e;
    while (reader.next(&e)) {
        QByteArray d;
        // Appended below whatever the call returned, so the two lists stay the same length and a
        // failed read shows up in the comparison of the data.
        reader.readData(e, &d);
        r.entries.append(e);
        r.data.append(d);
    }
    // Asked after next() has returned false, because only then is it known how the reading ended.
    r.clean = reader.endedCleanly();
    return r;
}

// Keeps archive order, so comparing the result checks the order of the entries too.
QStringList names(const ReadBack& r) {
    QStringList n;
    for (const auto& e : r.entries)
        n.append(e.name);
    return n;
}

// Runs the tool's command in this process and returns its exit status. The given strings are
// overwritten, not appended to, so one variable can serve several runs; either pointer may be
// null.
int runTool(const QStringList& args, QString* out, QString* err = nullptr) {
    QString o, e;
    QTextStream os(&o), es(&e);
    const int status = runArchiveCommand(args, os, es);
    if (out) *out = o;
    if (err) *err = e;
    return status;
}

} // namespace

// QtTest runs the private slots as tests. init() comes before each test function and again before
// each row of a data-driven one; a slot named with _data supplies the rows for the test of the
// same name.
class TestPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();

    // packing
    void onePictureMakesTheTwentyFourByteArchive();
    void smallerArchiveReplacesALargerOne();
    void patternListsAndPacksIcoAndJpgOnly();
    void listIsSortedWithoutRegardToCase();
    void zeroBytePictureAndWindowsNames();
    void unreadablePictureIsLeftOutNotFilledWithOtherBytes();
    void nothingPackableKeepsTheOldArchive();
    void unwritableArchiveReportsWhy();
    void failedWriteKeepsTheOldArchive();

    // reading
    void truncatedArchiveYieldsTheWholeEntriesBefore_data();
    void truncatedArchiveYieldsTheWholeEntriesBefore();
    void missingArchiveCannotBeOpened();

    // extracting
    void extractionReplacesLongerFilesAndKeepsOthers();
    void hostileNamesAreNeverWritten_data();
    void hostileNamesAreNeverWritten();
    void existingLinkIsRefusedNotFollowed();
    void linkedTargetFolderIsRefused();
    void failedWriteLeavesTheEarlierPicture();
    void missingArchiveExtractsNothing();

    // viewer layout
    void layoutRows_data();
    void layoutRows();
    void enoughRowsEnableTheScrollBar();

    // morvex-tool archive
    void toolListsEntriesAndTheEnd();
    void toolPacksAndExtracts();
    void toolRefusesBadInput_data();
    void toolRefusesBadInput();

private:
    // Replaced in init(), which deletes the folder of the test before and everything in it.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_pics;
    // Only a path: init() makes the folder "prog" around it but no archive, so tests of a missing
    // archive use it as it stands.
    QString m_archive;
    QString path(const QString& name) const { return m_tmp->filePath(name); }
    // A QVERIFY that fails in here returns from this helper alone. The test is marked as failed,
    // but its remaining lines still run.
    void picture(const QString& name, const QByteArray& bytes) {
        QVERIFY(writeBytes(QDir(m_pics).filePath(name), bytes));
    }
};

void TestPictures::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_pics = path(QStringLiteral("pics"));
    QVERIFY(QDir().mkpath(m_pics));
    m_archive = archivePathIn(path(QStringLiteral("prog")));
    QVERIFY(QDir().mkpath(path(QStringLiteral("prog"))));
}

// Pins the layout with the smallest useful case: 4 bytes of count, 12 of entry header, 5 for the
// name "a.jpg" and 3 of data make 24. The data length (3) comes before the name length (5), while
// the name comes before the data.
void TestPictures::onePictureMakesTheTwentyFourByteArchive() {
    picture(QStringLiteral("a.jpg"), "xyz");
    const PackOutcome o = packArchive(m_pics, listPictureFiles(m_pics), m_archive);
    QVERIFY(o.written);
    QVERIFY(o.leftOut.isEmpty());
    const QByteArray expected =
        le32(1) + le32(0) + le32(3) + le32(5) + QByteArray("a.jpg") + QByteArray("xyz");
    QCOMPARE(expected.size(), 24);
    QCOMPARE(readBytes(m_archive), expected);
    QCOMPARE(o.archiveSize, 24);
}

void TestPictures::smallerArchiveReplacesALargerOne() {
    for (int i = 0; i < 5; ++i)
        picture(QStringLiteral("big%1.jpg").arg(i), QByteArray(200000, char('a' + i)));
    QVERIFY(packArchive(m_pics, listPictureFiles(m_pics), m_archive).written);
    // Five entries of 12 + 8 + 200000 bytes and the count make 1000104, so the 24-byte archive
    // that follows is far shorter. Writing over the start of the old file without cutting it would
    // leave a long tail, and both the size and the clean ending would show it.
    QVERIFY(QFileInfo(m_archive).size() > 1000000);

    const QString small = path(QStringLiteral("small"));
    QDir().mkpath(small);
    QVERIFY(writeBytes(QDir(small).filePath(QStringLiteral("a.jpg")), "xyz"));
    QVERIFY(packArchive(small, listPictureFiles(small), m_archive).written);
    QCOMPARE(QFileInfo(m_archive).size(), 24);
    const ReadBack r = readArchive(m_archive);
    QCOMPARE(names(r), QStringList{QStringLiteral("a.jpg")});
    QVERIFY(r.clean);
}

// The extension counts whatever its case, but it must be exactly ico or jpg after a dot:
// "foto.jpeg" and plain "jpg" are out. Hidden files are skipped, and so is a folder named like a
// picture, along with the picture inside it.
void TestPictures::patternListsAndPacksIcoAndJpgOnly() {
    picture(QStringLiteral("FOTO.JPG"), "J");
    picture(QStringLiteral("logo.ICO"), "I");
    picture(QStringLiteral("foto.jpeg"), "no");
    picture(QStringLiteral("x.png"), "no");
    picture(QStringLiteral("jpg"), "no");
    picture(QStringLiteral(".hidden.jpg"), "no");
    QVERIFY(QDir(m_pics).mkdir(QStringLiteral("sub.jpg")));
    QVERIFY(writeBytes(QDir(m_pics).filePath(QStringLiteral("sub.jpg/inner.jpg")), "no"));

    const QStringList listed = listPictureFiles(m_pics);
    QCOMPARE(listed, (QStringList{QStringLiteral("FOTO.JPG"), QStringLiteral("logo.ICO")}));
    QVERIFY(packArchive(m_pics, listed, m_archive).written);
    const ReadBack r = readArchive(m_archive);
    QCOMPARE(names(r), listed);
    QCOMPARE(r.data, (QList<QByteArray>{"J", "I"}));
    QCOMPARE(r.entries.at(1).index, 1);
}

// Names that differ only in case need a fixed order too: "B.jpg" comes before "b.jpg". The test
// needs a file system that tells case apart, since otherwise those two would be a single file.
void TestPictures::listIsSortedWithoutRegardToCase() {
    for (const char* n : {"b.jpg", "C.ico", "a.JPG", "B.jpg"})
        picture(QString::fromLatin1(n), "x");
    QCOMPARE(listPictureFiles(m_pics), (QStringList{QStringLiteral("a.JPG"), QStringLiteral("B.jpg"),
                                                    QStringLiteral("b.jpg"), QStringLiteral("C.ico")}));
    // A folder that does not exist gives an empty list, the same as a folder without pictures.
    QVERIFY(listPictureFiles(path(QStringLiteral("missing"))).isEmpty());
}

void TestPictures::zeroBytePictureAndWindowsNames() {
    picture(QStringLiteral("empty.jpg"), QByteArray());
    picture(QStringLiteral("señal.jpg"), "not a picture at all");
    QVERIFY(packArchive(m_pics, listPictureFiles(m_pics), m_archive).written);
    const QByteArray bytes = readBytes(m_archive);
    // empty.jpg: index 0, D = 0, N = 9, the name and no data; then señal.jpg with "ñ" as one byte.
    QCOMPARE(bytes.left(4 + 12 + 9), le32(2) + le32(0) + le32(0) + le32(9) + QByteArray("empty.jpg"));
    // The second entry starts at 4 + 12 + 9 = 25. Its name length is 9 because "ñ" takes one byte
    // in the archive, though it takes two in UTF-8. The literal is split after \xF1 because the
    // "a" that follows is a hex digit and would be read as part of the escape.
    QCOMPARE(bytes.mid(25, 12 + 9), le32(1) + le32(20) + le32(9) +
                                        QByteArray("se\xF1"
                                                   "al.jpg"));
    const ReadBack r = readArchive(m_archive);
    QCOMPARE(names(r), (QStringList{QStringLiteral("empty.jpg"), QStringLiteral("señal.jpg")}));
    QCOMPARE(r.data.at(0), QByteArray());
    QCOMPARE(r.data.at(1), QByteArray("not a picture at all"));
}

void TestPictures::unreadablePictureIsLeftOutNotFilledWithOtherBytes() {
    picture(QStringLiteral("a.jpg"), "AAAA");
    picture(QStringLiteral("c.jpg"), "CCCC");
    QVERIFY(QDir(m_pics).mkdir(QStringLiteral("d.jpg")));
    // b.jpg was listed but is gone by the time of packing; d.jpg is a folder.
    const QStringList listed{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"),
                             QStringLiteral("d.jpg")};
    const PackOutcome o = packArchive(m_pics, listed, m_archive);
    QVERIFY(o.written);
    // Each listed name that cannot be packed is reported, in list order, and does not stop the
    // ones after it.
    QCOMPARE(o.leftOut.size(), 2);
    QCOMPARE(o.leftOut.at(0).name, QStringLiteral("b.jpg"));
    QCOMPARE(o.leftOut.at(1).name, QStringLiteral("d.jpg"));
    const QByteArray bytes = readBytes(m_archive);
    QCOMPARE(bytes.left(4), le32(2)); // the count is the number of entries written
    const ReadBack r = readArchive(m_archive);
    QVERIFY(r.clean);
    QCOMPARE(names(r), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));
    QCOMPARE(r.data, (QList<QByteArray>{"AAAA", "CCCC"}));
    QCOMPARE(r.entries.at(1).index, 2); // its place in the list
}

// With no entry to write, the archive is not replaced by an empty one. This holds for a list whose
// only file is gone, which is reported in leftOut, and for an empty list.
void TestPictures::nothingPackableKeepsTheOldArchive() {
    QVERIFY(writeBytes(m_archive, "old archive"));
    const PackOutcome none = packArchive(m_pics, {QStringLiteral("gone.jpg")}, m_archive);
    QVERIFY(!none.written);
    QCOMPARE(none.leftOut.size(), 1);
    QVERIFY(!packArchive(m_pics, {}, m_archive).written);
    QCOMPARE(readBytes(m_archive), QByteArray("old archive"));
    QCOMPARE(QDir(path(QStringLiteral("prog"))).entryList(QDir::Files),
             QStringList{QString::fromLatin1(kArchiveFileName)});
}

void TestPictures::unwritableArchiveReportsWhy() {
    picture(QStringLiteral("a.jpg"), "xyz");
    const PackOutcome o =
        packArchive(m_pics, listPictureFiles(m_pics), path(QStringLiteral("no/such/folder/x.dat")));
    QVERIFY(!o.written);
    QVERIFY(!o.error.isEmpty());
    // A picture that was read but never reached a finished archive must not be reported as packed.
    QVERIFY(o.packed.isEmpty());
}

// Makes the write fail partway: the first picture alone is 300000 bytes and the limit is 200000.
// The old archive must be untouched and the folder must hold no half-written file, hidden ones
// included.
void TestPictures::failedWriteKeepsTheOldArchive() {
    if (!FileSizeLimit::available()) QSKIP("needs a per-process file size limit");
    QByteArray big(300000, Qt::Uninitialized);
    // The value changes with the position and repeats only after 2048 bytes, so lost or shifted
    // bytes would show in the comparison at the end.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 131) >> 3);
    picture(QStringLiteral("a.jpg"), big);
    picture(QStringLiteral("b.jpg"), "second");
    QVERIFY(writeBytes(m_archive, "old archive"));
    {
        // Lives only in this block. The second packing below writes more than 200000 bytes and
        // needs the limit gone.
        FileSizeLimit limit(200000);
        QVERIFY(limit.active());
        const PackOutcome o = packArchive(m_pics, listPictureFiles(m_pics), m_archive);
        QVERIFY(!o.written);
        QVERIFY(!o.error.isEmpty());
    }
    QCOMPARE(readBytes(m_archive), QByteArray("old archive"));
    QCOMPARE(QDir(path(QStringLiteral("prog"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QString::fromLatin1(kArchiveFileName)});
    // With room, the same pictures pack byte for byte.
    QVERIFY(packArchive(m_pics, listPictureFiles(m_pics), m_archive).written);
    QCOMPARE(readBytes(m_archive), le32(2) + entryBytes(0, "a.jpg", big) + entryBytes(1, "b.jpg", "second"));
}

// Each row gives the raw bytes, the names that must still be read and whether the end counts as
// clean. Clean means that the file stops exactly after the count or after a whole entry.
void TestPictures::truncatedArchiveYieldsTheWholeEntriesBefore_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("clean");
    const QByteArray one = entryBytes(0, "one.jpg", "11111");
    const QByteArray two = entryBytes(1, "two.jpg", "2222222");
    const QByteArray whole = le32(2) + one + two;
    const QStringList both{QStringLiteral("one.jpg"), QStringLiteral("two.jpg")};
    const QStringList first{QStringLiteral("one.jpg")};
    QTest::newRow("whole") << whole << both << true;
    // The count says 99 but two entries follow, and the ending is still clean: reading goes by the
    // bytes present, not by the count.
    QTest::newRow("count is not used") << (le32(99) + one + two) << both << true;
    QTest::newRow("header only") << le32(0) << QStringList() << true;
    QTest::newRow("empty file") << QByteArray() << QStringList() << false;
    QTest::newRow("half a header") << QByteArray("\x01\x00", 2) << QStringList() << false;
    // The first entry is 12 + 7 + 5 = 24 bytes, so the second starts at offset 28. Adding 7 cuts
    // inside its 12-byte header; adding 14 in the next row leaves the header whole and 2 of the 7
    // name bytes.
    QTest::newRow("cut in entry header") << whole.left(4 + one.size() + 7) << first << false;
    QTest::newRow("cut in name") << whole.left(4 + one.size() + 14) << first << false;
    QTest::newRow("cut in data") << whole.chopped(1) << first << false;
    // Lengths are read as signed numbers here: le32(-1) as a data length must end the reading, not
    // be taken as a very large size.
    QTest::newRow("negative data length")
        << (le32(2) + one + le32(1) + le32(-1) + le32(1) + "x") << first << false;
    QTest::newRow("negative name length") << (le32(2) + one + le32(1) + le32(0) + le32(-5)) << first << false;
    // Each length fits a signed 32-bit number, but their sum, 4294967294, does not. A check that
    // added them in 32 bits could wrap round and let the entry through.
    QTest::newRow("huge lengths") << (le32(2) + one + le32(1) + le32(0x7FFFFFFF) + le32(0x7FFFFFFF) + "xy")
                                  << first << false;
    // Three spare bytes are too few for another entry header. Both entries stay valid, but the end
    // is not clean.
    QTest::newRow("trailing bytes") << (whole + "abc") << both << false;
}

void TestPictures::truncatedArchiveYieldsTheWholeEntriesBefore() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QFETCH(bool, clean);
    QVERIFY(writeBytes(m_archive, bytes));
    const ReadBack r = readArchive(m_archive);
    QCOMPARE(names(r), expected);
    if (!expected.isEmpty()) QCOMPARE(r.data.at(0), QByteArray("11111"));
    QCOMPARE(r.clean, clean);
}

void TestPictures::missingArchiveCannotBeOpened() {
    ArchiveReader reader(m_archive);
    QString error;
    QVERIFY(!reader.open(&error));
    QVERIFY(!error.isEmpty());
    PictureEntry e;
    // next() on a reader that never opened returns false, so a loop over it simply does not run.
    QVERIFY(!reader.next(&e));
}

// Covers three kinds of entry: a plain one, one with an empty name and one with no data. The
// nameless entry has 7 data bytes that must be stepped over, or "b.ico" after it would not be
// found; it counts in passedOver. The empty picture still becomes a file of size 0.
void TestPictures::extractionReplacesLongerFilesAndKeepsOthers() {
    QVERIFY(writeBytes(m_archive, le32(3) + entryBytes(0, "a.jpg", "new") + entryBytes(1, "", "skipped") +
                                      entryBytes(2, "b.ico", QByteArray())));
    const QString target = extractFolderIn(path(QStringLiteral("prog")));
    QVERIFY(!QFileInfo::exists(target));
    ExtractOutcome o = extractArchive(m_archive, target);
    QVERIFY(o.opened);
    QCOMPARE(o.written.size(), 2);
    QCOMPARE(o.passedOver, 1);
    QCOMPARE(readBytes(target + QStringLiteral("/a.jpg")), QByteArray("new"));
    QVERIFY(QFileInfo(target + QStringLiteral("/b.ico")).isFile());
    QCOMPARE(QFileInfo(target + QStringLiteral("/b.ico")).size(), 0);

    // The earlier file is longer than the new picture, so writing over it without replacing the
    // whole would leave old bytes after "new".
    QVERIFY(writeBytes(target + QStringLiteral("/a.jpg"), "a much longer earlier file"));
    QVERIFY(writeBytes(target + QStringLiteral("/earlier.jpg"), "kept"));
    o = extractArchive(m_archive, target);
    QCOMPARE(readBytes(target + QStringLiteral("/a.jpg")), QByteArray("new"));
    QCOMPARE(readBytes(target + QStringLiteral("/earlier.jpg")), QByteArray("kept"));
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary left behind
}

// Names that could lead outside the target folder or mean something else to a file system.
// Backslashes and drive letters are in the list whatever the platform, so the rule does not depend
// on where the test runs.
void TestPictures::hostileNamesAreNeverWritten_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("parent") << QByteArray("../x.jpg");
    QTest::newRow("slash") << QByteArray("a/b.jpg");
    QTest::newRow("backslash") << QByteArray("a\\b.jpg");
    QTest::newRow("drive") << QByteArray("C:x.jpg");
    QTest::newRow("dot dot") << QByteArray("..");
    QTest::newRow("dot") << QByteArray(".");
    // The length is given because the name holds a zero byte: without it the QByteArray would end
    // at "x.jpg" and the row would test an ordinary name.
    QTest::newRow("NUL") << QByteArray("x.jpg\0.txt", 10);
    QTest::newRow("absolute") << QByteArray("/tmp/x.jpg");
    QTest::newRow("windows parent") << QByteArray("..\\..\\x.jpg");
}

void TestPictures::hostileNamesAreNeverWritten() {
    QFETCH(QByteArray, name);
    // The good entry comes second, so it is written only if the refused name does not end the
    // extraction.
    QVERIFY(writeBytes(m_archive, le32(2) + entryBytes(0, name, "evil") + entryBytes(1, "ok.jpg", "fine")));
    // Two folders below "prog", so that a name climbing one or two levels would land in "prog/out"
    // or "prog", and both are listed below.
    const QString target = path(QStringLiteral("prog/out/inner"));
    const ExtractOutcome o = extractArchive(m_archive, target);
    QCOMPARE(o.refused.size(), 1);
    QCOMPARE(o.written.size(), 1);
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("ok.jpg")});
    // Nothing appeared above the target folder either.
    QCOMPARE(QDir(path(QStringLiteral("prog/out"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("inner")});
    QCOMPARE(QDir(path(QStringLiteral("prog"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QString::fromLatin1(kArchiveFileName), QStringLiteral("out")}));
}

// "Morvex_capturas" as a link to another folder would put the pictures there: refused.
void TestPictures::linkedTargetFolderIsRefused() {
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString target = path(QStringLiteral("Morvex_capturas"));
    // The link leads to a real, empty folder, so a picture written through it would be found there
    // by the last check.
    QVERIFY(QFile::link(elsewhere, target));
    QVERIFY(writeBytes(m_archive, le32(1) + entryBytes(0, "a.jpg", "picture")));
    const ExtractOutcome o = extractArchive(m_archive, target);
    QVERIFY2(o.error.endsWith(QStringLiteral("is a symbolic link")), qPrintable(o.error));
    QVERIFY(o.written.isEmpty());
    QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// One link leads to an existing file, the other to nothing. QFileInfo::exists() is false for a
// broken link, so a check by existence alone would miss the second, and writing through it would
// create "dangling". Both entries are reported in failed and both links stay links.
void TestPictures::existingLinkIsRefusedNotFollowed() {
    const QString target = path(QStringLiteral("out"));
    QDir().mkpath(target);
    const QString outside = path(QStringLiteral("outside.txt"));
    QVERIFY(writeBytes(outside, "precious"));
    QVERIFY(QFile::link(outside, target + QStringLiteral("/a.jpg")));
    QVERIFY(QFile::link(path(QStringLiteral("dangling")), target + QStringLiteral("/b.jpg")));
    QVERIFY(
        writeBytes(m_archive, le32(2) + entryBytes(0, "a.jpg", "picture") + entryBytes(1, "b.jpg", "other")));
    const ExtractOutcome o = extractArchive(m_archive, target);
    QCOMPARE(o.written.size(), 0);
    QCOMPARE(o.failed.size(), 2);
    for (const SkippedPicture& f : o.failed)
        QCOMPARE(f.reason, QStringLiteral("is a symbolic link"));
    QCOMPARE(readBytes(outside), QByteArray("precious"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dangling"))));
    QVERIFY(QFileInfo(target + QStringLiteral("/a.jpg")).isSymLink());
    QVERIFY(QFileInfo(target + QStringLiteral("/b.jpg")).isSymLink());
    // Nothing of ours is left behind either.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// One picture in the middle is too large for the limit: 5000 bytes against 1000. It alone must
// fail, with the earlier file kept, while the pictures before and after it are written.
void TestPictures::failedWriteLeavesTheEarlierPicture() {
    if (!FileSizeLimit::available()) QSKIP("needs a per-process file size limit");
    const QString target = path(QStringLiteral("out"));
    QDir().mkpath(target);
    QVERIFY(writeBytes(target + QStringLiteral("/big.jpg"), "earlier"));
    const QByteArray big(5000, 'b');
    QVERIFY(writeBytes(m_archive, le32(3) + entryBytes(0, "small.jpg", "tiny") +
                                      entryBytes(1, "big.jpg", big) + entryBytes(2, "last.jpg", "end")));
    // Set only after the archive is on disk, since the archive itself is larger than 1000 bytes.
    FileSizeLimit limit(1000);
    QVERIFY(limit.active());
    const ExtractOutcome o = extractArchive(m_archive, target);
    // Lifted before the checks, so that the second extraction below can write the large picture.
    limit.lift();
    QCOMPARE(o.written.size(), 2);
    QCOMPARE(o.failed.size(), 1);
    QCOMPARE(o.failed.first().name, QStringLiteral("big.jpg"));
    QVERIFY(!o.failed.first().reason.isEmpty());
    QCOMPARE(readBytes(target + QStringLiteral("/big.jpg")), QByteArray("earlier"));
    QCOMPARE(readBytes(target + QStringLiteral("/small.jpg")), QByteArray("tiny"));
    QCOMPARE(readBytes(target + QStringLiteral("/last.jpg")), QByteArray("end"));
    QCOMPARE(
        QDir(target).entryList(QDir::Files | QDir::Hidden),
        (QStringList{QStringLiteral("big.jpg"), QStringLiteral("last.jpg"), QStringLiteral("small.jpg")}));
    // With room, every picture is extracted byte for byte.
    const ExtractOutcome again = extractArchive(m_archive, target);
    QCOMPARE(again.written.size(), 3);
    QCOMPARE(readBytes(target + QStringLiteral("/big.jpg")), big);
}

void TestPictures::missingArchiveExtractsNothing() {
    const QString target = path(QStringLiteral("prog/Morvex_capturas"));
    const ExtractOutcome o = extractArchive(m_archive, target);
    QVERIFY(!o.opened);
    // The archive is opened before the target folder is made, so a missing archive leaves no empty
    // folder behind.
    QVERIFY(!QFileInfo::exists(target));
}

// Pictures are set from (1, 1) with one pixel between them: after a width of 320 the next x is 1 +
// 320 + 1 = 322. The surface height is the y of the picture that began the row, plus its height,
// plus 2: 1 + 240 + 2 = 243, then 242 + 240 + 2 = 484.
void TestPictures::layoutRows_data() {
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QList<QPoint>>("places");
    QTest::addColumn<QList<int>>("heights"); // surface height after each picture
    const QSize p(320, 240);
    QTest::newRow("three 320x240") << QList<QSize>{p, p, p} << QList<QPoint>{{1, 1}, {322, 1}, {643, 1}}
                                   << QList<int>{243, 243, 243};
    QTest::newRow("six in two rows") << QList<QSize>{p, p, p, p, p, p}
                                     << QList<QPoint>{{1, 1},   {322, 1},   {643, 1},
                                                      {1, 242}, {322, 242}, {643, 242}}
                                     << QList<int>{243, 243, 243, 484, 484, 484};
    const QSize wide(640, 100);
    QTest::newRow("640 wide, one per row")
        << QList<QSize>{wide, wide, wide} << QList<QPoint>{{1, 1}, {1, 102}, {1, 203}}
        << QList<int>{103, 204, 305};
    // A picture wider than the surface is still placed at the start of its row, and the next one
    // goes below it at y = 1 + 50 + 1 = 52.
    QTest::newRow("wider than the surface")
        << QList<QSize>{{2000, 50}, {100, 30}} << QList<QPoint>{{1, 1}, {1, 52}} << QList<int>{53, 84};
    // The wrap test uses the width just placed; the row advance the height of the row's last.
    QTest::newRow("guess from the width just placed")
        << QList<QSize>{{600, 10}, {100, 40}, {700, 20}, {50, 5}}
        << QList<QPoint>{{1, 1}, {602, 1}, {703, 1}, {1, 22}} << QList<int>{13, 13, 13, 29};
}

void TestPictures::layoutRows() {
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<QPoint>, places);
    QFETCH(QList<int>, heights);
    // 605 is the visible height. The tallest surface in the rows is 484, so the scroll bar must
    // stay off after every step.
    ViewerLayout layout(605);
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const PlacedStep s = layout.place(sizes[i].width(), sizes[i].height());
        QCOMPARE(s.at, places[i]);
        QCOMPARE(s.surfaceHeight, heights[i]);
        QVERIFY(!s.scrollEnabled);
    }
}

// Each 640 wide picture takes a row of its own, so the surface grows from 243 to 484 to 725. Only
// the third passes the visible 605, and the scroll range is the part that does not fit: 725 - 605
// = 120.
void TestPictures::enoughRowsEnableTheScrollBar() {
    ViewerLayout layout(605);
    PlacedStep s;
    for (int i = 0; i < 2; ++i)
        s = layout.place(640, 240);
    QCOMPARE(s.surfaceHeight, 484);
    QVERIFY(!s.scrollEnabled);
    s = layout.place(640, 240);
    QCOMPARE(s.at, QPoint(1, 483));
    QCOMPARE(s.surfaceHeight, 725);
    QCOMPARE(s.scrollMaximum, 725 - 605);
    QVERIFY(s.scrollEnabled);
    QCOMPARE(s.largeChange, 240);
    QCOMPARE(s.smallChange, 242);
    // The second picture of a row leaves the surface and the scroll bar alone.
    ViewerLayout row(605);
    // This picture begins the row and sets the surface to 1 + 700 + 2 = 703. The 900 high one
    // beside it would need 903, but it changes neither the surface nor largeChange.
    row.place(100, 700);
    s = row.place(100, 900);
    QVERIFY(!s.rowBegan);
    QCOMPARE(s.surfaceHeight, 703);
    QCOMPARE(s.largeChange, 700);
}

// The stray bytes start at 61: the count takes 4, the entries 12 + 5 + 3 = 20, 12 + 11 + 2 = 25
// and 12. The control character in the second name is printed as \x1b, so that a terminal shows it
// and does not act on it. An unclean ending gives status 1 even though all three entries were
// listed.
void TestPictures::toolListsEntriesAndTheEnd() {
    QVERIFY(writeBytes(m_archive, le32(3) + entryBytes(0, "a.jpg", "xyz") +
                                      entryBytes(1, "se\xF1\x1B[2J.jpg", "12") + entryBytes(2, "", "") +
                                      QByteArray("\x05\x00", 2)));
    QString out;
    QCOMPARE(runTool({QStringLiteral("list"), m_archive}, &out), 1);
    QCOMPARE(out, QStringLiteral(
                      "count in header: 3\n"
                      "0\ta.jpg\t3\n"
                      "1\tseñ\\x1b[2J.jpg\t2\n"
                      "2\t\t0\t(empty name: passed over)\n"
                      "entries read: 3\n"
                      "ended cleanly: no (the entry at offset 61 has only 2 of its 12 header bytes)\n"));
    QVERIFY(writeBytes(m_archive, le32(1) + entryBytes(0, "a.jpg", "xyz")));
    QCOMPARE(runTool({QStringLiteral("list"), m_archive}, &out), 0);
    QVERIFY(out.endsWith(QStringLiteral("entries read: 1\nended cleanly: yes\n")));
}

void TestPictures::toolPacksAndExtracts() {
    picture(QStringLiteral("b.JPG"), "bbb");
    picture(QStringLiteral("a.ico"), "aa");
    picture(QStringLiteral("c.png"), "no");
    QString out;
    // Status 0 although "c.png" was not packed: a file outside the pattern is neither listed nor
    // reported. The size is 4 + (12 + 5 + 2) + (12 + 5 + 3) = 43.
    QCOMPARE(runTool({QStringLiteral("pack"), m_pics, m_archive}, &out), 0);
    QCOMPARE(
        out,
        QStringLiteral("packed\ta.ico\t2\npacked\tb.JPG\t3\nwrote %1: 2 entries, 43 bytes\n").arg(m_archive));

    // Extraction writes into DIR itself and names what it refused.
    QVERIFY(writeBytes(m_archive, le32(3) + entryBytes(0, "a.ico", "aa") + entryBytes(1, "../up.jpg", "x") +
                                      entryBytes(2, "b.JPG", "bbb")));
    // Neither "new" nor "dir" exists yet; the extraction has to make both.
    const QString dir = path(QStringLiteral("new/dir"));
    // The output is grouped by outcome, not in archive order: the refused entry is second in the
    // archive but comes after both written ones. A refusal gives status 1, while the other
    // pictures are still extracted.
    QCOMPARE(runTool({QStringLiteral("extract"), m_archive, dir}, &out), 1);
    QCOMPARE(out,
             QStringLiteral("wrote\ta.ico\t2\nwrote\tb.JPG\t3\nrefused\t../up.jpg\tholds a path separator\n"
                            "written: 2, refused: 1, failed: 0\nended cleanly: yes\n"));
    QCOMPARE(readBytes(dir + QStringLiteral("/b.JPG")), QByteArray("bbb"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("new/up.jpg"))));
}

// Each row is an argument list and a piece of the expected error text. "@" stands for the
// temporary folder, whose path is not known until the test runs.
void TestPictures::toolRefusesBadInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing") << QStringList() << QStringLiteral("missing operation");
    QTest::newRow("unknown") << QStringList{QStringLiteral("show"), QStringLiteral("x")}
                             << QStringLiteral("wrong operation");
    // A known operation with too few arguments gets the same message as an unknown one.
    QTest::newRow("list without file")
        << QStringList{QStringLiteral("list")} << QStringLiteral("wrong operation");
    QTest::newRow("list missing file") << QStringList{QStringLiteral("list"), QStringLiteral("@/missing.dat")}
                                       << QStringLiteral("cannot open");
    QTest::newRow("extract missing file")
        << QStringList{QStringLiteral("extract"), QStringLiteral("@/missing.dat"), QStringLiteral("@/out")}
        << QStringLiteral("cannot open");
    QTest::newRow("extract into a file")
        << QStringList{QStringLiteral("extract"), QStringLiteral("@/prog/Morvex_picture.dat"),
                       QStringLiteral("@/file")}
        << QStringLiteral("is not a folder");
    QTest::newRow("pack missing folder")
        << QStringList{QStringLiteral("pack"), QStringLiteral("@/nowhere"), QStringLiteral("@/out.dat")}
        << QStringLiteral("is not a folder");
    QTest::newRow("pack folder without pictures")
        << QStringList{QStringLiteral("pack"), QStringLiteral("@/empty"), QStringLiteral("@/out.dat")}
        << QStringLiteral("nothing written");
    QTest::newRow("pack into a missing folder")
        << QStringList{QStringLiteral("pack"), QStringLiteral("@/pics"), QStringLiteral("@/no/such/out.dat")}
        << QStringLiteral("was not written");
}

// Sets up the same folder for every row: one good picture, an empty folder, a plain file and a
// valid archive. Each row then fails for the reason it names and not because something else is
// absent.
void TestPictures::toolRefusesBadInput() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    picture(QStringLiteral("a.jpg"), "x");
    QDir().mkpath(path(QStringLiteral("empty")));
    QVERIFY(writeBytes(path(QStringLiteral("file")), "a file"));
    QVERIFY(writeBytes(m_archive, le32(1) + entryBytes(0, "a.jpg", "x")));
    for (QString& a : args)
        a.replace(QLatin1Char('@'), m_tmp->path());
    QString out, err;
    // Status 2 means that the operation as a whole was not carried out, as against 1 for one that
    // was done in part.
    QCOMPARE(runTool(args, &out, &err), 2);
    QVERIFY2(err.contains(error), qPrintable(err));
    // No row may leave its output behind, neither a packed "out.dat" nor a target folder "out".
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.dat"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
}

// Starts the tests with a QCoreApplication, so no display is needed. The test class is declared in
// this .cpp, so the moc file has to be included after it.
QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
