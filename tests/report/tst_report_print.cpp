// The report on paper: display lines in the report box's font, pages of a PDF file, the real
// print service (a CUPS queue on the cups-pdf back end) and morvex-tool report.

#include "full_disk.h"
#include "pdf_probe.h"
#include "platform/line_pages.h"
#include "platform/system_printers.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"
#include "report/report_printing.h"
#include "report/report_text.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

using namespace morvex;

namespace {

const ReportHeader kHeader{QStringLiteral("Ana Puig"), QStringLiteral("grupo@example.com")};
const QDateTime kPrinted(QDate(2012, 3, 5), QTime(10, 30, 0));

QString blankReport(Lang lang = Lang::Spanish) {
    return composeReport(lang, RecordReportValues(IncidentRecord::blankForm()), kHeader, kPrinted);
}

QStringList numbered(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Linea %1").arg(i, 3, 10, QLatin1Char('0'));
    return lines;
}

// Where cups-pdf puts its files: its configuration's "Out" folder for the user printing. cups-pdf
// takes ${HOME} and ${USER} from the password database, not from the environment, so neither
// does this (a test run with HOME pointing elsewhere looks in the right place all the same).
QStringList cupsPdfFolders() {
    QString home = QDir::homePath(), user = qEnvironmentVariable("USER");
    if (const passwd* pw = ::getpwuid(::geteuid())) {
        home = QFile::decodeName(pw->pw_dir);
        user = QFile::decodeName(pw->pw_name);
    }
    QStringList folders;
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        const QRegularExpression out(QStringLiteral("^\\s*Out\\s+(\\S+)"),
                                     QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = out.match(QString::fromUtf8(conf.readAll()));
        if (m.hasMatch()) {
            QString folder = m.captured(1);
            folder.replace(QStringLiteral("${HOME}"), home);
            folder.replace(QStringLiteral("${USER}"), user);
            folders << folder;
        }
    }
    folders << home + QStringLiteral("/PDF") << QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    folders.removeDuplicates();
    return folders;
}

QSet<QString> pdfFilesIn(const QStringList& folders) {
    QSet<QString> files;
    for (const QString& folder : folders)
        for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
            files.insert(f.absoluteFilePath());
    return files;
}

struct ToolRun {
    int status = -1;
    QByteArray out, err;
};

// morvex-tool as a user starts it: no display, no platform chosen.
ToolRun runTool(const QStringList& args, const QStringList& extraEnv = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString& e : extraEnv)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MORVEX_TOOL), args);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

class TestReportPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displayLinesFitTheBox();
    void reportTakesTwoSheets();
    void pagesKeepEveryLineInOrder();
    void pdfThatCannotBeWritten();
    void toolWritesPdfWithoutDisplay();
    void toolText();
    void toolLoadsOnlyWhatTheRunNeeds_data();
    void toolLoadsOnlyWhatTheRunNeeds();
    void toolRefusesBadInput_data();
    void toolRefusesBadInput();
    void pdfThatMayNotBeWrittenKeepsTheGoodOne_data();
    void pdfThatMayNotBeWrittenKeepsTheGoodOne();
    void systemPrintersSelectExactly();
    void printerListArrivesOnTheUiThread();
    void printerListWaitsForTheFirstWindow();
    void cupsQueueReceivesTheJob();
    void cupsQueueThatRefusesJobs();
    void cupsQueueGoneAfterListing();
    void cupsQueueThatIsStopped();
};

