/*
 * Checks the bundle code from both ends: bundles are written with writeBundle and read back with
 * readReceivedFile, and hand-spoiled ZIPs are fed to the reader to see which reason it gives. The
 * fixtures supply a good bundle, and a refusal row spoils one aspect of it, so the expected reason
 * can be pinned to that change. Other tests cover telling picture archives from data files by
 * their bytes, and collecting received files from folders. Tests that touch the disk work in a
 * QTemporaryDir of their own, so they share no state and can run in any order.
 */
#include "bundle_fixtures.h"

#include "bundle/bundle_reader.h"
#include "bundle/bundle_writer.h"
#include "bundle/file_kind.h"
#include "record/data_file.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace morvex;
using namespace morvex::bundle;
using namespace morvex::bundle::fixtures;

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once per row and takes its values with QFETCH;
// the column names must therefore match the QFETCH names.
class TestBundle : public QObject {
    Q_OBJECT

private slots:
    void writesTheNamedBundleByteForByte();
    void bundleFileName_data();
    void bundleFileName();
    void noBundleWithoutItsPictures_data();
    void noBundleWithoutItsPictures();
    void refusesBadBundles_data();
    void refusesBadBundles();
    void inflatesNoMoreThanDeclared();
    void recognisesPictureArchives_data();
    void recognisesPictureArchives();
    void walksFolders();
};

// Round trip: writes a bundle from files on disk, reads it back, then extracts the members one by
// one and compares bytes. A second write with other contents shows that the bundle is replaced in
// place.
void TestBundle::writesTheNamedBundleByteForByte() {
    QTemporaryDir dir;
    GoodBundle good;
    // A second record behind the first travels too: the data file goes byte for byte.
    const QByteArray data = good.data + QByteArray(4564, 'Z');
    const QString dataPath = DataFile::pathIn(dir.path());
    const QString picturesPath = dir.filePath(QStringLiteral("Morvex_picture.dat"));
    QVERIFY(writeFile(dataPath, data));
    QVERIFY(writeFile(picturesPath, good.pictures));

    const BundleOutcome outcome =
        writeBundle({dataPath, picturesPath, good.pdf, QDateTime::currentDateTime()});
    QVERIFY2(outcome.written, qPrintable(outcome.error));
    // The hash in the name is that of the first record, good.data, not of the whole file, so the
    // 4564 trailing bytes do not change it. The first 8 hexadecimal digits are used.
    const QString hash = sha256Hex(good.data).left(8);
    QCOMPARE(outcome.path,
             dir.filePath(QStringLiteral("Morvex_2026-03-05_Antenas-Marti-S-L_%1.zip").arg(hash)));
    // Nothing else was left in the folder (no temporary file).
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    const ReceivedFile received = readReceivedFile(outcome.path);
    QVERIFY2(received.ok, qPrintable(received.reason));
    QCOMPARE(received.incident.bundleName, QFileInfo(outcome.path).fileName());
    // The reader hands out the first record alone, while the member in the ZIP keeps the whole
    // file. The extraction loop below checks the latter.
    QCOMPARE(received.incident.record, good.data);
    QCOMPARE(received.incident.manifest.company, QStringLiteral("Antenas Martí, S.L."));
    QCOMPARE(received.incident.manifest.measurementDate, QStringLiteral("05/03/2026"));
    QCOMPARE(received.incident.pictures.size(), 2);
    // Pictures keep the order of the archive, and 10 is the default picture size of
    // pictureArchive().
    QCOMPARE(received.incident.pictures[1].name, QStringLiteral("b.jpg"));
    QCOMPARE(received.incident.pictures[1].size, 10);

    // The data member is compared with data, trailing bytes included, not with good.data.
    const QList<QPair<const char*, QByteArray>> members{
        {kDataMember, data}, {kPictureMember, good.pictures}, {kReportMember, good.pdf}};
    for (const auto& [name, bytes] : members) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY2(extractBundleMember(outcome.path, QString::fromLatin1(name), &buffer, &error),
                 qPrintable(error));
        QCOMPARE(out, bytes);
    }

    // Without pictures the bundle has no picture archive; the same name is replaced.
    const BundleOutcome again = writeBundle({dataPath, QString(), good.pdf, QDateTime::currentDateTime()});
    QVERIFY2(again.written, qPrintable(again.error));
    // Date, company and record hash are the parts of the name that could vary, and none of them
    // changed, so the second bundle lands on the first one's path.
    QCOMPARE(again.path, outcome.path);
    const ReceivedFile second = readReceivedFile(again.path);
    QVERIFY(second.ok);
    // The manifest must drop the picture archive too: a listed but absent member would make the
    // reader refuse the bundle, as the "member missing" row shows.
    QVERIFY(!second.incident.manifest.member(QString::fromLatin1(kPictureMember)));
    QVERIFY(second.incident.pictures.isEmpty());
}

