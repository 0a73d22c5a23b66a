// The printer panel, the report the editor builds and what reaches the printer or the PDF file.

#include "bundle/bundle_reader.h"
#include "editor/editor_controls.h"
#include "editor/incident_editor.h"
#include "editor/record_binding.h"
#include "full_disk.h"
#include "pdf_probe.h"
#include "platform/desktop_services.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "report/report_command.h"
#include "report/report_output.h"
#include "report/report_printing.h"
#include "report/report_text.h"
#include "test_services.h"
#include "transfer/read_ini_file_mod.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace morvex;

namespace {

// Puts one editor on top of the test services and drives it as a user would, by clicks and list
// rows. A test builds its own fixture, so the boxes shown, the jobs printed and the files in the
// program folder start from nothing each time.
struct Fixture {
    explicit Fixture(Lang lang, const IncidentRecord* stored = nullptr, bool listPending = false,
                     const QString& programFolder = QString()) {
        // The folder has to be replaced first: the data file just below is placed by it, and so
        // are the PDF, the copy and the bundle that the tests look for later.
        if (!programFolder.isEmpty()) ts.folders->program = programFolder;
        ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                           QStringLiteral("NumTimes"), QStringLiteral("3"));
        if (stored) {
            // The record goes to the editor through a real file, not through memory, so load()
            // reads it the way it would at a normal start. A failed or short write ends the whole
            // run with qFatal, because a test that went on would be examining an editor without
            // its incident.
            QFile file(DataFile::pathIn(ts.folders->program));
            if (!file.open(QIODevice::WriteOnly) || file.write(stored->bytes()) != kRecordSize)
                qFatal("cannot write the data file");
        }
        // Set before the editor is constructed, like the settings and the data file, so that
        // construction, load() and show() already meet the printer service in the state the test
        // asked for.
        ts.printers.listPending = listPending;
        editor = std::make_unique<IncidentEditor>(lang, ts.services());
        editor->load();
        editor->show();
    }
    template <class T = QWidget> T* get(const char* name) const {
        return editor->control<T>(QString::fromLatin1(name));
    }
    QListWidget* list() const { return get<QListWidget>("List_imp"); }
    QWidget* panel() const { return get("Fram_imprime"); }
    // isHidden() looks at the panel's own flag, where isVisible() would also depend on its parents
    // being shown. The answer stays right even if the window itself is not on screen.
    bool panelOpen() const { return !panel()->isHidden(); }
    void openPanel() const { QTest::mouseClick(get<QPushButton>("Com_imp"), Qt::LeftButton); }
    // A negative row leaves the selection as it is and only clicks the confirm button. This is how
    // a test confirms with nothing chosen. It also means that a text rowOf() cannot find, which
    // gives -1, confirms whatever row was selected before.
    void choose(int row) const {
        if (row >= 0) list()->setCurrentRow(row);
        QTest::mouseClick(get<QPushButton>("Com_elige_imp"), Qt::LeftButton);
    }
    // The lines the user sees.
    QStringList items() const {
        // Hidden rows are left out here but counted by list()->count() and by rowOf(). With two
        // printers before an incident is stored, this gives three texts while the list holds four
        // rows.
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            if (!list()->item(i)->isHidden()) out << list()->item(i)->text();
        return out;
    }
    // Searches hidden rows too, so that a test can try to choose an entry the user does not see.
    // The number returned is the row in the list, not the position in items().
    int rowOf(const QString& text) const {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->text() == text) return i;
        return -1;
    }
    QString boxText() const { return controlValue(get("txtImprimir")); }

    // Declared before the editor and so destroyed after it: the editor works with services taken
    // from this object and must be gone before they are.
    test::TestServices ts;
    std::unique_ptr<IncidentEditor> editor;
};

// A file that cannot be opened gives an empty array, the same as an empty file. Callers compare
// with content that is not empty, so a missing file still fails the test.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the header from the settings the editor was given, so an expected report built with it
// carries the same header lines as the editor's own.
ReportHeader header(const test::TestServices& ts) {
    return reportHeaderFrom(*ts.settings);
}

// A record with something in every kind of field, the three check states among them.
IncidentRecord sampleRecord() {
    // Starts from the blank form, so a field not set below keeps what an untouched form holds. The
    // spaces around the company name are deliberate: the tests expect them gone from the line end
    // of the report and from the bundle's file name.
    IncidentRecord r = IncidentRecord::blankForm();
    // Fields are addressed by the name of their control, the same names get() takes. The text is
    // decoded as UTF-8 because several values carry accents, which Latin-1 decoding would break
    // into two characters.
    auto set = [&r](const char* control, const char* value) {
        r.setField(fieldIndexOfControl(control), QString::fromUtf8(value));
    };
    set("TextContactoEmpresa", "  Antenas Martí ");
    set("txtelefonos", "Fax:");
    set("txtFields(4)", "93 555 12 12");
    set("txtFields(42)", "47");
    set("txtFields(5)", "61,5");
    set("Combo6", "Buena");
    set("Check(0)", "1");
    set("Check(1)", "0");
    set("Check(2)", "2");
    set("Com_digana4", "Troposférica");
    set("Check_MismaAntena", "1");
    set("Check_ExisteCobertura", "0");
    set("textComentario", "Señal débil en el 47\r\ncon lluvia");
    set("Label_fecha", "21/12/2026");
    return r;
}

} // namespace

// Lets a PrintResult travel through a test table, where values are kept as QVariant. The macro
// specialises a Qt template, so it stands at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(morvex::PrintResult)

