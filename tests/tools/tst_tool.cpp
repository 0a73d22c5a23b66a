// morvex-tool as a whole, whatever the command: what it prints and how it ends when its
// standard output cannot take what it writes.

#include "record/incident_record.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace morvex;

namespace {

// The outcome of one tool run; status stays -1 when there is no normal exit code to report.
struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs the tool to its end and collects what it printed. With an outputFile, standard output goes
// there and out stays empty; an empty env means the child inherits this process's environment.
Run tool(const QStringList& args, const QString& outputFile = {}, const QProcessEnvironment& env = {}) {
    QProcess p;
    if (!env.isEmpty()) p.setProcessEnvironment(env);
    if (!outputFile.isEmpty()) p.setStandardOutputFile(outputFile);
    p.start(QStringLiteral(MORVEX_TOOL), args);
    // A tool that fails to start or takes over 60 seconds gives the default Run, with status -1
    // and no output.
    if (!p.waitForFinished(60000)) return {};
    // After a crash exitCode() means nothing, so -1 is reported instead.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fullStandardOutputFailsTheRun_data();
    void fullStandardOutputFailsTheRun();
    void printsOnlyItsOwnMessages_data();
    void printsOnlyItsOwnMessages();
    void helpNamesEveryExportAndItsLimits();
    void rowsImport_data();
    void rowsImport();

private:
    QTemporaryDir m_dir;
    QString m_data, m_archive;
};

void TestTool::initTestCase() {
    m_data = m_dir.filePath(QStringLiteral("Morvex_datos.dat"));
    QVERIFY(put(m_data, IncidentRecord::blankForm().bytes()));
    const QString pics = m_dir.filePath(QStringLiteral("pics"));
    QVERIFY(QDir().mkpath(pics));
    // The content is no valid JPEG, yet packing it must still end with status 0 below.
    QVERIFY(put(pics + QStringLiteral("/a.jpg"), "not really a picture"));
    m_archive = m_dir.filePath(QStringLiteral("Morvex_picture.dat"));
    QCOMPARE(tool({QStringLiteral("archive"), QStringLiteral("pack"), pics, m_archive}).status, 0);
}

// Each row is one command line. The test swaps @data and @archive for the real paths, so
// {"report", "@data"} runs report on the file in m_data.
void TestTool::fullStandardOutputFailsTheRun_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("report") << QStringList{"report", "@data"};
    QTest::newRow("record show") << QStringList{"record", "show", "@data"};
    QTest::newRow("record show --json") << QStringList{"record", "show", "--json", "@data"};
    QTest::newRow("archive list") << QStringList{"archive", "list", "@archive"};
    QTest::newRow("export to standard output") << QStringList{"export", "--csv", "-", "@data"};
    QTest::newRow("help") << QStringList{"--help"};
}

// Standard output on a full device: exit status 2 and the reason, never a quiet 0.
void TestTool::fullStandardOutputFailsTheRun() {
    QFETCH(QStringList, args);
    // On Linux every write to /dev/full fails with ENOSPC, which gives a full disk without
    // mounting one or needing root.
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) QSKIP("needs /dev/full");
    for (QString& a : args)
        a.replace(QStringLiteral("@data"), m_data).replace(QStringLiteral("@archive"), m_archive);
    QVERIFY(tool(args).status <= 1); // the same run is fine where its output fits
    const Run run = tool(args, QStringLiteral("/dev/full"));
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(
                 QStringLiteral("morvex-tool: cannot write to standard output: No space left on device")),
             qPrintable(run.err));
}

void TestTool::printsOnlyItsOwnMessages_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("report text") << QStringList{"report", "@data"};
    QTest::newRow("report as PDF") << QStringList{"report", "@data", "--pdf", "@dir/informe.pdf"};
    QTest::newRow("record show") << QStringList{"record", "show", "@data"};
}

// As under cron: no XDG_RUNTIME_DIR, no display, no platform chosen. Qt's own warnings
// ("XDG_RUNTIME_DIR not set") are not the tool's to print.
void TestTool::printsOnlyItsOwnMessages() {
    QFETCH(QStringList, args);
    for (QString& a : args)
        a.replace(QStringLiteral("@data"), m_data).replace(QStringLiteral("@dir"), m_dir.path());
    // Starts with no variables at all, not as a copy of the system's, so the child sees just the
    // three inserted below.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const Run run = tool(args, {}, env);
    QCOMPARE(run.status, 0);
    // One stray line on standard error, from Qt or the tool, fails the row.
    QCOMPARE(run.err, QString());
}

// The operator finds every way of exporting, and what is refused, in --help.
void TestTool::helpNamesEveryExportAndItsLimits() {
    const Run run = tool({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    const QString help = QString::fromUtf8(run.out) + run.err;
    for (const char* line : {"morvex-tool export --csv OUT FILE...", "morvex-tool export --sqlite DB FILE...",
                             "morvex-tool export --postgres CONNECTION FILE...",
                             "one picture 64 MiB, its pictures 2 GiB, the report 16 MiB"})
        QVERIFY2(help.contains(QString::fromLatin1(line)), line);
}

void TestTool::rowsImport_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // lines the output holds
    QTest::addColumn<QString>("err");
    const QString data = QStringLiteral(MORVEX_METER_DATA "/");
    QTest::newRow("plain")
        << QStringList{"rows", "import", data + "comma_en_dbmv.csv"} << 0
        << "encoding: UTF-8, separator: comma, header on line 1\n"
           "  3 \"Level (dBmV)\" -> level (dBmV)\n"
           "  6 \"post-BER\" -> not used\n"
           "  line 4 -> row 3: channel \"34\", level \"49.0\", cber \"2.0E-3\", mer \">32\", cn "
           "\"12.4\"\n"
           "taken: 4 of 4 rows\n"
        << "";
    QTest::newRow("reasons")
        << QStringList{"rows", "import", data + "units_line_dbm.csv"} << 0
        << "      level: dBm is a power: its dBµV depend on the impedance, which the file does "
           "not give\n"
        << "";
    QTest::newRow("a map given") << QStringList{"rows", "import", data + "comma_en_dbmv.csv", "--map",
                                                "channel=CH,cber=6"}
                                 << 0 << "  line 2 -> row 1: channel \"21\", cber \"<1.0E-8\"\n"
                                 << "";
    QTest::newRow("a map naming no column")
        << QStringList{"rows", "import", data + "comma_en_dbmv.csv", "--map", "level=9"} << 2 << ""
        << "morvex-tool rows import: --map: the file has no column \"9\"\n";
    QTest::newRow("a refused file")
        << QStringList{"rows", "import", m_data} << 2 << ""
        << "morvex-tool: \"Morvex_datos.dat\": not a text file (binary content)\n";
    QTest::newRow("no file") << QStringList{"rows", "import"} << 2 << ""
                             << "morvex-tool rows import: no file given\n";
}

void TestTool::rowsImport() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = tool(args);
    QCOMPARE(run.status, status);
    const QString printed = QString::fromUtf8(run.out);
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        QVERIFY2(printed.contains(line + u'\n'), qPrintable(printed));
    if (!err.isEmpty()) QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    if (status == 0) QCOMPARE(run.err, QString());
}

// Creates a QCoreApplication, so the test program itself needs no display.
QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
