#include "bundle_fixtures.h"

#include "bundle/bundle_reader.h"
#include "bundle/bundle_writer.h"
#include "bundle/file_kind.h"
#include "record/data_file.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace morvex;
using namespace morvex::bundle;
using namespace morvex::bundle::fixtures;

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
    void streamsPicturesOneAtATime();
    void sinkDecidesWhatItTakes_data();
    void sinkDecidesWhatItTakes();
    void limitsAreNamed_data();
    void limitsAreNamed();
    void honestHugeBundlesAreRefusedByTheirLimit();
    void kindIsDecidedByContents_data();
    void kindIsDecidedByContents();
    void walkNeverReadsThroughALink();
    void refusesMembersThatAreNotFiles_data();
    void refusesMembersThatAreNotFiles();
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

void TestBundle::refusesBadBundles_data() {
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("reason");
    const GoodBundle good;
    const Members members = good.members();
    auto without = [&](const char* name) {
        Members m = members;
        m.removeIf([&](const auto& p) { return p.first == name; });
        return m;
    };
    auto replaced = [&](const char* name, const QByteArray& bytes) {
        Members m = members;
        for (auto& p : m)
            if (p.first == name) p.second = bytes;
        return m;
    };

    QTest::newRow("member missing")
        << zipOf(without(kPictureMember))
        << "\"Morvex_picture.dat\" is listed in incidencia.json but missing from the bundle";
    QByteArray changed = good.pictures;
    changed[changed.size() - 1] = 'X';
    QTest::newRow("member changed") << zipOf(replaced(kPictureMember, changed))
                                    << "\"Morvex_picture.dat\" does not match its SHA-256 in incidencia.json";
    QTest::newRow("member of another size") << zipOf(replaced(kReportMember, good.pdf + "x"))
                                            << "\"Morvex_informe.pdf\" is 16 bytes, incidencia.json says 15";
    QTest::newRow("member outside: ../x")
        << zipOf(members + Members{{"../x", "evil"}}) << "member \"../x\" lies outside the bundle";
    QTest::newRow("member outside: absolute") << zipOf(members + Members{{"/etc/cron.d/x", "evil"}})
                                              << "member \"/etc/cron.d/x\" lies outside the bundle";
    QTest::newRow("member outside: Windows")
        << zipOf(members + Members{{"a\\..\\..\\x", "evil"}}) << "lies outside the bundle";
    QTest::newRow("unlisted member")
        << zipOf(without(kManifestMember) + Members{{kManifestMember,
                                                     [&] {
                                                         Manifest m = good.manifest();
                                                         m.members.removeLast();
                                                         return manifestJson(m);
                                                     }()}})
        << "\"Morvex_informe.pdf\" is in the bundle but not listed in incidencia.json";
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
    QTest::newRow("record not the one named") << zipOf(replaced(kManifestMember, [&] {
        Manifest m = good.manifest();
        m.recordSha256 = QString(64, QLatin1Char('0'));
        return manifestJson(m);
    }())) << "the record of its Morvex_datos.dat is not the one incidencia.json names";
    QTest::newRow("declared beyond what a data file can be")
        << zipOf(replaced(kManifestMember,
                          [&] {
                              Manifest m = good.manifest();
                              m.members[0].size = 100 * 4564 + 1;
                              return manifestJson(m);
                          }()))
        << "\"Morvex_datos.dat\" is said to be 456401 bytes, more than the 100 records a data file may hold";
    QTest::newRow("hash with a line break") << zipOf(replaced(kManifestMember, [&] {
        Manifest m = good.manifest();
        m.members[2].sha256 += QLatin1Char('\n');
        return manifestJson(m);
    }())) << "the SHA-256 of \"Morvex_informe.pdf\" is not 64 lowercase hexadecimal digits";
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

void TestBundle::recognisesPictureArchives() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, archive);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex_picture.dat"));
    QVERIFY(writeFile(path, bytes));
    QCOMPARE(isPictureArchive(path), archive);
    QCOMPARE(fileKind(path), archive ? FileKind::PictureArchive : FileKind::DataFile);
    const ReceivedFile received = readReceivedFile(path);
    if (archive)
        QCOMPARE(received.reason,
                 QStringLiteral("\"Morvex_picture.dat\" is a picture archive, not a data file"));
    else
        QVERIFY2(received.ok || received.reason.startsWith(QStringLiteral("an incomplete data file")),
                 qPrintable(received.reason));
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