class TestEditorPrinting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyEditorReport_data();
    void emptyEditorReport();
    void reportFollowsTheControls();
    void toolGivesTheEditorsText_data();
    void toolGivesTheEditorsText();
    void secondPrinterChosen();
    void establecerIsExact();
    void confirmingWithoutSelectionDoesNothing();
    void closePictureprintsNothing();
    void panelClosesWhenEditingStarts_data();
    void panelClosesWhenEditingStarts();
    void failedPrintKeepsThePanelOpen_data();
    void failedPrintKeepsThePanelOpen();
    void stoppedPrinterIsReported();
    void pdfEntry_data();
    void pdfEntry();
    void pdfThatCannotBeWritten();
    void fileFailuresAreNamedInTheLanguage_data();
    void fileFailuresAreNamedInTheLanguage();
    void printerListArrivesLater();
    void printerListAtTheLatestWhenThePanelOpens();
    void pdfEntryWithoutPrinters();
    void sendEntryOnlyInViewing_data();
    void sendEntryOnlyInViewing();
    void sendMakesTheBundleForTheMailProgram();
    void sendWithoutAMailProgramOffersTheFolder();
    void mailAnswerAfterTheEditorHasGoneIsDropped();
    void sendWithoutItsPicturesMakesNoBundle_data();
    void sendWithoutItsPicturesMakesNoBundle();
    void mailProgramThroughXdgEmail();
};

void TestEditorPrinting::emptyEditorReport_data() {
    QTest::addColumn<Lang>("lang");
    QTest::newRow("es") << Lang::Spanish;
    QTest::newRow("ca") << Lang::Catalan;
}

void TestEditorPrinting::emptyEditorReport() {
    QFETCH(Lang, lang);
    Fixture f(lang);
    const QString report = f.editor->reportFromControls();
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    // The tests below lean on this number. An untouched form gives 135 lines, one more line break
    // in the comment field gives 136, and a print adds one empty line in front.
    QCOMPARE(lines.size(), 135);
    for (int n = 25; n <= 34; ++n)
        QVERIFY2(lines[n - 1].endsWith(QStringLiteral(":   A/D:")), qPrintable(lines[n - 1]));
    // The line is the arrow with a space, the kind of number, three spaces and the number. With
    // both values empty only the four spaces remain, while "Fax:" and "93 111" would give " ==>
    // Fax:   93 111".
    QCOMPARE(lines[13], QStringLiteral(" ==>    "));
    // A yes-or-no question that was not answered prints nothing after its three spaces, neither a
    // yes nor a no.
    QVERIFY(lines[118].endsWith(QStringLiteral("?:   ")));
    // The time comes from the test clock, which makes the ending predictable. The comparison also
    // shows that no line break follows the last line, which is why splitting gives no empty entry
    // at the end.
    QVERIFY(report.endsWith(QStringLiteral(":30:00 .")));
    // What the controls of an untouched editor show is what the blank form shows.
    QCOMPARE(report, composeReport(lang, RecordReportValues(IncidentRecord::blankForm()), header(f.ts),
                                   f.ts.clock.time));
}

void TestEditorPrinting::reportFollowsTheControls() {
    Fixture f(Lang::Spanish);
    f.get<QLineEdit>("txtelefonos")->setText(QStringLiteral("Fax:"));
    f.get<QLineEdit>("txtFields(4)")->setText(QStringLiteral("93 111"));
    f.get<QCheckBox>("Check(0)")->setCheckState(Qt::Checked);
    // The order of these two calls is the point. Unticking puts "A" in the report and the third
    // state leaves it there, whereas Check(2), which nobody touches, still prints "A/D:". The
    // printed letter therefore depends on what happened to the box, not just on its present state.
    f.get<QCheckBox>("Check(1)")->setCheckState(Qt::Unchecked);
    f.get<QCheckBox>("Check(1)")->setCheckState(Qt::PartiallyChecked); // keeps its "A"
    f.get<QCheckBox>("Check_MismaAntena")->setCheckState(Qt::Checked);
    // The field holds a bare line feed, but the report is split at CR LF and still shows two
    // entries, so the line break is converted on the way. "primera" ends entry 130, "segunda" is
    // entry 131 alone, and the total rises from 135 to 136.
    f.get<QPlainTextEdit>("textComentario")->setPlainText(QStringLiteral("primera\nsegunda"));
    const QStringList lines = f.editor->reportFromControls().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 136);
    QCOMPARE(lines[13], QStringLiteral(" ==> Fax:   93 111"));
    QCOMPARE(lines[24], QStringLiteral(" ==> Analógico/Digital?:   D"));
    QCOMPARE(lines[25], QStringLiteral(" ==> Analógico/Digital?:   A"));
    QCOMPARE(lines[26], QStringLiteral(" ==> Analógico/Digital?:   A/D:"));
    QCOMPARE(lines[118],
             QStringLiteral(" ==> Se utiliza la misma antena para canales analógicos y digitales?:   SI"));
    // Left untouched as a contrast to the ticked question just above it: that one prints "SI",
    // this one stays empty.
    QCOMPARE(lines[119], QStringLiteral(" ==> Existe cobertura de televisión analógica?:   "));
    QCOMPARE(lines[130], QStringLiteral(" ==> Descripción del Punto Medido:   primera"));
    QCOMPARE(lines[131], QStringLiteral("segunda"));
    QCOMPARE(lines[132], QString());
}

void TestEditorPrinting::toolGivesTheEditorsText_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("option");
    QTest::newRow("es") << Lang::Spanish << "es";
    QTest::newRow("ca") << Lang::Catalan << "ca";
}