// Each row gives the company and date of a record and the part of the file name between "Morvex_"
// and the hash.
void TestBundle::bundleFileName_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("middle");
    // Accented letters fall back to their base letter and a run of other characters becomes one
    // hyphen: ", " gives "-", and the final dot leaves no hyphen at the end.
    QTest::newRow("accents, comma and dots") << "Antenas Martí, S.L."
                                             << "05/03/2026"
                                             << "2026-03-05_Antenas-Marti-S-L";
    QTest::newRow("Catalan middle dot, ç") << "Instal·lacions Çà"
                                           << "31/12/2025"
                                           << "2025-12-31_Instal-lacions-Ca";
    // Dots and slashes are treated as separators, so a company name cannot steer the bundle into
    // another folder.
    QTest::newRow("a path is no path") << "../../etc/passwd"
                                       << "01/01/2026"
                                       << "2026-01-01_etc-passwd";
    // When only separators remain, a fixed word takes the company's place so that the name keeps
    // its three parts.
    QTest::newRow("nothing left") << "·· --"
                                  << "01/01/2026"
                                  << "2026-01-01_sin-empresa";
    QTest::newRow("no date") << "Antenas"
                             << ""
                             << "sin-fecha_Antenas";
    // The company part is cut to 40 characters; 60 go in.
    QTest::newRow("long name cut") << QString(60, QLatin1Char('x')) << "01/01/2026"
                                   << "2026-01-01_" + QString(40, QLatin1Char('x'));
}

void TestBundle::bundleFileName() {
    QFETCH(QString, company);
    QFETCH(QString, date);
    QFETCH(QString, middle);
    IncidentRecord r = sampleRecord(company);
    // The date must be set before the hash is taken, since it is part of the record's bytes.
    r.setField(114, date);
    // The full qualification is needed: inside the class, plain bundleFileName would find the test
    // slot of the same name.
    QCOMPARE(morvex::bundle::bundleFileName(r),
             QStringLiteral("Morvex_%1_%2.zip").arg(middle, sha256Hex(r.bytes()).left(8)));
}

void TestBundle::noBundleWithoutItsPictures_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("vanished (a link to nothing)") << "vanished";
    QTest::newRow("unreadable (a folder)") << "folder";
}