namespace {

// A sink as the import is one: it records what it is given, in order, and may refuse.
class RecordingSink final : public PictureSink {
public:
    Wanted answer = Wanted::Pictures;
    int refuseAt = -1; // the picture (from 0) refused, or -1
    QStringList calls;
    QList<QByteArray> bytes;
    Wanted incident(const ReceivedIncident& incident, QString* error) override {
        calls << QStringLiteral("incident %1 (%2 pictures listed)")
                     .arg(incident.recordSha256.left(8))
                     .arg(incident.pictures.size());
        if (answer == Wanted::Stop) *error = QStringLiteral("the database is gone");
        return answer;
    }
    bool picture(const ReceivedPicture& picture, QByteArrayView b, QString* error) override {
        calls << QStringLiteral("picture %1 %2").arg(picture.name).arg(picture.size);
        if (bytes.size() == refuseAt) {
            *error = QStringLiteral("no room for \"%1\"").arg(picture.name);
            return false;
        }
        bytes.append(b.toByteArray());
        return true;
    }
};

QString sha8(const QByteArray& record) {
    return sha256Hex(record).left(8);
}

} // namespace

void TestBundle::streamsPicturesOneAtATime() {
    const PictureBundle pb{{{"a.jpg", 3}, {"empty.jpg", 0}, {"c.jpg", 70000}}};
    RecordingSink sink;
    const ReceivedFile received = readBundleBytes(pb.zip(), QStringLiteral("x.zip"), &sink);
    QVERIFY2(received.ok, qPrintable(received.reason));
    // The incident first, before any picture; then each picture whole, in archive order.
    const QString sha = sha8(GoodBundle().data);
    QCOMPARE(sink.calls, (QStringList{QStringLiteral("incident %1 (0 pictures listed)").arg(sha),
                                      "picture a.jpg 3", "picture empty.jpg 0", "picture c.jpg 70000"}));
    QCOMPARE(sink.bytes, (QList<QByteArray>{"aaa", "", QByteArray(70000, 'c')}));
    QCOMPARE(received.incident.pictures.size(), 3);
    QCOMPARE(received.incident.pictures[2].name, QStringLiteral("c.jpg"));
    QCOMPARE(received.incident.pictures[2].size, 70000);

    // A loose data file comes to the sink too, with no pictures.
    QTemporaryDir dir;
    const QString loose = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    QVERIFY(writeFile(loose, GoodBundle().data));
    RecordingSink looseSink;
    QVERIFY(readReceivedFile(loose, &looseSink).ok);
    QCOMPARE(looseSink.calls, QStringList{QStringLiteral("incident %1 (0 pictures listed)").arg(sha)});
}

void TestBundle::sinkDecidesWhatItTakes_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("refuseAt");
    QTest::addColumn<bool>("damagedArchive");
    QTest::addColumn<int>("pictureCalls");
    QTest::addColumn<QString>("reason");
    QTest::newRow("already stored: no bytes")
        << int(PictureSink::Wanted::NoPictures) << -1 << false << 0 << "";
    QTest::newRow("stopped at the incident")
        << int(PictureSink::Wanted::Stop) << -1 << false << 0 << "the database is gone";
    QTest::newRow("second picture refused")
        << int(PictureSink::Wanted::Pictures) << 1 << false << 2 << "no room for \"b.jpg\"";
    // The archive's hash is known at its end: the pictures went by, and the file is not ok.
    QTest::newRow("archive changed after its pictures")
        << int(PictureSink::Wanted::Pictures) << -1 << true << 3
        << "\"Morvex_picture.dat\" does not match its SHA-256 in incidencia.json";
}

void TestBundle::sinkDecidesWhatItTakes() {
    QFETCH(int, answer);
    QFETCH(int, refuseAt);
    QFETCH(bool, damagedArchive);
    QFETCH(int, pictureCalls);
    QFETCH(QString, reason);
    const PictureBundle pb{{{"a.jpg", 3}, {"b.jpg", 4}, {"c.jpg", 5}}};
    GoodBundle good;
    good.pictures = pb.archive();
    Members members = good.members();
    if (damagedArchive) members[1].second[members[1].second.size() - 1] = 'X';
    RecordingSink sink;
    sink.answer = PictureSink::Wanted(answer);
    sink.refuseAt = refuseAt;
    const ReceivedFile received = readBundleBytes(zipOf(members), QStringLiteral("x.zip"), &sink);
    QCOMPARE(received.ok, reason.isEmpty());
    QCOMPARE(received.reason, reason);
    QCOMPARE(sink.calls.size() - 1, pictureCalls);
    // Not wanted: listed all the same.
    if (received.ok) QCOMPARE(received.incident.pictures.size(), 3);
}