void TestReportPrint::displayLinesFitTheBox() {
    const QFontMetricsF metrics(reportBoxFont());
    auto width = [&](const QString& s) {
        QString t = s;
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return metrics.horizontalAdvance(t);
    };
    // No line of an empty report is wider than the box.
    QCOMPARE(reportDisplayLines(blankReport()).size(), 135);
    QCOMPARE(reportDisplayLines(blankReport(Lang::Catalan)).size(), 135);

    const QString words = QStringLiteral("medida de la señal con lluvia ").repeated(12).trimmed();
    const QString longWord = QString(300, QLatin1Char('W'));
    for (const QString& line : {words, longWord}) {
        const QStringList shown = reportDisplayLines(line);
        QVERIFY2(shown.size() > 1, qPrintable(line));
        QCOMPARE(shown.join(QString()), line);
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY2(width(shown[i]) <= kReportBoxWidthPixels, qPrintable(shown[i]));
            if (i + 1 == shown.size()) continue;
            // Each break is as late as it can be: the next word (or character) would not fit.
            const QString next = shown[i + 1];
            const QString nextPiece = line == words ? next.section(QLatin1Char(' '), 0, 0) : next.left(1);
            QVERIFY(width(shown[i] + nextPiece) > kReportBoxWidthPixels);
        }
        if (line == words)
            for (const QString& part : shown.mid(0, shown.size() - 1))
                QVERIFY2(part.endsWith(QLatin1Char(' ')), qPrintable(part)); // broken between words
    }
}

// The print button promises two sheets: the report with its empty first line fills two pages.
void TestReportPrint::reportTakesTwoSheets() {
    if (!test::havePdfTools()) QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF back");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    QString error;
    QVERIFY2(writeLinesPdf(printedReportLines(blankReport()), path, QStringLiteral("t"), &error),
             qPrintable(error));
    QCOMPARE(test::pdfPages(path), 2);
    const QString text = test::pdfText(path);
    QVERIFY(text.contains(QStringLiteral("Grupo de Trabajo Ingeniería Pelnor")));
    QVERIFY(text.contains(QStringLiteral("Imprimido el 05/03/2012 a las 10:30:00 .")));
}

void TestReportPrint::pagesKeepEveryLineInOrder() {
    if (!test::havePdfTools()) QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF back");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.pdf"));
    const QStringList lines = numbered(250);
    QVERIFY(writeLinesPdf(lines, path, QStringLiteral("t")));
    const int pages = test::pdfPages(path);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QStringList found;
    for (int page = 1; page <= pages; ++page) {
        const QString text = test::runTool(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                            QString::number(page), path, QStringLiteral("-")});
        const QStringList onPage =
            text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("Linea"));
        QVERIFY(!onPage.isEmpty());
        found << onPage;
    }
    for (QString& l : found)
        l = l.trimmed();
    QCOMPARE(found, lines);
}