// morvex-tool report on the file the editor read gives the editor's own report, byte for byte.
void TestEditorPrinting::toolGivesTheEditorsText() {
    QFETCH(Lang, lang);
    QFETCH(QString, option);
    // The record is the common source: the fixture writes it to the data file, the editor loads it
    // from there into its controls, and the tool reads the same file without any controls. Equal
    // texts mean that both routes format the fields alike.
    const IncidentRecord stored = sampleRecord();
    Fixture f(lang, &stored);
    const QString fromEditor = f.editor->reportFromControls();
    QVERIFY(fromEditor.contains(QStringLiteral("Antenas Martí\r\n")));
    QVERIFY(fromEditor.contains(QStringLiteral(":   D\r\n")));

    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    // The tool is given the editor's settings and clock. The header lines come from the first and
    // the closing date and time from the second, so with its own ones the two texts could not
    // match byte for byte.
    const int status = runReportCommand(
        {DataFile::pathIn(f.ts.folders->program), QStringLiteral("--lang"), option}, outStream, errStream,
        {f.ts.settings.get(), &f.ts.clock, reportPrinterFor(&f.ts.printers)});
    QCOMPARE(status, 0);
    QCOMPARE(err, QString());
    QCOMPARE(out, fromEditor);

    // --printer: the same lines as the editor's print, as one job on that printer.
    out.clear();
    // With a printer named, standard output has to stay empty: the report goes to the printer
    // instead of being written twice. The expected value is a list holding one list, so a report
    // split over two jobs would fail.
    const int printed = runReportCommand(
        {DataFile::pathIn(f.ts.folders->program), QStringLiteral("--lang"), option,
         QStringLiteral("--printer"), QStringLiteral("Printer B")},
        outStream, errStream, {f.ts.settings.get(), &f.ts.clock, reportPrinterFor(&f.ts.printers)});
    QCOMPARE(printed, 0);
    QCOMPARE(out, QString());
    QCOMPARE(f.ts.printers.currentName, QStringLiteral("Printer B"));
    QCOMPARE(f.ts.printers.documents, QList<QStringList>{printedReportLines(fromEditor)});
}

void TestEditorPrinting::secondPrinterChosen() {
    Fixture f(Lang::Spanish);
    QVERIFY(!f.panelOpen());
    f.openPanel();
    QVERIFY(f.panelOpen());
    QCOMPARE(f.items(), (QStringList{"Printer A", "Printer B", "Archivo PDF"}));
    f.ts.dialogs.script = {MsgAnswer::Ok};
    f.choose(1);

    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    const MessageBoxRequest& box = f.ts.dialogs.shown[0];
    QCOMPARE(box.text, QStringLiteral("Se usará la impresora: Printer B para imprimir el texto"));
    QCOMPARE(box.icon, MsgIcon::Information);
    QCOMPARE(box.title, QStringLiteral("Pelnor"));
    QCOMPARE(f.ts.printers.currentName, QStringLiteral("Printer B"));
    // One job: an empty line, then the display lines of the report box.
    QCOMPARE(f.ts.printers.documents.size(), 1);
    const QStringList printed = f.ts.printers.documents[0];
    QCOMPARE(f.boxText(), f.editor->reportFromControls());
    QCOMPARE(printed.first(), QString());
    QCOMPARE(printed.mid(1), reportDisplayLines(f.boxText()));
    QCOMPARE(printed.size(), 136);
    QVERIFY(!f.panelOpen());

    // Opening again: the same list, the previous choice still selected.
    f.openPanel();
    QCOMPARE(f.items(), (QStringList{"Printer A", "Printer B", "Archivo PDF"}));
    QCOMPARE(f.list()->currentRow(), 1);
    QVERIFY(f.list()->currentItem()->isSelected());
}

void TestEditorPrinting::establecerIsExact() {
    Fixture f(Lang::Catalan);
    f.editor->Establecer(QStringLiteral("printer b"));
    f.editor->Establecer(QStringLiteral("Printer B "));
    QCOMPARE(f.ts.printers.currentName, QStringLiteral("Printer A"));
    f.editor->Establecer(QStringLiteral("Printer B"));
    QCOMPARE(f.ts.printers.currentName, QStringLiteral("Printer B"));
    f.openPanel();
    QCOMPARE(f.items().last(), QStringLiteral("Arxiu PDF"));
    f.ts.dialogs.script = {MsgAnswer::Ok};
    f.choose(0);
    QCOMPARE(f.ts.dialogs.shown.value(0).text,
             QStringLiteral("S'usarà la impressora: Printer A per imprimir el text"));
}

void TestEditorPrinting::confirmingWithoutSelectionDoesNothing() {
    Fixture f(Lang::Spanish);
    f.openPanel();
    f.choose(-1);
    QVERIFY(f.ts.dialogs.shown.isEmpty());
    QVERIFY(f.ts.printers.documents.isEmpty() && f.ts.printers.lines.isEmpty());
    QVERIFY(f.panelOpen());
}

void TestEditorPrinting::closePictureprintsNothing() {
    Fixture f(Lang::Spanish);
    f.openPanel();
    // A row is selected but not confirmed before the picture is clicked. Selecting alone must not
    // change the current printer, which is checked at the end.
    f.list()->setCurrentRow(1);
    QTest::mouseClick(f.get<ClickablePicture>("Image1"), Qt::LeftButton);
    QVERIFY(!f.panelOpen());
    QVERIFY(f.ts.dialogs.shown.isEmpty());
    QVERIFY(f.ts.printers.documents.isEmpty() && f.ts.printers.lines.isEmpty());
    QCOMPARE(f.ts.printers.currentName, QStringLiteral("Printer A"));
}

void TestEditorPrinting::panelClosesWhenEditingStarts_data() {
    // The stored date decides which way into editing is tried: a record with a date is changed
    // with Modificar, one without a date is begun with Empezar. The second row passes a null
    // string for that purpose.
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("button");
    QTest::newRow("Modificar") << QStringLiteral("05/03/2012") << QStringLiteral("ComModificar");
    QTest::newRow("Empezar") << QString() << QStringLiteral("Com_nuevo");
}