void TestBundle::limitsAreNamed_data() {
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<int>("pictureCalls");
    QTest::addColumn<QString>("reason");
    constexpr qint32 kLimit = 64 * 1024 * 1024;
    QTest::newRow("a picture of 64 MiB")
        << PictureBundle{{{"a.jpg", 3}, {"big.jpg", kLimit}}}.zip() << 2 << "";
    QTest::newRow("a picture of 64 MiB and a byte")
        << PictureBundle{{{"a.jpg", 3}, {"big.jpg", kLimit + 1}}}.zip() << 1
        << "picture \"big.jpg\" is 67108865 bytes, more than the 64 MiB one picture may take";
    // A picture of 1 GiB is refused at its header: its bytes are never inflated (the archive
    // here holds 16 of them).
    QByteArray header = PictureBundle{{{"huge.jpg", 0}}}.archive();
    qToLittleEndian<qint32>(1 << 30, header.data() + 8);
    QByteArray hugeManifestZip = [&] {
        GoodBundle good;
        good.pictures = header + QByteArray(16, 'x');
        Manifest m = good.manifest();
        m.members[1].size = header.size() + (1LL << 30);
        Members members = good.members();
        members[3].second = manifestJson(m);
        return withStatedSize(zipOf(members), kPictureMember, quint32(m.members[1].size));
    }();
    QTest::newRow("a picture of 1 GiB")
        << hugeManifestZip << 0
        << "picture \"huge.jpg\" is 1073741824 bytes, more than the 64 MiB one picture may take";
    // An archive said to be beyond 2 GiB is refused before a byte of it is inflated.
    auto declared = [](int member, qint64 size) {
        GoodBundle good;
        Manifest m = good.manifest();
        m.members[member].size = size;
        Members members = good.members();
        members[3].second = manifestJson(m);
        return withStatedSize(zipOf(members), members[member].first, quint32(size));
    };
    QTest::newRow("pictures of 2.2 GB")
        << declared(1, 2200000000) << 0
        << "incidencia.json: \"Morvex_picture.dat\" is said to be 2200000000 bytes, "
           "more than the 2 GiB a bundle's pictures may take";
    QTest::newRow("a report of 16 MiB and a byte") << declared(2, 16 * 1024 * 1024 + 1) << 0
                                                   << "incidencia.json: \"Morvex_informe.pdf\" is said to be "
                                                      "16777217 bytes, more than the 16 MiB a report "
                                                      "may take";
}

void TestBundle::limitsAreNamed() {
    QFETCH(QByteArray, zip);
    QFETCH(int, pictureCalls);
    QFETCH(QString, reason);
    RecordingSink sink;
    const ReceivedFile received = readBundleBytes(zip, QStringLiteral("x.zip"), &sink);
    QCOMPARE(received.reason, reason);
    QCOMPARE(received.ok, reason.isEmpty());
    QCOMPARE(sink.bytes.size(), pictureCalls);
}

void TestBundle::honestHugeBundlesAreRefusedByTheirLimit() {
    // The fixture itself first: a small one of its kind reads back whole.
    const QList<ZeroPicture> small{{"a.jpg", 17 * 1024 * 1024 + 5}, {"b.jpg", 3}};
    QByteArray archive(4, '\0');
    qToLittleEndian<qint32>(2, archive.data());
    for (qsizetype i = 0; i < small.size(); ++i) {
        QByteArray header(12, '\0');
        qToLittleEndian<qint32>(qint32(i), header.data());
        qToLittleEndian<qint32>(small[i].size, header.data() + 4);
        qToLittleEndian<qint32>(qint32(small[i].name.size()), header.data() + 8);
        archive += header + small[i].name + QByteArray(small[i].size, '\0');
    }
    const QByteArray record = sampleRecord().bytes();
    RecordingSink sink;
    const ReceivedFile fine =
        readBundleBytes(zeroPicturesBundle(small, sha256Hex(archive), record), "z.zip", &sink);
    QVERIFY2(fine.ok, qPrintable(fine.reason));
    QCOMPARE(sink.bytes.size(), 2);
    QCOMPARE(sink.bytes[0], QByteArray(small[0].size, '\0'));

    // 2.2 GB of pictures in some 2 MB: refused by the limit, from incidencia.json alone.
    const QByteArray zeros =
        zeroPicturesBundle(picturesOf2200MB(), QLatin1String(kPicturesOf2200MBSha256), record);
    QVERIFY(zeros.size() < 4 * 1024 * 1024);
    RecordingSink none;
    QCOMPARE(readBundleBytes(zeros, "zeros.zip", &none).reason,
             QStringLiteral(
                 "incidencia.json: \"Morvex_picture.dat\" is said to be 2202010374 bytes, more than the 2 "
                 "GiB a bundle's pictures may take"));
    QVERIFY(none.calls.isEmpty());
    // One picture of 1 GiB: refused at its header.
    const QByteArray huge = zeroPicturesBundle(oneGibPicture(), QLatin1String(kOneGibPictureSha256), record);
    QCOMPARE(readBundleBytes(huge, "huge.zip", &none).reason,
             QStringLiteral(
                 "picture \"huge.jpg\" is 1073741824 bytes, more than the 64 MiB one picture may take"));
    QCOMPARE(none.calls.size(), 1); // the incident, no picture
}