void TestReportPrint::pdfThatCannotBeWritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/r.pdf"));
    QString error;
    QVERIFY(!writeLinesPdf(numbered(3), path, QStringLiteral("t"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void TestReportPrint::toolWritesPdfWithoutDisplay() {
    if (!test::havePdfTools()) QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF back");
    QTemporaryDir dir;
    IncidentRecord record = IncidentRecord::blankForm();
    record.setField(fieldIndexOfControl("TextContactoEmpresa"), QStringLiteral("Antenas Martí"));
    const QString data = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    {
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(record.bytes());
    }
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const ToolRun run = runTool({QStringLiteral("report"), data, QStringLiteral("--lang"),
                                 QStringLiteral("ca"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(run.status == 0, run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(test::pdfPages(pdf), 2);
    const QString text = test::pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Grup de Treball Enginyeria Pelnor")));
    QVERIFY(text.contains(QStringLiteral("Antenas Martí")));
}

void TestReportPrint::toolLoadsOnlyWhatTheRunNeeds_data() {
    QTest::addColumn<QStringList>("args"); // DATA and OUT stand for a data file and an output
    QTest::addColumn<bool>("draws");
    QTest::newRow("record show") << QStringList{"record", "show", "DATA"} << false;
    QTest::newRow("record show --json") << QStringList{"record", "show", "--json", "DATA"} << false;
    QTest::newRow("report text") << QStringList{"report", "DATA", "--lang", "ca"} << false;
    QTest::newRow("archive list") << QStringList{"archive", "list", "OUT"} << false;
    QTest::newRow("export csv") << QStringList{"export", "--csv", "-", "DATA"} << false;
    QTest::newRow("help") << QStringList{"--help"} << false;
    QTest::newRow("report pdf") << QStringList{"report", "DATA", "--pdf", "OUT"} << true;
}

// Only a run that draws loads QtGui and a platform plug-in, and then only the offscreen one
// (there is no display); every run still works without a display.
void TestReportPrint::toolLoadsOnlyWhatTheRunNeeds() {
#ifndef Q_OS_LINUX
    QSKIP("reads the Linux loader's account of the libraries loaded");
#else
    QFETCH(QStringList, args);
    QFETCH(bool, draws);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    {
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(IncidentRecord::blankForm().bytes());
    }
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    args.replaceInStrings(QRegularExpression(QStringLiteral("^DATA$")), data);
    args.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
    const ToolRun run =
        runTool(args, {QStringLiteral("LD_DEBUG=files"),
                       QStringLiteral("LD_DEBUG_OUTPUT=") + dir.filePath(QStringLiteral("ld"))});
    if (args.first() != QLatin1String("archive")) QVERIFY2(run.status == 0, run.err.constData());
    QStringList loaded;
    for (const QFileInfo& log : QDir(dir.path()).entryInfoList({QStringLiteral("ld.*")}, QDir::Files)) {
        QFile f(log.absoluteFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QRegularExpression file(QStringLiteral("file=(\\S+) \\[0\\];\\s+generating link map"));
        for (auto m = file.globalMatch(QString::fromLocal8Bit(f.readAll())); m.hasNext();)
            loaded.append(m.next().captured(1));
    }
    QVERIFY(!loaded.isEmpty());
    const QStringList gui = loaded.filter(QStringLiteral("libQt6Gui"));
    const QStringList platforms = loaded.filter(QStringLiteral("/platforms/"));
    if (!draws) {
        QVERIFY2(gui.isEmpty(), qPrintable(loaded.join(QLatin1Char(' '))));
        QVERIFY2(platforms.isEmpty(), qPrintable(platforms.join(QLatin1Char(' '))));
        QVERIFY2(loaded.filter(QStringLiteral("libfontconfig")).isEmpty(),
                 qPrintable(loaded.join(QLatin1Char(' '))));
    } else {
        QVERIFY(!gui.isEmpty());
        QCOMPARE(platforms.size(), 1);
        QVERIFY2(platforms.first().endsWith(QStringLiteral("libqoffscreen.so")),
                 qPrintable(platforms.first()));
        QVERIFY(QFileInfo(out).size() > 0);
    }
#endif
}

void TestReportPrint::toolText() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("short.dat"));
    {
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x')); // too short to hold a report: the empty form's report
    }
    const ToolRun run = runTool({QStringLiteral("report"), data});
    QVERIFY2(run.status == 0, run.err.constData());
    const QString out = QString::fromUtf8(run.out);
    QVERIFY(out.endsWith(QStringLiteral(" .")));
    // All but the printing time, which is the tool's own.
    const QString expected = blankReport();
    const qsizetype lastBreak = expected.lastIndexOf(QStringLiteral("\r\n"));
    const qsizetype outBreak = out.lastIndexOf(QStringLiteral("\r\n"));
    QVERIFY(!out.left(outBreak).contains(QStringLiteral("Responsable: Ana Puig"))); // the tool's own settings
    const auto body = [](const QString& s, qsizetype end) {
        return s.left(end).section(QStringLiteral("\r\n"), 4); // from line 5 on
    };
    QCOMPARE(body(out, outBreak), body(expected, lastBreak));
    QVERIFY(QRegularExpression(
                QStringLiteral("^Imprimido el \\d\\d/\\d\\d/\\d{4} a las \\d\\d:\\d\\d:\\d\\d \\.$"))
                .match(out.mid(outBreak + 2))
                .hasMatch());
}

void TestReportPrint::toolRefusesBadInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringList{"report", "@dir/none.dat", "--pdf", "@dir/out.pdf"}
                                  << "cannot read";
    QTest::newRow("unknown language")
        << QStringList{"report", "@data", "--lang", "fr", "--pdf", "@dir/out.pdf"} << "unknown language";
    QTest::newRow("output folder missing")
        << QStringList{"report", "@data", "--pdf", "@dir/no/out.pdf"} << "cannot write";
    QTest::newRow("unknown printer") << QStringList{"report", "@data", "--printer", "No such printer 7f3a"}
                                     << "no printer named";
    QTest::newRow("pdf and printer") << QStringList{"report",       "@data",     "--pdf",
                                                    "@dir/out.pdf", "--printer", "x"}
                                     << "exclude";
    QTest::newRow("no file") << QStringList{"report", "--lang", "es"} << "no data file";
    // A PDF over the data file itself, or into a name the data files have.
    QTest::newRow("pdf over the data file")
        << QStringList{"report", "@data", "--pdf", "@data"} << "would replace a data file";
    QTest::newRow("pdf named like a data file")
        << QStringList{"report", "@data", "--pdf", "@dir/Morvex_datos.DAT"} << "would replace a data file";
}

// Exit status 2 with a message, and nothing written.
void TestReportPrint::toolRefusesBadInput() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    {
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(IncidentRecord::blankForm().bytes());
    }
    for (QString& a : args)
        a.replace(QStringLiteral("@data"), data).replace(QStringLiteral("@dir"), dir.path());
    const ToolRun run = runTool(args);
    QCOMPARE(run.status, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Morvex_datos.dat")});
    QFile f(data);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), IncidentRecord::blankForm().bytes());
}

void TestReportPrint::pdfThatMayNotBeWrittenKeepsTheGoodOne_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("8 KiB free") << "full"
                                << "No space left on device";
    QTest::newRow("link to a data file") << "link"
                                         << "is a symbolic link";
    QTest::newRow("read-only") << "readonly"
                               << "Read-only file";
}

// The earlier report stays whole, exit 2 with the reason, and nothing is written through a link.
void TestReportPrint::pdfThatMayNotBeWrittenKeepsTheGoodOne() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    test::FullDisk disk;
    QString folder = dir.path();
    if (kind == u"full") {
        QString whyNot;
        if (!disk.mount(256, &whyNot)) QSKIP(qPrintable(whyNot));
        folder = disk.path();
    }
    const QString data = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    {
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(IncidentRecord::blankForm().bytes());
    }
    const QString pdf = QDir(folder).filePath(QStringLiteral("informe.pdf"));
    const QString elsewhere = dir.filePath(QStringLiteral("otro_datos.dat"));
    QVERIFY(QFile::copy(data, elsewhere));
    if (kind == u"link") {
        QVERIFY(QFile::link(elsewhere, pdf));
    } else {
        QCOMPARE(runTool({QStringLiteral("report"), data, QStringLiteral("--pdf"), pdf}).status, 0);
    }
    if (kind == u"readonly")
        QVERIFY(QFile::setPermissions(pdf, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    if (kind == u"full") {
        // 8 KiB left: about half of what a report takes.
        const QString spare = disk.filePath(QStringLiteral("spare"));
        QFile s(spare);
        QVERIFY(s.open(QIODevice::WriteOnly));
        QCOMPARE(s.write(QByteArray(8 * 1024, 's')), 8 * 1024);
        s.close();
        QVERIFY(disk.fill());
        QVERIFY(QFile::remove(spare));
    }
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes(pdf);
    const ToolRun run = runTool({QStringLiteral("report"), data, QStringLiteral("--pdf"), pdf});
    QCOMPARE(run.status, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(reason), run.err.constData());
    QCOMPARE(bytes(pdf), before);
    QCOMPARE(bytes(elsewhere), IncidentRecord::blankForm().bytes());
    if (kind == u"full" && test::havePdfTools()) QCOMPARE(test::pdfPages(pdf), 2);
}

void TestReportPrint::systemPrintersSelectExactly() {
    SystemPrinters printers;
    const QString before = printers.current();
    QVERIFY(!printers.select(QStringLiteral("No such printer 7f3a")));
    QCOMPARE(printers.current(), before);
    const QStringList names = printers.deviceNames();
    if (names.isEmpty()) QSKIP("the system has no printer to select");
    QVERIFY(printers.deviceNamesReady());
    QVERIFY(printers.select(names.last()));
    QCOMPARE(printers.current(), names.last());
    if (names.last() != names.last().toLower()) QVERIFY(!printers.select(names.last().toLower()));
}

// The system's list is fetched on a thread of its own; whoever waits for it is called back on
// the user interface's thread, once, and not at all when it is gone by then.
void TestReportPrint::printerListArrivesOnTheUiThread() {
    SystemPrinters printers;
    QObject alive;
    auto gone = std::make_unique<QObject>();
    int calls = 0, goneCalls = 0;
    QThread* thread = nullptr;
    const bool readyAtOnce = printers.deviceNamesReady();
    printers.whenDeviceNamesReady(&alive, [&] {
        ++calls;
        thread = QThread::currentThread();
    });
    if (!readyAtOnce) {
        printers.whenDeviceNamesReady(gone.get(), [&] { ++goneCalls; });
        gone.reset();
    }
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 30000);
    QCOMPARE(thread, QCoreApplication::instance()->thread());
    QVERIFY(printers.deviceNamesReady());
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
    QCOMPARE(goneCalls, 0);
}

// At the program's start the list is asked for once the first window is on the screen, and
// arrives then in the system's order; whoever needs it sooner has it at once.
void TestReportPrint::printerListWaitsForTheFirstWindow() {
    const QStringList system = SystemPrinters().deviceNames();
    {
        SystemPrinters printers(SystemPrinters::Query::AfterFirstWindow);
        QObject context;
        QStringList arrived;
        int calls = 0;
        printers.whenDeviceNamesReady(&context, [&] {
            ++calls;
            arrived = printers.deviceNames();
        });
        QCoreApplication::processEvents();
        QVERIFY(!printers.deviceNamesReady());
        QCOMPARE(calls, 0);
        QWindow window;
        window.resize(100, 100);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 30000);
        QCOMPARE(arrived, system);
    }
    SystemPrinters needed(SystemPrinters::Query::AfterFirstWindow);
    QCOMPARE(needed.deviceNames(), system);
    QVERIFY(needed.deviceNamesReady());
}

// The report sent through Qt's printing to the real print service arrives as a PDF of the
// same pages in the cups-pdf folder.
void TestReportPrint::cupsQueueReceivesTheJob() {
    if (!test::havePdfTools()) QSKIP("pdfinfo (poppler-utils) is needed to count the pages");
    const QString queue = QStringLiteral("MorvexTest");
    SystemPrinters printers;
    if (!printers.deviceNames().contains(queue))
        QSKIP("no CUPS queue \"MorvexTest\": `bash build.sh test` adds it when run as root or with "
              "password-less sudo (cups and printer-driver-cups-pdf)");
    // HOME elsewhere (a test environment, sudo) must not send the search to the wrong folder.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/nonexistent");
    const QStringList folders = cupsPdfFolders();
    qputenv("HOME", home);
    const QSet<QString> before = pdfFilesIn(folders);

    const QStringList lines = printedReportLines(blankReport());
    QVERIFY(printers.select(queue));
    for (const QString& line : lines)
        printers.printLine(line);
    const PrintResult printed = printers.endDocument();
    QVERIFY2(printed.printed(), qPrintable(printed.englishReason()));

    // The spooler works on its own time; wait for the file, but not for ever. Other test runs
    // may print on the same queue at once, and any of them may take the file it found away: its
    // pages are counted the moment it is seen.
    QString arrived;
    int arrivedPages = -1;
    QDeadlineTimer deadline(60000);
    while (arrived.isEmpty() && !deadline.hasExpired()) {
        for (const QString& f : pdfFilesIn(folders))
            if (!before.contains(f) && f.contains(QStringLiteral("Morvex")) && arrived.isEmpty()) {
                arrivedPages = test::pdfPages(f);
                if (arrivedPages > 0) arrived = f;
            }
        if (arrived.isEmpty()) QTest::qWait(250);
    }
    QVERIFY2(!arrived.isEmpty(),
             qPrintable(QStringLiteral("no new PDF in %1 within 60 s").arg(folders.join(", "))));
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("same.pdf"));
    QVERIFY(writeLinesPdf(lines, ours, QStringLiteral("t")));
    QCOMPARE(arrivedPages, test::pdfPages(ours));
    QCOMPARE(arrivedPages, 2);
    QFile::remove(arrived);
}