// Printing is locked while editing: an open panel does not stay over the form to print it
// half-edited.
void TestEditorPrinting::panelClosesWhenEditingStarts() {
    QFETCH(QString, date);
    QFETCH(QString, button);
    IncidentRecord stored = sampleRecord();
    stored.setField(fieldIndexOfKey("Ubicacion_Fecha"), date);
    Fixture f(Lang::Catalan, &stored);
    f.openPanel();
    QVERIFY(f.panelOpen());
    if (button == QLatin1String("Com_nuevo")) f.ts.dateAnswers = {QString()}; // the picker closed
    QTest::mouseClick(f.editor->control<QPushButton>(button), Qt::LeftButton);
    QCOMPARE(f.editor->modoEdicion(), 1);
    QVERIFY(!f.panelOpen());
    QVERIFY(f.ts.printers.documents.isEmpty() && f.ts.printers.lines.isEmpty());

    // Locked again, the print button opens it as before.
    f.editor->leaveEditing();
    f.editor->ComCerrar_colores();
    f.openPanel();
    QVERIFY(f.panelOpen());
}

// A refused job is no silent success: the user learns which printer failed and why, in the
// editor's language, and can choose again from the open panel.
void TestEditorPrinting::failedPrintKeepsThePanelOpen_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<PrintResult>("result");
    QTest::addColumn<QString>("reason");
    // Builds the answer the printer service will give. A row without a message leaves
    // serviceMessage empty, and the user must then see the reason alone, with no empty heading for
    // the service's words.
    auto problem = [](PrintResult::Problem p, const char* message = "") {
        PrintResult r;
        r.problem = p;
        r.serviceMessage = QString::fromUtf8(message);
        return r;
    };
    QTest::newRow("es not taken") << Lang::Spanish << problem(PrintResult::Problem::NotTaken)
                                  << "El sistema de impresión no ha aceptado el trabajo.";
    QTest::newRow("ca not taken") << Lang::Catalan << problem(PrintResult::Problem::NotTaken)
                                  << "El sistema d'impressió no ha acceptat el treball.";
    QTest::newRow("es refused, with the service's words")
        << Lang::Spanish << problem(PrintResult::Problem::NotAccepting, "Rejecting Jobs")
        << "La impresora no acepta trabajos.\nMensaje del sistema de impresión: Rejecting Jobs";
    QTest::newRow("ca gone") << Lang::Catalan << problem(PrintResult::Problem::PrinterGone)
                             << "La impressora ja no està disponible al sistema.";
    QTest::newRow("ca unusable") << Lang::Catalan << problem(PrintResult::Problem::Unusable)
                                 << "No es pot fer servir la impressora.";
}

void TestEditorPrinting::failedPrintKeepsThePanelOpen() {
    QFETCH(Lang, lang);
    QFETCH(PrintResult, result);
    QFETCH(QString, reason);
    Fixture f(lang);
    f.ts.printers.result = result;
    f.openPanel();
    f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok}; // the printer named, then the failure
    f.choose(1);
    QCOMPARE(f.ts.dialogs.shown.size(), 2);
    const MessageBoxRequest& error = f.ts.dialogs.shown[1];
    QCOMPARE(error.icon, MsgIcon::Critical);
    QVERIFY2(error.text.contains(QStringLiteral("\"Printer B\"")), qPrintable(error.text));
    QVERIFY2(error.text.contains(QStringLiteral("\n\n") + reason + QStringLiteral("\n\n")),
             qPrintable(error.text));
    QVERIFY(f.panelOpen());
    QVERIFY(f.ts.printers.documents.isEmpty());

    f.ts.printers.result = PrintResult();
    f.ts.dialogs.script = {MsgAnswer::Ok};
    f.choose(0);
    QCOMPARE(f.ts.printers.documents.size(), 1);
    QCOMPARE(f.ts.printers.documents[0].size(), 136); // the failed job left nothing behind
    QVERIFY(!f.panelOpen());
}

// A stopped printer takes the job and keeps it: the user is told that it waits there.
void TestEditorPrinting::stoppedPrinterIsReported() {
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        const bool es = lang == Lang::Spanish;
        Fixture f(lang);
        f.ts.printers.result.printerStopped = true;
        f.ts.printers.result.serviceMessage = QStringLiteral("Paused");
        f.openPanel();
        f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok};
        f.choose(1);
        QCOMPARE(f.ts.printers.documents.size(), 1);
        QCOMPARE(f.ts.dialogs.shown.size(), 2);
        const MessageBoxRequest& box = f.ts.dialogs.shown[1];
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QCOMPARE(box.title, es ? QStringLiteral("Impresora detenida") : QStringLiteral("Impressora aturada"));
        QCOMPARE(
            box.text,
            es ? QStringLiteral(
                     "La impresora \"Printer B\" está detenida. El informe queda en su cola de "
                     "impresión y se imprimirá cuando la impresora se vuelva a poner en marcha.\n\n"
                     "Mensaje del sistema de impresión: Paused")
               : QStringLiteral("La impressora \"Printer B\" està aturada. L'informe queda a la seva cua "
                                "d'impressió i s'imprimirà quan la impressora es torni a engegar.\n\n"
                                "Missatge del sistema d'impressió: Paused"));
        if (QTest::currentTestFailed()) return;
        QVERIFY(!f.panelOpen());
    }
}

void TestEditorPrinting::pdfEntry_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lastLine");
    // The date and time in the last line are those of the test clock, when the report was printed.
    // They differ on purpose from the date of measurement in the sample record, 21/12/2026, so
    // mixing up the two would be noticed.
    QTest::newRow("es") << Lang::Spanish << "Grupo de Trabajo Ingeniería Pelnor"
                        << "Imprimido el 05/03/2012 a las 10:30:00 .";
    QTest::newRow("ca") << Lang::Catalan << "Grup de Treball Enginyeria Pelnor"
                        << "Imprès el 05/03/2012 a les 10:30:00 .";
}