void TestBundle::kindIsDecidedByContents_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // empty: read as a data file
    const QByteArray zip = zipOf(GoodBundle().members());
    const QByteArray record = sampleRecord().bytes();
    QByteArray firstByte = zip;
    firstByte[0] = 'Q';
    QTest::newRow("a bundle with its first byte changed") << firstByte << "a damaged bundle";
    QTest::newRow("a bundle with bytes in front") << QByteArray(5000, ' ') + zip << "a damaged bundle";
    QTest::newRow("a bundle cut short") << zip.left(zip.size() - 30) << "a damaged bundle";
    QTest::newRow("a spanned archive's mark") << QByteArray("PK\x07\x08", 4) + record << "a damaged bundle";
    QTest::newRow("an empty archive") << QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')
                                      << "not a Morvex bundle: it holds no incidencia.json";
    QTest::newRow("a record that ends like a ZIP archive")
        << record + QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')
        << "not a Morvex bundle: it holds no incidencia.json";
    QTest::newRow("bytes in front and its end cut off")
        << QByteArray(100, ' ') + zip.left(zip.size() / 2) + QByteArray(5000, ' ') << "a damaged bundle";
    QTest::newRow("a record") << record << "";
    QTest::newRow("two records") << record + record << "";
    QTest::newRow("a record but one byte")
        << record.chopped(1) << "an incomplete data file (4563 bytes; a record is 4564)";
    QTest::newRow("half a record") << record.left(3000)
                                   << "an incomplete data file (3000 bytes; a record is 4564)";
}

void TestBundle::kindIsDecidedByContents() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    QVERIFY(writeFile(path, bytes));
    const ReceivedFile received = readReceivedFile(path);
    // Under a bundle's name, what is no ZIP archive is refused as a bundle, never read as data.
    const QString zipName = dir.filePath(QStringLiteral("Morvex_enviado.ZIP"));
    QVERIFY(writeFile(zipName, bytes));
    const ReceivedFile asZip = readReceivedFile(zipName);
    QVERIFY(!asZip.ok);
    QVERIFY2(asZip.reason.contains(QStringLiteral("a damaged bundle")) ||
                 asZip.reason.contains(QStringLiteral("not a Morvex bundle")),
             qPrintable(asZip.reason));
    if (reason.isEmpty()) {
        QVERIFY2(received.ok, qPrintable(received.reason));
        QCOMPARE(received.incident.record, bytes.left(4564));
        QVERIFY(received.incident.bundleName.isEmpty());
    } else {
        QVERIFY(!received.ok);
        QVERIFY2(received.reason.contains(reason), qPrintable(received.reason));
    }
}

