// What arrives at the operator's door, sent as a hostile installer would send it, against the
// real morvex-tool: a folder of received files where each bad one is skipped with its reason
// and the good ones are imported all the same, on SQLite and on the test PostgreSQL cluster;
// `bundle check` on bundles that are no plain set of files.

#include "../bundle/bundle_fixtures.h"
#include "export/database_target.h"
#include "export/incident_store.h"
#include "pg_test_cluster.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace morvex;
using namespace morvex::bundle;
using namespace morvex::bundle::fixtures;

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run tool(const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(QStringLiteral(MORVEX_TOOL), args);
    if (!p.waitForStarted() || !p.waitForFinished(120000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QStringList linesOf(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A report the size of a real one, that does not deflate to nothing: a damaged bundle is then
// large enough to pass for a data file.
QByteArray reportBytes() {
    QByteArray pdf("%PDF-1.4\n");
    QRandomGenerator random(27);
    while (pdf.size() < 6000)
        pdf.append(char(random.bounded(256)));
    return pdf;
}

QByteArray goodBundle(const QString& company) {
    GoodBundle good;
    good.data = sampleRecord(company).bytes();
    good.pdf = reportBytes();
    return zipOf(good.members());
}

} // namespace

class TestReceived : public QObject {
    Q_OBJECT

private slots:
    void eachBadFileIsSkippedTheRestImported_data();
    void eachBadFileIsSkippedTheRestImported();
    void bundleCheckRefusesWhatIsNotAPlainFile_data();
    void bundleCheckRefusesWhatIsNotAPlainFile();

private:
    PgTestCluster m_cluster;
};

void TestReceived::eachBadFileIsSkippedTheRestImported_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgres") << true;
}

void TestReceived::eachBadFileIsSkippedTheRestImported() {
    QFETCH(bool, postgres);
    if (postgres && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("inbox/2026")) && root.mkpath(QStringLiteral("private")));
    const QString inbox = root.filePath(QStringLiteral("inbox"));
    auto at = [&](const char* name) { return inbox + QLatin1Char('/') + QString::fromUtf8(name); };

    QVERIFY(writeFile(at("buena.dat"), sampleRecord(QStringLiteral("Antenas Buenas")).bytes()));
    QVERIFY(writeFile(at("2026/buena.zip"), goodBundle(QStringLiteral("Satélites del Norte"))));
    // A link to a private file of 4.5 KB, which would pass for a data file.
    const QString secret = root.filePath(QStringLiteral("private/id_ed25519"));
    QVERIFY(writeFile(secret, "-----BEGIN OPENSSH PRIVATE KEY-----\n" + QByteArray(4600, 'k')));
    QVERIFY(QFile::link(secret, at("clave.dat")));
    // A bundle with its first byte changed, and one with bytes put in front.
    QByteArray damaged = goodBundle(QStringLiteral("Dañada"));
    damaged[0] = 'Q';
    QVERIFY(writeFile(at("primer-byte.zip"), damaged));
    QVERIFY(writeFile(at("delante.zip"), QByteArray(5000, ' ') + goodBundle(QStringLiteral("Delante"))));
    // A data file still being written.
    QVERIFY(writeFile(at("a-medias.dat"), sampleRecord(QStringLiteral("A medias")).bytes().left(3000)));
    // A name that would print a summary line of its own.
    const char* forged = "x\nmorvex-tool export: 9 files read, 9 rows written, 0 skipped\n.dat";
    QVERIFY(writeFile(at(forged), "not a record"));
    // Pictures: one of 1 GiB, and 2.2 GB of them, each in a bundle of a few megabytes.
    const QByteArray record = sampleRecord(QStringLiteral("Ceros")).bytes();
    QVERIFY(writeFile(at("grande.zip"),
                      zeroPicturesBundle(oneGibPicture(), QLatin1String(kOneGibPictureSha256), record)));
    QVERIFY(writeFile(at("ceros.zip"), zeroPicturesBundle(picturesOf2200MB(),
                                                          QLatin1String(kPicturesOf2200MBSha256), record)));

    QString target = root.filePath(QStringLiteral("o.db"));
    std::optional<exporting::DatabaseTarget> database = exporting::DatabaseTarget::sqlite(target);
    if (postgres) {
        target = m_cluster.connection(m_cluster.createDatabase());
        QString error;
        database = exporting::DatabaseTarget::postgres(target, &error);
        QVERIFY2(database, qPrintable(error));
    }
    // The folder as the operator gives it, relative to where the tool runs.
    const Run run =
        tool({QStringLiteral("export"), postgres ? QStringLiteral("--postgres") : QStringLiteral("--sqlite"),
              target, QStringLiteral("inbox")},
             dir.path());
    QCOMPARE(run.status, 1);
    auto skipped = [&](const QString& name, const QString& reason) {
        return QStringLiteral("morvex-tool: skipped \"inbox/%1\": %2").arg(name, reason);
    };
    const QStringList lines = linesOf(run.err);
    const QStringList want{
        skipped(QStringLiteral("a-medias.dat"),
                QStringLiteral("an incomplete data file (3000 bytes; a record is 4564)")),
        skipped(QStringLiteral("ceros.zip"),
                QStringLiteral("incidencia.json: \"Morvex_picture.dat\" is said to be "
                               "2202010374 bytes, more than the 2 GiB a bundle's "
                               "pictures may take")),
        skipped(QStringLiteral("delante.zip"),
                QStringLiteral("a damaged bundle: not a readable ZIP archive")),
        skipped(QStringLiteral("grande.zip"),
                QStringLiteral(
                    "picture \"huge.jpg\" is 1073741824 bytes, more than the 64 MiB one picture may take")),
        skipped(QStringLiteral("primer-byte.zip"),
                QStringLiteral("a damaged bundle: not a readable ZIP archive")),
        skipped(QStringLiteral("x\\nmorvex-tool export: 9 files read, 9 rows written, 0 skipped\\n.dat"),
                QStringLiteral("an incomplete data file (12 bytes; a record is 4564)")),
        QStringLiteral(
            "morvex-tool export: 8 files read, 2 rows written, 6 skipped, 0 already in the database"),
    };
    QVERIFY2(lines.size() == want.size(),
             qPrintable(QStringLiteral("status %1:\n%2").arg(run.status).arg(run.err)));
    for (qsizetype i = 0; i < want.size(); ++i)
        QVERIFY2(lines[i].startsWith(want[i]),
                 qPrintable(QStringLiteral("line %1: %2\nwanted: %3").arg(i).arg(lines[i], want[i])));

    // The two good ones are in the database; the private file is not, nor anything of the others.
    exporting::IncidentStore store;
    QString error;
    QVERIFY2(store.open(*database, &error), qPrintable(error));
    QSqlQuery q(store.database());
    QVERIFY(q.exec(QStringLiteral("SELECT file, \"Instaladora_empresa\" FROM incidents ORDER BY file")));
    QStringList rows;
    while (q.next())
        rows.append(q.value(0).toString() + QStringLiteral(": ") + q.value(1).toString());
    QCOMPARE(rows,
             (QStringList{"inbox/2026/buena.zip: Satélites del Norte", "inbox/buena.dat: Antenas Buenas"}));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM pictures")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

void TestReceived::bundleCheckRefusesWhatIsNotAPlainFile_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // the one line on standard error, or the first of standard output
    const Members members = GoodBundle().members();
    QTest::newRow("a member stored as a symbolic link")
        << QByteArray("enlace.zip")
        << zipWithAttributes(members, kReportMember, ZIP_OPSYS_UNIX, 0120777u << 16) << 2
        << "\"%1\": member \"Morvex_informe.pdf\" is a symbolic link, not a regular file";
    QTest::newRow("a member stored as a device")
        << QByteArray("disp.zip") << zipWithAttributes(members, kDataMember, ZIP_OPSYS_UNIX, 060600u << 16)
        << 2 << "\"%1\": member \"Morvex_datos.dat\" is a device, not a regular file";
    QByteArray damaged = zipOf(members);
    damaged[0] = 'Q';
    QTest::newRow("its first byte changed")
        << QByteArray("d.zip") << damaged << 2 << "\"%1\": a damaged bundle: not a readable ZIP archive";
    QTest::newRow("a line break in its name")
        << QByteArray("a\nMorvex_picture.dat  10 bytes\n.zip") << zipOf(members) << 0
        << "Bundle: a\\nMorvex_picture.dat  10 bytes\\n.zip";
    QTest::newRow("not a bundle, a line break in its name")
        << QByteArray("b\nEvery member matches incidencia.json.") << QByteArray("plain text") << 2
        << "\"%1\" is not a bundle (not a ZIP archive)";
}

void TestReceived::bundleCheckRefusesWhatIsNotAPlainFile() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, zip);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(name));
    QVERIFY(writeFile(path, zip));
    const Run run = tool({QStringLiteral("bundle"), QStringLiteral("check"), path});
    QCOMPARE(run.status, status);
    const QString shown = QString(path).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    if (status == 0) {
        QCOMPARE(linesOf(run.out).first(), message);
        QCOMPARE(linesOf(run.out).filter(QStringLiteral("Every member matches")).size(), 1);
    } else {
        QCOMPARE(run.out, QString());
        QCOMPARE(linesOf(run.err).size(), 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("morvex-tool bundle check: ") + message.arg(shown)),
                 qPrintable(run.err));
    }
}

QTEST_GUILESS_MAIN(TestReceived)
#include "tst_received.moc"
