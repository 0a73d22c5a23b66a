// The printer panel, the report the editor builds and what reaches the printer or the PDF file.

#include "editor/editor_controls.h"
#include "editor/incident_editor.h"
#include "editor/record_binding.h"
#include "pdf_probe.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "report/report_command.h"
#include "report/report_output.h"
#include "report/report_printing.h"
#include "report/report_text.h"
#include "test_services.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace morvex;

namespace {

struct Fixture {
    explicit Fixture(Lang lang, const IncidentRecord* stored = nullptr, bool listPending = false) {
        ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                           QStringLiteral("NumTimes"), QStringLiteral("3"));
        if (stored) {
            QFile file(DataFile::pathIn(ts.folders->program));
            if (!file.open(QIODevice::WriteOnly) || file.write(stored->bytes()) != kRecordSize)
                qFatal("cannot write the data file");
        }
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
    bool panelOpen() const { return !panel()->isHidden(); }
    void openPanel() const { QTest::mouseClick(get<QPushButton>("Com_imp"), Qt::LeftButton); }
    void choose(int row) const {
        if (row >= 0) list()->setCurrentRow(row);
        QTest::mouseClick(get<QPushButton>("Com_elige_imp"), Qt::LeftButton);
    }
    QStringList items() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    QString boxText() const { return controlValue(get("txtImprimir")); }

    test::TestServices ts;
    std::unique_ptr<IncidentEditor> editor;
};

ReportHeader header(const test::TestServices& ts) {
    return reportHeaderFrom(*ts.settings);
}

// A record with something in every kind of field, the three check states among them.
IncidentRecord sampleRecord() {
    IncidentRecord r = IncidentRecord::blankForm();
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
    void printerListArrivesLater();
    void printerListAtTheLatestWhenThePanelOpens();
    void pdfEntryWithoutPrinters();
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
    QCOMPARE(lines.size(), 135);
    for (int n = 25; n <= 34; ++n)
        QVERIFY2(lines[n - 1].endsWith(QStringLiteral(":   A/D:")), qPrintable(lines[n - 1]));
    QCOMPARE(lines[13], QStringLiteral(" ==>    "));
    QVERIFY(lines[118].endsWith(QStringLiteral("?:   ")));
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
    f.get<QCheckBox>("Check(1)")->setCheckState(Qt::Unchecked);
    f.get<QCheckBox>("Check(1)")->setCheckState(Qt::PartiallyChecked); // keeps its "A"
    f.get<QCheckBox>("Check_MismaAntena")->setCheckState(Qt::Checked);
    f.get<QPlainTextEdit>("textComentario")->setPlainText(QStringLiteral("primera\nsegunda"));
    const QStringList lines = f.editor->reportFromControls().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 136);
    QCOMPARE(lines[13], QStringLiteral(" ==> Fax:   93 111"));
    QCOMPARE(lines[24], QStringLiteral(" ==> Analógico/Digital?:   D"));
    QCOMPARE(lines[25], QStringLiteral(" ==> Analógico/Digital?:   A"));
    QCOMPARE(lines[26], QStringLiteral(" ==> Analógico/Digital?:   A/D:"));
    QCOMPARE(lines[118],
             QStringLiteral(" ==> Se utiliza la misma antena para canales analógicos y digitales?:   SI"));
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
    const IncidentRecord stored = sampleRecord();
    Fixture f(lang, &stored);
    const QString fromEditor = f.editor->reportFromControls();
    QVERIFY(fromEditor.contains(QStringLiteral("Antenas Martí\r\n")));
    QVERIFY(fromEditor.contains(QStringLiteral(":   D\r\n")));

    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int status = runReportCommand(
        {DataFile::pathIn(f.ts.folders->program), QStringLiteral("--lang"), option}, outStream, errStream,
        {f.ts.settings.get(), &f.ts.clock, reportPrinterFor(&f.ts.printers)});
    QCOMPARE(status, 0);
    QCOMPARE(err, QString());
    QCOMPARE(out, fromEditor);

    // --printer: the same lines as the editor's print, as one job on that printer.
    out.clear();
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
    f.list()->setCurrentRow(1);
    QTest::mouseClick(f.get<ClickablePicture>("Image1"), Qt::LeftButton);
    QVERIFY(!f.panelOpen());
    QVERIFY(f.ts.dialogs.shown.isEmpty());
    QVERIFY(f.ts.printers.documents.isEmpty() && f.ts.printers.lines.isEmpty());
    QCOMPARE(f.ts.printers.currentName, QStringLiteral("Printer A"));
}

void TestEditorPrinting::panelClosesWhenEditingStarts_data() {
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
    f.choose(f.list()->count() - 1);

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
    f.choose(f.list()->count() - 1);
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    const MessageBoxRequest& error = f.ts.dialogs.shown[0];
    QCOMPARE(error.icon, MsgIcon::Critical);
    QVERIFY2(error.text.contains(QStringLiteral("\"%1\"").arg(path)), qPrintable(error.text));
    QVERIFY(f.panelOpen());
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(f.ts.folders->program).entryList({QStringLiteral("Morvex_informe*")}, QDir::Files),
             QStringList());
}

// Start-up does not wait for the system's printers: the list fills when they arrive.
void TestEditorPrinting::printerListArrivesLater() {
    Fixture f(Lang::Spanish, nullptr, /*listPending=*/true);
    QCOMPARE(f.ts.printers.listRequests, 0);
    QCOMPARE(f.list()->count(), 0);
    f.ts.printers.arrive();
    QCOMPARE(f.items(), (QStringList{"Printer A", "Printer B", "Archivo PDF"}));
    f.openPanel();
    QCOMPARE(f.list()->count(), 3);
}

void TestEditorPrinting::printerListAtTheLatestWhenThePanelOpens() {
    Fixture f(Lang::Spanish, nullptr, /*listPending=*/true);
    f.ts.printers.names = {QStringLiteral("Z last"), QStringLiteral("A first")};
    f.openPanel();
    QCOMPARE(f.items(), (QStringList{"Z last", "A first", "Archivo PDF"}));
    f.ts.printers.arrive();
    QCOMPARE(f.list()->count(), 3);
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
    f.choose(0);
    QVERIFY(QFileInfo::exists(f.editor->reportPdfPath()));
    QVERIFY(!f.panelOpen());
}

QTEST_MAIN(TestEditorPrinting)
#include "tst_editor_printing.moc"