void TestBundle::walkNeverReadsThroughALink() {
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("inbox/sub")));
    QVERIFY(root.mkpath(QStringLiteral("elsewhere")));
    const QByteArray record = sampleRecord().bytes();
    const QString secret = root.filePath(QStringLiteral("elsewhere/id_key.dat"));
    QVERIFY(writeFile(secret, record));
    QVERIFY(writeFile(root.filePath(QStringLiteral("inbox/a.dat")), record));
    QVERIFY(writeFile(root.filePath(QStringLiteral("inbox/sub/b.dat")), record));
    QVERIFY(QFile::link(secret, root.filePath(QStringLiteral("inbox/link.dat"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere")),
                        root.filePath(QStringLiteral("inbox/folder"))));
    const QString inbox = root.filePath(QStringLiteral("inbox"));

    // The walk leaves links out, to files and to folders.
    QStringList found;
    for (const ReceivedPath& p : receivedPaths({inbox})) {
        found.append(root.relativeFilePath(p.path));
        QCOMPARE(p.walked, inbox);
    }
    QCOMPARE(found, (QStringList{"inbox/a.dat", "inbox/sub/b.dat"}));

    // A file found, then swapped for a link before it is opened: refused.
    const QList<ReceivedPath> paths = receivedPaths({inbox});
    QVERIFY(QFile::remove(paths[0].path));
    QVERIFY(QFile::link(secret, paths[0].path));
    QCOMPARE(readReceivedFile(paths[0]).reason, QStringLiteral("a link, not followed inside a folder"));
    // A folder on the way swapped for a link: refused too.
    QVERIFY(root.rename(QStringLiteral("inbox/sub"), QStringLiteral("elsewhere/sub")));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere/sub")),
                        root.filePath(QStringLiteral("inbox/sub"))));
    QCOMPARE(readReceivedFile(paths[1]).reason, QStringLiteral("a link, not followed inside a folder"));

    // A link the user names is read: they chose it.
    QVERIFY2(readReceivedFile(root.filePath(QStringLiteral("inbox/link.dat"))).ok, "a named link");
    // And the inbox folder itself may be a link.
    QVERIFY(QFile::link(inbox, root.filePath(QStringLiteral("inbox-link"))));
    const QList<ReceivedPath> viaLink = receivedPaths({root.filePath(QStringLiteral("inbox-link"))});
    QVERIFY(viaLink.isEmpty()); // a.dat and sub are links now
    QVERIFY(writeFile(root.filePath(QStringLiteral("inbox/c.dat")), record));
    const QList<ReceivedPath> again = receivedPaths({root.filePath(QStringLiteral("inbox-link"))});
    QCOMPARE(again.size(), 1);
    QVERIFY(readReceivedFile(again[0]).ok);
#ifdef Q_OS_UNIX
    // A pipe is no regular file: not listed, and refused at once when named (no hanging open).
    const QString pipe = root.filePath(QStringLiteral("inbox/pipe.dat"));
    QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {pipe}) == 0);
    QCOMPARE(receivedPaths({inbox}).size(), 1); // c.dat
    QCOMPARE(readReceivedFile(pipe).reason, QStringLiteral("not a regular file"));
#endif
}

void TestBundle::refusesMembersThatAreNotFiles_data() {
    QTest::addColumn<int>("system");
    QTest::addColumn<quint32>("attributes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a symbolic link")
        << int(ZIP_OPSYS_UNIX) << quint32(0120777u << 16)
        << "member \"Morvex_informe.pdf\" is a symbolic link, not a regular file";
    QTest::newRow("a folder") << int(ZIP_OPSYS_UNIX) << quint32(040755u << 16)
                              << "member \"Morvex_informe.pdf\" is a folder, not a regular file";
    QTest::newRow("a device") << int(ZIP_OPSYS_UNIX) << quint32(020644u << 16)
                              << "member \"Morvex_informe.pdf\" is a device, not a regular file";
    QTest::newRow("a DOS folder") << int(ZIP_OPSYS_DOS) << quint32(0x10)
                                  << "member \"Morvex_informe.pdf\" is a folder, not a regular file";
    QTest::newRow("a regular file") << int(ZIP_OPSYS_UNIX) << quint32(0100644u << 16) << "";
    QTest::newRow("a DOS file") << int(ZIP_OPSYS_DOS) << quint32(0x20) << "";
}

void TestBundle::refusesMembersThatAreNotFiles() {
    QFETCH(int, system);
    QFETCH(quint32, attributes);
    QFETCH(QString, reason);
    const QByteArray zip =
        zipWithAttributes(GoodBundle().members(), kReportMember, zip_uint8_t(system), attributes);
    const ReceivedFile received = readBundleBytes(zip, QStringLiteral("x.zip"));
    QCOMPARE(received.reason, reason);
    QCOMPARE(received.ok, reason.isEmpty());
}

// No widget is used, so a QCoreApplication is enough and the tests run without a display. The moc
// file is included because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBundle)
#include "tst_bundle.moc"