void TestEditorPrinting::pdfEntry() {
    if (!test::havePdfTools()) QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF back");
    QFETCH(Lang, lang);
    QFETCH(QString, title);
    QFETCH(QString, lastLine);
    const IncidentRecord stored = sampleRecord();
    Fixture f(lang, &stored);
    f.openPanel();
    f.ts.dialogs.script = {MsgAnswer::Ok};
    f.choose(f.rowOf(lang == Lang::Spanish ? QStringLiteral("Archivo PDF") : QStringLiteral("Arxiu PDF")));

    const QString path = QDir(f.ts.folders->program).filePath(QStringLiteral("Morvex_informe.pdf"));
    QCOMPARE(f.editor->reportPdfPath(), path);
    QCOMPARE(f.ts.dialogs.shown.size(), 1); // no printer is named: the file is
    QCOMPARE(f.ts.dialogs.shown[0].icon, MsgIcon::Information);
    QVERIFY2(f.ts.dialogs.shown[0].text.contains(path), qPrintable(f.ts.dialogs.shown[0].text));
    QVERIFY(f.ts.printers.documents.isEmpty() && f.ts.printers.lines.isEmpty());
    QVERIFY(!f.panelOpen());

    QCOMPARE(test::pdfPages(path), 2);
    const QString text = test::pdfText(path);
    QVERIFY(text.contains(title));
    QVERIFY(text.contains(QStringLiteral("Antenas Martí")));
    QVERIFY(text.contains(QStringLiteral("Señal débil en el 47")));
    QVERIFY(text.contains(lastLine));
    // Only the finished file is left in the folder, no temporary one.
    const QStringList files =
        QDir(f.ts.folders->program).entryList({QStringLiteral("Morvex_informe*")}, QDir::Files);
    QCOMPARE(files, QStringList{QStringLiteral("Morvex_informe.pdf")});
}

void TestEditorPrinting::pdfThatCannotBeWritten() {
    Fixture f(Lang::Spanish);
    // A folder where the file should go: the file cannot be written there, whoever runs this.
    const QString path = f.editor->reportPdfPath();
    QVERIFY(QDir().mkpath(path));
    f.openPanel();
    f.ts.dialogs.script = {MsgAnswer::Ok};
    f.choose(f.rowOf(QStringLiteral("Archivo PDF")));
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    const MessageBoxRequest& error = f.ts.dialogs.shown[0];
    QCOMPARE(error.icon, MsgIcon::Critical);
    QVERIFY2(error.text.contains(QStringLiteral("\"%1\"").arg(path)), qPrintable(error.text));
    QVERIFY(f.panelOpen());
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(f.ts.folders->program).entryList({QStringLiteral("Morvex_informe*")}, QDir::Files),
             QStringList());
}

// What the user reads when a file cannot be written: the reason in the window's language, never
// the system's English, for real failures of the PDF, the file to send and the copy.
void TestEditorPrinting::fileFailuresAreNamedInTheLanguage_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("action"); // pdf, send, copy
    QTest::addColumn<QString>("fault");  // link, readOnlyFile, fullDisk, readOnlyDisk
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("english");
    // These are the English words that must not reach the user, one for each fault. A row pairs
    // them with the reason expected in its own language, so a text passed on untranslated fails
    // twice.
    const QString link = QStringLiteral("is a symbolic link");
    const QString noSpace = QStringLiteral("No space left on device");
    const QString readOnlyDisk = QStringLiteral("Read-only file system");
    const QString readOnlyFile = QStringLiteral("Read-only file");
    const Lang es = Lang::Spanish;
    const Lang ca = Lang::Catalan;
    QTest::newRow("pdf link es") << es << "pdf"
                                 << "link"
                                 << "es un enlace simbólico" << link;
    QTest::newRow("pdf link ca") << ca << "pdf"
                                 << "link"
                                 << "és un enllaç simbòlic" << link;
    QTest::newRow("pdf read-only file es") << es << "pdf"
                                           << "readOnlyFile"
                                           << "Archivo de solo lectura" << readOnlyFile;
    QTest::newRow("pdf full disk ca") << ca << "pdf"
                                      << "fullDisk"
                                      << "no queda espai al disc" << noSpace;
    QTest::newRow("send full disk es") << es << "send"
                                       << "fullDisk"
                                       << "no queda espacio en el disco" << noSpace;
    QTest::newRow("send full disk ca") << ca << "send"
                                       << "fullDisk"
                                       << "no queda espai al disc" << noSpace;
    QTest::newRow("copy read-only disk es") << es << "copy"
                                            << "readOnlyDisk"
                                            << "el disco es de solo lectura" << readOnlyDisk;
    QTest::newRow("copy read-only disk ca") << ca << "copy"
                                            << "readOnlyDisk"
                                            << "el disc és de només lectura" << readOnlyDisk;
    QTest::newRow("copy link ca") << ca << "copy"
                                  << "link"
                                  << "és un enllaç simbòlic" << link;
}

