// morvex and morvex-desk read their command line before anything opens: --help and --version
// answer without a display and make no file; an unknown option gives the usage and status 2;
// without a display each says in one line that it needs a graphical session.

#include "platform/version.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Everything below folder, for "no file was made".
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void answersBeforeAnythingOpens_data();
    void answersBeforeAnythingOpens();

private:
    QTemporaryDir m_dir;
};

void TestCommandLine::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void TestCommandLine::answersBeforeAnythingOpens_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("display"); // DISPLAY, or empty for none
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString version = QString::fromLatin1(morvex::kVersionText);
    for (const char* p : {"morvex", "morvex-desk"}) {
        const QString program = QString::fromLatin1(p);
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(program + QLatin1Char(' ') + QLatin1String(name)));
        };
        row("--help") << program << QStringList{"--help"} << QString() << 0
                      << QStringLiteral("usage: %1 ").arg(program) << QString();
        row("-h") << program << QStringList{"-h"} << QString() << 0 << QStringLiteral("--version")
                  << QString();
        row("--version") << program << QStringList{"--version"} << QString() << 0
                         << QStringLiteral("%1 %2\n").arg(program, version) << QString();
        row("an unknown option") << program << QStringList{"--bogus"} << QString() << 2 << QString()
                                 << QStringLiteral("%1: Unknown option 'bogus'.\nusage: %1 ").arg(program);
        row("no display") << program << QStringList{} << QString() << 1 << QString()
                          << QStringLiteral("%1: needs a graphical session (neither DISPLAY nor "
                                            "WAYLAND_DISPLAY is set); start it from the desktop\n")
                                 .arg(program);
        // A display that is named but not there: the same one line, no abort.
        row("a display that is not there")
            << program << QStringList{} << QStringLiteral(":97") << 1 << QString()
            << QStringLiteral("%1: needs a graphical session (no display could be opened); start it from the "
                              "desktop\n")
                   .arg(program);
    }
    QTest::newRow("morvex a stray argument")
        << "morvex" << QStringList{"x.dat"} << QString() << 2 << QString()
        << "morvex: unexpected argument \"x.dat\"\nusage: morvex ";
    QTest::newRow("morvex-desk --postgres without its value")
        << "morvex-desk" << QStringList{"--postgres"} << QString() << 2 << QString()
        << "morvex-desk: Missing value after '--postgres'.\nusage: morvex-desk ";
    QTest::newRow("morvex-desk two databases")
        << "morvex-desk" << QStringList{"a.db", "b.db"} << QString() << 2 << QString()
        << "morvex-desk: unexpected argument \"b.db\"";
}

void TestCommandLine::answersBeforeAnythingOpens() {
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The program runs from a folder of its own (its settings, its lock live beside it or in
    // the home), with a home of its own: whatever it makes shows there.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("program"));
    const QString home = dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(home));
    const QString executable = folder + QLatin1Char('/') + program;
    const QString built =
        QString::fromUtf8(program == QLatin1String("morvex") ? MORVEX_PROGRAM : MORVEX_DESK);
    QVERIFY(QFile::copy(built, executable));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), home);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.start(executable, args);
    QVERIFY(p.waitForStarted());
    QVERIFY(p.waitForFinished(60000));
    const Run run{p.exitCode(), p.exitStatus() != QProcess::NormalExit,
                  QString::fromLocal8Bit(p.readAllStandardOutput()),
                  QString::fromLocal8Bit(p.readAllStandardError())};
    QVERIFY2(!run.crashed, qPrintable(run.err));
    QCOMPARE(run.status, status);
    if (out.isEmpty())
        QCOMPARE(run.out, QString());
    else
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
    if (err.isEmpty())
        QCOMPARE(run.err, QString());
    else if (err.endsWith(QLatin1Char('\n')))
        QCOMPARE(run.err, err); // that one line, nothing else
    else
        QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    QCOMPARE(filesUnder(home), QStringList());
    QCOMPARE(filesUnder(folder), QStringList{program});
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