namespace {

// A CUPS administration command (lpadmin, cupsreject); false when it is missing or fails.
bool cupsAdmin(const char* command, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(
        QString::fromLatin1(command), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (program.isEmpty()) return false;
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A cups-pdf queue of the test's own, so other runs printing on MorvexTest are not disturbed.
bool addOwnQueue(const QString& queue) {
    return cupsAdmin("lpadmin", {QStringLiteral("-p"), queue, QStringLiteral("-v"),
                                 QStringLiteral("cups-pdf:/"), QStringLiteral("-m"),
                                 QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("-E")});
}

constexpr const char* kNoOwnQueue =
    "cannot add a CUPS queue here (no CUPS scheduler, no cups-pdf, or no right to lpadmin)";

} // namespace

// A queue that turns jobs away: the print is a failure with the reason, not a silent success.
void TestReportPrint::cupsQueueThatRefusesJobs() {
    const QString queue = QStringLiteral("MorvexRefuses%1").arg(QCoreApplication::applicationPid());
    if (!addOwnQueue(queue)) QSKIP(kNoOwnQueue);
    const auto remove = qScopeGuard([&] { cupsAdmin("lpadmin", {QStringLiteral("-x"), queue}); });
    QVERIFY(cupsAdmin("cupsreject", {queue}));

    SystemPrinters printers;
    QVERIFY(printers.select(queue));
    printers.printLine(QStringLiteral("refused"));
    const PrintResult printed = printers.endDocument();
    QCOMPARE(printed.problem, PrintResult::Problem::NotAccepting);
    QVERIFY2(printed.englishReason().contains(QStringLiteral("does not accept jobs")),
             qPrintable(printed.englishReason()));
}

// A printer removed after the list was read: the print fails and says so.
void TestReportPrint::cupsQueueGoneAfterListing() {
    const QString queue = QStringLiteral("MorvexGone%1").arg(QCoreApplication::applicationPid());
    if (!addOwnQueue(queue)) QSKIP(kNoOwnQueue);
    auto remove = qScopeGuard([&] { cupsAdmin("lpadmin", {QStringLiteral("-x"), queue}); });
    SystemPrinters printers;
    QVERIFY(printers.select(queue));
    remove.dismiss();
    QVERIFY(cupsAdmin("lpadmin", {QStringLiteral("-x"), queue}));
    printers.printLine(QStringLiteral("nowhere"));
    QCOMPARE(printers.endDocument().problem, PrintResult::Problem::PrinterGone);
}

// A stopped queue takes the job and keeps it: printed, and said to be waiting.
void TestReportPrint::cupsQueueThatIsStopped() {
    const QString queue = QStringLiteral("MorvexStopped%1").arg(QCoreApplication::applicationPid());
    if (!addOwnQueue(queue)) QSKIP(kNoOwnQueue);
    // Removing the queue cancels the job it holds.
    const auto remove = qScopeGuard([&] { cupsAdmin("lpadmin", {QStringLiteral("-x"), queue}); });
    QVERIFY(cupsAdmin("cupsdisable", {QStringLiteral("-r"), QStringLiteral("paper jam"), queue}));

    SystemPrinters printers;
    QVERIFY(printers.select(queue));
    printers.printLine(QStringLiteral("waiting"));
    const PrintResult printed = printers.endDocument();
    QVERIFY2(printed.printed(), qPrintable(printed.englishReason()));
    QVERIFY(printed.printerStopped);
    QProcess jobs;
    jobs.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    QVERIFY(jobs.waitForFinished(30000));
    QVERIFY2(jobs.readAllStandardOutput().contains(queue.toUtf8()), "the job is not in the queue");
}

QTEST_MAIN(TestReportPrint)
#include "tst_report_print.moc"