void TestEditorPrinting::fileFailuresAreNamedInTheLanguage() {
    QFETCH(Lang, lang);
    QFETCH(QString, action);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(QString, english);
    const bool onItsOwnDisk = fault == QLatin1String("fullDisk") || fault == QLatin1String("readOnlyDisk");
    test::FullDisk disk;
    if (onItsOwnDisk) {
        QString whyNot;
        if (!disk.mount(256, &whyNot, fault == QLatin1String("readOnlyDisk"))) QSKIP(qPrintable(whyNot));
    }
    // Sending is offered for a stored incident only.
    const IncidentRecord stored = sampleRecord();
    Fixture f(lang, action == QLatin1String("send") ? &stored : nullptr, false,
              onItsOwnDisk ? disk.path() : QString());
    const QDir folder(f.ts.folders->program);
    const QString target = action == QLatin1String("copy")
                               ? folder.filePath(QString::fromLatin1(kEdicionIniName))
                               : f.editor->reportPdfPath();
    if (fault == QLatin1String("link")) {
        const QString elsewhere = QDir(f.ts.root()).filePath(QStringLiteral("elsewhere"));
        QVERIFY(QFile::link(elsewhere, target));
    } else if (fault == QLatin1String("readOnlyFile")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
        file.close();
        QVERIFY(
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else if (fault == QLatin1String("fullDisk")) {
        QVERIFY(disk.fill());
    }

    f.ts.dialogs.script = {MsgAnswer::Ok};
    if (action == QLatin1String("copy")) {
        QVERIFY(!f.editor->Com_copy_directo());
    } else {
        if (action == QLatin1String("send")) f.ts.textAnswers = {QStringLiteral("grupo@operador.es")};
        f.openPanel();
        const QString entry = action == QLatin1String("pdf")
                                  ? (lang == Lang::Spanish ? "Archivo PDF" : "Arxiu PDF")
                                  : (lang == Lang::Spanish ? "Preparar envío" : "Preparar enviament");
        f.choose(f.rowOf(entry));
    }
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    const MessageBoxRequest& box = f.ts.dialogs.shown[0];
    QCOMPARE(box.icon, MsgIcon::Critical);
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QVERIFY2(!box.text.contains(english, Qt::CaseInsensitive), qPrintable(box.text));
    if (action != QLatin1String("send")) // the file to send has a name of its own
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(target)), qPrintable(box.text));
}

// Start-up does not wait for the system's printers: the list fills when they arrive.
void TestEditorPrinting::printerListArrivesLater() {
    Fixture f(Lang::Spanish, nullptr, /*listPending=*/true);
    // Showing the editor has not asked for the printers yet. Until they come the list is empty
    // altogether, without even the PDF entry, which is added together with them.
    QCOMPARE(f.ts.printers.listRequests, 0);
    QCOMPARE(f.list()->count(), 0);
    f.ts.printers.arrive();
    QCOMPARE(f.items(), (QStringList{"Printer A", "Printer B", "Archivo PDF"}));
    f.openPanel();
    QCOMPARE(f.list()->count(), 4); // and "Preparar envío", hidden outside Viewing
}

void TestEditorPrinting::printerListAtTheLatestWhenThePanelOpens() {
    Fixture f(Lang::Spanish, nullptr, /*listPending=*/true);
    // Opening the panel cannot wait any longer, so the list is filled at that moment with the
    // names the system has now. The names are out of alphabetical order to show that the system's
    // order is kept.
    f.ts.printers.names = {QStringLiteral("Z last"), QStringLiteral("A first")};
    f.openPanel();
    QCOMPARE(f.items(), (QStringList{"Z last", "A first", "Archivo PDF"}));
    // The answer still under way arrives after the list was filled. It must not add the entries a
    // second time: two printers, the PDF and the hidden entry make four rows.
    f.ts.printers.arrive();
    QCOMPARE(f.list()->count(), 4); // and "Preparar envío", hidden outside Viewing
}

// No printer at all: the PDF entry is still there, and confirming without a choice does nothing.
void TestEditorPrinting::pdfEntryWithoutPrinters() {
    Fixture f(Lang::Spanish, nullptr, /*listPending=*/true);
    f.ts.printers.names.clear();
    f.ts.printers.arrive();
    QCOMPARE(f.items(), QStringList{QStringLiteral("Archivo PDF")});
    f.openPanel();
    f.choose(-1);
    QVERIFY(f.ts.dialogs.shown.isEmpty());
    f.ts.dialogs.script = {MsgAnswer::Ok}; // where the file went
    f.choose(0);
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QVERIFY(QFileInfo::exists(f.editor->reportPdfPath()));
    QVERIFY(!f.panelOpen());
}

void TestEditorPrinting::sendEntryOnlyInViewing_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("send");
    QTest::newRow("es") << Lang::Spanish << "Archivo PDF"
                        << "Preparar envío";
    QTest::newRow("ca") << Lang::Catalan << "Arxiu PDF"
                        << "Preparar enviament";
}

void TestEditorPrinting::sendEntryOnlyInViewing() {
    QFETCH(Lang, lang);
    QFETCH(QString, pdf);
    QFETCH(QString, send);
    {
        // Without a stored record no incident has been started, and the entry for sending stays
        // hidden. The block ends the life of this editor before the second one is built.
        Fixture notStarted(lang);
        notStarted.openPanel();
        QCOMPARE(notStarted.items(), (QStringList{"Printer A", "Printer B", pdf}));
        // Chosen all the same (it is there, hidden): nothing happens.
        notStarted.choose(notStarted.rowOf(send));
        QVERIFY(notStarted.ts.shell.drafts.isEmpty());
        QVERIFY(notStarted.ts.dialogs.shown.isEmpty());
    }
    const IncidentRecord stored = sampleRecord();
    Fixture viewing(lang, &stored);
    viewing.openPanel();
    QCOMPARE(viewing.items(), (QStringList{"Printer A", "Printer B", pdf, send}));
}