// A picture archive that is named but cannot be read must stop the whole write, rather than give a
// bundle that silently lacks its pictures. Compare the empty path in the first test, which does
// mean "no pictures".
void TestBundle::noBundleWithoutItsPictures() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString dataPath = DataFile::pathIn(dir.path());
    QVERIFY(writeFile(dataPath, GoodBundle().data));
    const QString picturesPath = dir.filePath(QStringLiteral("Morvex_picture.dat"));
    // The link's target is never created, so the name is in the folder but opening it fails. The
    // other row puts a folder where the file should be.
    if (kind == QLatin1String("vanished"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.dat")), picturesPath));
    else
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Morvex_picture.dat")));

    const BundleOutcome outcome = writeBundle({dataPath, picturesPath, QByteArray("%PDF"), {}});
    QVERIFY(!outcome.written);
    QVERIFY2(outcome.error.startsWith(QStringLiteral("Morvex_picture.dat cannot be read: ")),
             qPrintable(outcome.error));
    // Neither a bundle nor a temporary file may remain. The pattern for dot names needs
    // QDir::Hidden as well, or hidden leftovers would go unnoticed.
    QCOMPARE(QDir(dir.path())
                 .entryList({QStringLiteral("*.zip"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

// Each row holds a spoiled ZIP and a piece of the reason expected for it. A row must get past the
// checks that precede the one it is aimed at, so its other parts are kept well-formed.
void TestBundle::refusesBadBundles_data() {
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("reason");
    const GoodBundle good;
    const Members members = good.members();
    // Drops a member from the ZIP but leaves the manifest as it was, so the manifest still lists
    // the member.
    auto without = [&](const char* name) {
        Members m = members;
        m.removeIf([&](const auto& p) { return p.first == name; });
        return m;
    };
    // Swaps the bytes of a member and keeps its name and place. The manifest in the copy still has
    // the size and hash of the old bytes.
    auto replaced = [&](const char* name, const QByteArray& bytes) {
        Members m = members;
        for (auto& p : m)
            if (p.first == name) p.second = bytes;
        return m;
    };

    QTest::newRow("member missing")
        << zipOf(without(kPictureMember))
        << "\"Morvex_picture.dat\" is listed in incidencia.json but missing from the bundle";
    // Only the last byte changes, from 'b' to 'X', so the size still agrees and the hash alone can
    // reveal it.
    QByteArray changed = good.pictures;
    changed[changed.size() - 1] = 'X';
    QTest::newRow("member changed") << zipOf(replaced(kPictureMember, changed))
                                    << "\"Morvex_picture.dat\" does not match its SHA-256 in incidencia.json";
    // "%PDF-1.4 report" has 15 bytes and the added "x" makes 16. The hash is wrong as well, but
    // the size is what must be reported.
    QTest::newRow("member of another size") << zipOf(replaced(kReportMember, good.pdf + "x"))
                                            << "\"Morvex_informe.pdf\" is 16 bytes, incidencia.json says 15";
    QTest::newRow("member outside: ../x")
        << zipOf(members + Members{{"../x", "evil"}}) << "member \"../x\" lies outside the bundle";
    QTest::newRow("member outside: absolute") << zipOf(members + Members{{"/etc/cron.d/x", "evil"}})
                                              << "member \"/etc/cron.d/x\" lies outside the bundle";
    // Backslashes are separators on Windows but ordinary characters elsewhere, so this name must
    // be refused whatever platform the reader runs on.
    QTest::newRow("member outside: Windows")
        << zipOf(members + Members{{"a\\..\\..\\x", "evil"}}) << "lies outside the bundle";
    // The manifest is rebuilt without its last entry, the report, while the report itself stays in
    // the ZIP.
    QTest::newRow("unlisted member")
        << zipOf(without(kManifestMember) + Members{{kManifestMember,
                                                     [&] {
                                                         Manifest m = good.manifest();
                                                         m.members.removeLast();
                                                         return manifestJson(m);
                                                     }()}})
        << "\"Morvex_informe.pdf\" is in the bundle but not listed in incidencia.json";
    // The file is missing from the manifest too, yet the expected reason is its unknown name.
    QTest::newRow("stranger") << zipOf(members + Members{{"notes.txt", "x"}})
                              << "member \"notes.txt\" is not one of the files of a Morvex bundle";
    // libzip adds no name twice; the second name is set by hand.
    QTest::newRow("twice") << zipOf(members + Members{{"Morvex_informe.pdX", good.pdf}})
                                  .replace("Morvex_informe.pdX", "Morvex_informe.pdf")
                           << "not a readable ZIP archive";
    QTest::newRow("no manifest") << zipOf(without(kManifestMember))
                                 << "not a Morvex bundle: it holds no incidencia.json";
    QTest::newRow("manifest not JSON")
        << zipOf(replaced(kManifestMember, "{\"members\": [")) << "incidencia.json: not valid JSON";
    // 64 zeros have the form of a SHA-256, so the row fails on the comparison with the record and
    // not on the format.
    QTest::newRow("record not the one named") << zipOf(replaced(kManifestMember, [&] {
        Manifest m = good.manifest();
        m.recordSha256 = QString(64, QLatin1Char('0'));
        return manifestJson(m);
    }())) << "the record of its Morvex_datos.dat is not the one incidencia.json names";
    // One byte past the size of 100 records: 100 * 4564 + 1 = 456401. Only the declared size is
    // raised, so the claim itself must be refused.
    QTest::newRow("declared beyond what a data file can be") << zipOf(replaced(kManifestMember, [&] {
        Manifest m = good.manifest();
        m.members[0].size = 100 * 4564 + 1;
        return manifestJson(m);
    }())) << "\"Morvex_datos.dat\" is said to be 456401 bytes, more than such a file can be";
    // A regular expression ending in $ also matches before a final line break and would accept
    // these 64 digits plus newline.
    QTest::newRow("hash with a line break") << zipOf(replaced(kManifestMember, [&] {
        Manifest m = good.manifest();
        m.members[2].sha256 += QLatin1Char('\n');
        return manifestJson(m);
    }())) << "the SHA-256 of \"Morvex_informe.pdf\" is not 64 lowercase hexadecimal digits";
    // The bytes begin with the signature of a ZIP local header, so looking at the first four bytes
    // is not enough.
    QTest::newRow("not a ZIP archive")
        << QByteArray("PK\x03\x04 and then nothing") << "not a readable ZIP archive";
}

// Goes through a file on disk, the way a received bundle arrives. The reason is searched for as a
// substring because some rows give only a part of it.
void TestBundle::refusesBadBundles() {
    QFETCH(QByteArray, zip);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("received.zip"));
    QVERIFY(writeFile(path, zip));
    const ReceivedFile received = readReceivedFile(path);
    QVERIFY(!received.ok);
    QVERIFY2(received.reason.contains(reason), qPrintable(received.reason));
}

void TestBundle::inflatesNoMoreThanDeclared() {
    // 64 MB of zeros deflate to some 64 KB; the archive claims the 4564 bytes of a record, and so
    // does incidencia.json. The reader stops one byte past 4564.
    GoodBundle good;
    const QByteArray bomb(64 * 1024 * 1024, '\0');
    Members members = good.members();
    // members() has already built the manifest from the good data, so the manifest goes on
    // declaring 4564 bytes after this swap.
    members[0].second = bomb;
    // zipOf() records the true 67108864 bytes in the headers; they must be rewritten, or the size
    // could be seen to be wrong before anything is inflated.
    const QByteArray zip = withStatedSize(zipOf(members), kDataMember, 4564);
    // Makes sure the input really is small, so that the limit under test is the one on the
    // inflated output.
    QVERIFY(zip.size() < 1024 * 1024);
    const ReceivedFile received = readBundleBytes(zip, QStringLiteral("bomb.zip"));
    QVERIFY(!received.ok);
    QCOMPARE(received.reason,
             QStringLiteral("\"Morvex_datos.dat\" inflates to more than the 4564 bytes declared for it"));
}

// An archive must be accounted for to its last byte: a count, then for each picture a 12-byte
// header, the name and the bytes. The array named two is 4 + 2 * (12 + 5 + 10) = 58 bytes; the
// rows with a byte too many and a byte too few have 59 and 57.
void TestBundle::recognisesPictureArchives_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("archive");
    const QByteArray two = pictureArchive({"a.jpg", "b.jpg"});
    QTest::newRow("two pictures") << two << true;
    QTest::newRow("one empty picture") << pictureArchive({"a.jpg"}, 0) << true;
    QTest::newRow("a data file") << sampleRecord().bytes() << false;
    QTest::newRow("an empty form") << IncidentRecord::blankForm().bytes() << false;
    QTest::newRow("two records") << sampleRecord().bytes() + sampleRecord().bytes() << false;
    // The first four bytes are the little-endian count. Here it promises three pictures and the
    // bytes end after two.
    QTest::newRow("count says three") << QByteArray("\x03\0\0\0", 4) + two.mid(4) << false;
    QTest::newRow("a byte too many") << two + "x" << false;
    QTest::newRow("cut short") << two.chopped(1) << false;
    // A count of zero fits its four bytes exactly, but an archive without pictures does not count
    // as one.
    QTest::newRow("count only") << QByteArray("\0\0\0\0", 4) << false;
}

// The file has the same name in all rows, so the answer has to come from its contents.
void TestBundle::recognisesPictureArchives() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, archive);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex_picture.dat"));
    QVERIFY(writeFile(path, bytes));
    QCOMPARE(isPictureArchive(path), archive);
    QCOMPARE(fileKind(path), archive ? FileKind::PictureArchive : FileKind::DataFile);
    // The reader must act on the same distinction: an archive is refused by name, and anything
    // else is treated as a data file, which is either read or said to hold no report.
    const ReceivedFile received = readReceivedFile(path);
    if (archive)
        QCOMPARE(received.reason,
                 QStringLiteral("\"Morvex_picture.dat\" is a picture archive, not a data file"));
    else
        QVERIFY(received.ok || received.reason.startsWith(QStringLiteral("holds no report")));
}

// Shows the rules for collecting files: folders are searched to any depth here, extensions match
// regardless of case, hidden files and folders are passed over, and other file types are left out.
void TestBundle::walksFolders() {
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("inbox/2026/marzo")));
    QVERIFY(root.mkpath(QStringLiteral("inbox/.trash")));
    for (const char* name : {"inbox/b.dat", "inbox/2026/A.ZIP", "inbox/2026/marzo/Morvex_datos.dat",
                             "inbox/2026/notes.txt", "inbox/.hidden.dat", "inbox/.trash/old.dat"})
        QVERIFY(writeFile(root.filePath(QString::fromLatin1(name)), "x"));
    // A .txt file inside a folder is ignored, but this one is named directly and is therefore
    // kept.
    const QString loose = root.filePath(QStringLiteral("given.txt"));
    QVERIFY(writeFile(loose, "x"));
    const QStringList files = receivedFiles({loose, root.filePath(QStringLiteral("inbox"))});
    QStringList relative;
    for (const QString& f : files)
        relative.append(root.relativeFilePath(f));
    // The given file comes first, as in the arguments, and the folder's files follow sorted by
    // path: "2026/A.ZIP", "2026/marzo/...", "b.dat".
    QCOMPARE(relative, (QStringList{"given.txt", "inbox/2026/A.ZIP", "inbox/2026/marzo/Morvex_datos.dat",
                                    "inbox/b.dat"}));
}

// No widget is used, so a QCoreApplication is enough and the tests run without a display. The moc
// file is included because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBundle)
#include "tst_bundle.moc"