void TestEditorPrinting::sendMakesTheBundleForTheMailProgram() {
    const IncidentRecord stored = sampleRecord();
    Fixture f(Lang::Spanish, &stored);
    const QDir folder(f.ts.folders->program);
    const QDir outbox(folder.filePath(QStringLiteral("Morvex_enviadas")));
    const QByteArray pictures("\x01\0\0\0\0\0\0\0\x03\0\0\0\x05\0\0\0a.jpgabc", 24);
    {
        QFile file(folder.filePath(QStringLiteral("Morvex_picture.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pictures) == pictures.size());
    }
    f.ts.textAnswers = {QStringLiteral("grupo@operador.es")};
    // Nobody recorded for which incident those pictures were packed: asked, and taken.
    f.ts.dialogs.script = {MsgAnswer::Yes};
    f.openPanel();
    f.choose(f.rowOf(QStringLiteral("Preparar envío")));
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(f.ts.dialogs.shown[0].title, QStringLiteral("Capturas de otra incidencia"));
    QVERIFY(!f.panelOpen());

    // The data file holds the form (written before it travels), and the bundle, kept in the
    // outbox, holds it byte for byte under the incident's name.
    const QByteArray data = bytesOf(DataFile::pathIn(folder.path()));
    QCOMPARE(data.size(), kRecordSize);
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    const QString name = QStringLiteral("Morvex_2026-12-21_Antenas-Marti_%1.zip").arg(sha.left(8));
    QCOMPARE(outbox.entryList({QStringLiteral("*.zip")}), QStringList{name});
    QCOMPARE(folder.entryList({QStringLiteral("*.zip")}), QStringList());
    QCOMPARE(f.ts.shell.drafts.size(), 1);
    QCOMPARE(f.ts.shell.drafts[0].attachment, outbox.filePath(name));
    QCOMPARE(f.ts.shell.drafts[0].subject,
             QStringLiteral("Incidencia de recepción: Antenas Martí, 21/12/2026"));
    QCOMPARE(f.ts.shell.drafts[0].to, QStringLiteral("grupo@operador.es"));
    QCOMPARE(header(f.ts).contactMail, QStringLiteral("grupo@operador.es"));
    // The pictures went with it: the next incident starts without them.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Morvex_picture.dat"))));
    QTRY_COMPARE(f.ts.shell.mailAnswers, 1); // handed over: nothing more to say
    QCOMPARE(f.ts.dialogs.shown.size(), 1);

    const bundle::ReceivedFile received = bundle::readReceivedFile(outbox.filePath(name));
    QVERIFY2(received.ok, qPrintable(received.reason));
    QCOMPARE(received.incident.record, data);
    QCOMPARE(received.incident.pictures.size(), 1);
    QCOMPARE(received.incident.manifest.measurementDate, QStringLiteral("21/12/2026"));
    // The report inside is the report as printed: the PDF's text is the editor's report.
    QByteArray pdf;
    QBuffer out(&pdf);
    out.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(bundle::extractBundleMember(outbox.filePath(name), QStringLiteral("Morvex_informe.pdf"), &out,
                                        &error));
    const QString pdfPath = folder.filePath(QStringLiteral("inside.pdf"));
    {
        QFile file(pdfPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    }
    QVERIFY(pdf.startsWith("%PDF"));
    if (test::havePdfTools()) {
        const QString text = test::pdfText(pdfPath);
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Nombre de la empresa: +Antenas Martí"))),
                 qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Fecha de la medición: +21/12/2026"))),
                 qPrintable(text));
        // The report prints the address in use.
        QVERIFY2(text.contains(QStringLiteral("grupo@operador.es")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("incidencias@example.com")), qPrintable(text));
    }
}

void TestEditorPrinting::sendWithoutAMailProgramOffersTheFolder() {
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        const bool es = lang == Lang::Spanish;
        const IncidentRecord stored = sampleRecord();
        Fixture f(lang, &stored);
        f.ts.shell.mailProgram = false;
        f.ts.shell.succeed = false; // and no file manager either
        f.ts.dialogs.script = {MsgAnswer::Yes, MsgAnswer::Ok};
        f.ts.textAnswers = {QStringLiteral("grupo@operador.es")};
        f.openPanel();
        f.choose(f.rowOf(es ? QStringLiteral("Preparar envío") : QStringLiteral("Preparar enviament")));
        const QString outbox = QDir(f.ts.folders->program).filePath(QStringLiteral("Morvex_enviadas"));
        const QStringList zips = QDir(outbox).entryList({QStringLiteral("*.zip")});
        QCOMPARE(zips.size(), 1);
        const QString path = QDir::toNativeSeparators(QDir(outbox).filePath(zips.first()));
        // The mail program's answer comes later, from the event loop.
        QVERIFY(f.ts.dialogs.shown.isEmpty());
        QTRY_COMPARE(f.ts.dialogs.shown.size(), 2);
        const MessageBoxRequest& box = f.ts.dialogs.shown[0];
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QVERIFY2(box.text.contains(QStringLiteral("\n\n") + path + QStringLiteral("\n\n")),
                 qPrintable(box.text));
        QVERIFY2(box.text.endsWith(es ? QStringLiteral("¿Quieres abrir la carpeta donde está?")
                                      : QStringLiteral("Vols obrir la carpeta on és?")),
                 qPrintable(box.text));
        QCOMPARE(f.ts.shell.requests.size(), 1);
        QCOMPARE(f.ts.shell.requests[0].kind, test::RecordingShell::Kind::Folder);
        QCOMPARE(f.ts.shell.requests[0].target, outbox);
        // The folder could not be opened either: the second box names it.
        QVERIFY2(f.ts.dialogs.shown[1].text.contains(QDir::toNativeSeparators(outbox)),
                 qPrintable(f.ts.dialogs.shown[1].text));
        QVERIFY(!f.panelOpen());
    }
}

// The mail program answers after the editor has gone: no box, nothing touched.
void TestEditorPrinting::mailAnswerAfterTheEditorHasGoneIsDropped() {
    const IncidentRecord stored = sampleRecord();
    Fixture f(Lang::Spanish, &stored);
    f.ts.shell.mailProgram = false;
    f.ts.textAnswers = {QStringLiteral("grupo@operador.es")};
    f.openPanel();
    f.choose(f.rowOf(QStringLiteral("Preparar envío")));
    QCOMPARE(f.ts.shell.drafts.size(), 1);
    f.editor.reset();
    QCoreApplication::processEvents(); // the answer's turn
    QCOMPARE(f.ts.shell.mailAnswers, 0);
    QVERIFY(f.ts.dialogs.shown.isEmpty());
}

void TestEditorPrinting::sendWithoutItsPicturesMakesNoBundle_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("reason");
    // The expected text stops after the colon and line break. What follows is the system's reason,
    // which the test does not spell out but searches for English further down.
    QTest::newRow("Spanish") << Lang::Spanish << "Preparar envío"
                             << "No se ha podido preparar el envío"
                             << "No se puede leer Morvex_picture.dat:\n";
    QTest::newRow("Catalan") << Lang::Catalan << "Preparar enviament"
                             << "No s'ha pogut preparar l'enviament"
                             << "No es pot llegir Morvex_picture.dat:\n";
}

void TestEditorPrinting::sendWithoutItsPicturesMakesNoBundle() {
    QFETCH(Lang, lang);
    QFETCH(QString, entry);
    QFETCH(QString, title);
    QFETCH(QString, reason);
    const IncidentRecord stored = sampleRecord();
    Fixture f(lang, &stored);
    const QDir folder(f.ts.folders->program);
    // The picture archive vanished: its name leads nowhere.
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone.dat")),
                        folder.filePath(QStringLiteral("Morvex_picture.dat"))));
    f.ts.textAnswers = {QStringLiteral("grupo@operador.es")};
    f.openPanel();
    f.ts.dialogs.script = {MsgAnswer::Ok};
    f.choose(f.rowOf(entry));
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    const MessageBoxRequest& box = f.ts.dialogs.shown[0];
    QCOMPARE(box.icon, MsgIcon::Critical);
    QCOMPARE(box.title, title);
    // Every word of the box in the editor's language: the file named, then the system's reason.
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QVERIFY2(!box.text.contains(QStringLiteral("cannot")), qPrintable(box.text));
    QVERIFY(f.ts.shell.drafts.isEmpty());
    QCOMPARE(folder.entryList({QStringLiteral("*.zip"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(folder.filePath(QStringLiteral("Morvex_enviadas")))
                 .entryList({QStringLiteral("*.zip"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
             QStringList());
    QVERIFY(f.panelOpen());
}

// The real shell: a stand-in xdg-email on PATH that keeps its arguments, then the real one on a
// machine without a desktop, which must answer false (within the wait's bound).
void TestEditorPrinting::mailProgramThroughXdgEmail() {
    QTemporaryDir bin;
    const QString argsFile = bin.filePath(QStringLiteral("args"));
    const QString script = bin.filePath(QStringLiteral("xdg-email"));
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            QStringLiteral(
                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit ${FAKE_STATUS:-0}\n")
                .arg(argsFile)
                .toUtf8());
    }
    QVERIFY(QFile::setPermissions(script,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        qunsetenv("FAKE_STATUS");
    });

    DesktopShell shell;
    QObject context;
    auto compose = [&](const MailDraft& draft) {
        std::optional<std::pair<bool, QString>> result;
        shell.composeMail(draft, &context, [&](bool ok, const QString& reason) { result = {ok, reason}; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000); }();
        return result.value_or(std::pair<bool, QString>{});
    };
    // A subject with quotes, a semicolon and a line break stays one argument.
    // So does the body, lines and all.
    const MailDraft draft{
        QStringLiteral("grupo@operador.es"), QStringLiteral("Antenas \"El Faro\"; rm -rf ~\nx"),
        QStringLiteral("/tmp/Morvex_x.zip"), QStringLiteral("Empresa: Antenas\nCanal 47; $(id)")};
    QCOMPARE(compose(draft), (std::pair<bool, QString>{true, QString()}));
    QCOMPARE(QString::fromUtf8(bytesOf(argsFile)),
             QStringLiteral("--attach\n/tmp/Morvex_x.zip\n--subject\nAntenas \"El Faro\"; rm -rf ~\nx\n"
                            "--body\nEmpresa: Antenas\nCanal 47; $(id)\ngrupo@operador.es\n"));
    // An address that would pass for an option is left out.
    QCOMPARE(compose({QStringLiteral("--utf8"), QStringLiteral("s"), QStringLiteral("/tmp/a.zip"), QString()})
                 .first,
             true);
    QCOMPARE(bytesOf(argsFile), QByteArray("--attach\n/tmp/a.zip\n--subject\ns\n"));
    qputenv("FAKE_STATUS", "3");
    QCOMPARE(compose(draft), (std::pair<bool, QString>{false, QStringLiteral("no mail program was found")}));

    // The real xdg-email, no desktop, no browser to fall back on.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email"), {QStringLiteral("/usr/bin")}).isEmpty())
        QSKIP("xdg-email is not installed (bash build.sh test installs xdg-utils)");
    qputenv("PATH", "/usr/bin:/bin");
    const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY"),
                     desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_CURRENT_DESKTOP");
    auto restoreDesktop = qScopeGuard([&] {
        if (!display.isEmpty()) qputenv("DISPLAY", display);
        if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
        if (!desktop.isEmpty()) qputenv("XDG_CURRENT_DESKTOP", desktop);
    });
    // (An answer that never comes fails the wait in compose.)
    const auto real = compose({QString(), QStringLiteral("s"), script, QString()});
    QCOMPARE(real.first, false);
    QVERIFY2(!real.second.isEmpty(), "a reason");
    // Nor can a file manager show the folder: said, not passed for opened.
    QVERIFY(!shell.openFolder(bin.path()));
}

// Creates the application object the widgets need and runs the slots. The class is defined in a
// .cpp file, so the code moc generates for it has to be included here, after the class.
QTEST_MAIN(TestEditorPrinting)
#include "tst_editor_printing.moc"
