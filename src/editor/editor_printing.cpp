// The report of what the form shows, and the printer panel (print_panel.h) it goes to.

#include "editor/incident_editor.h"

#include "editor/editor_controls.h"
#include "editor/incident_sending.h"
#include "editor/print_panel.h"
#include "editor/record_binding.h"
#include "report/report_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace morvex {

namespace {

// What the report reads from the editor: captions of labels and check boxes, the text of the
// text and combo boxes.
class EditorReportValues final : public ReportValues {
public:
    explicit EditorReportValues(const IncidentEditor& editor) : m_editor(editor) {}
    QString shown(const QString& name) const override {
        const QWidget* w = m_editor.control(name);
        if (auto* check = qobject_cast<const QCheckBox*>(w)) return check->text();
        return w ? controlValue(w) : QString();
    }

private:
    const IncidentEditor& m_editor;
};

} // namespace

void IncidentEditor::connectPrinting() {
    PrintPanel::Controls controls;
    controls.panel = control(QStringLiteral("Fram_imprime"));
    controls.list = control<QListWidget>(QStringLiteral("List_imp"));
    controls.open = control<QAbstractButton>(QStringLiteral("Com_imp"));
    controls.choose = control<QAbstractButton>(QStringLiteral("Com_elige_imp"));
    controls.close = control<ClickablePicture>(QStringLiteral("Image1"));
    controls.reportBox = control<QPlainTextEdit>(QStringLiteral("txtImprimir"));
    PrintPanel::Form form;
    form.report = [this] { return reportFromControls(); };
    // The incident is sent only as saved: in Viewing, with its date.
    form.sendable = [this] { return mode() == EditorMode::Viewing; };
    form.send = [this] { return !prepareSending().isEmpty(); };
    form.focusAway = [this] { focusToAnular(); };
    m_printPanel = new PrintPanel(m_lang, m_services, controls, std::move(form), this);
}

void IncidentEditor::Obtener_Impresoras() {
    m_printPanel->listPrinters();
}

void IncidentEditor::Establecer(const QString& Nombre_Impresora) {
    m_printPanel->selectPrinter(Nombre_Impresora);
}

QString IncidentEditor::reportFromControls() const {
    return composeReport(m_lang, EditorReportValues(*this), reportHeaderFrom(*m_services.settings),
                         m_services.clock->now());
}

void IncidentEditor::Componer_Informe() {
    m_printPanel->composeAndPrint();
}

QString IncidentEditor::reportPdfPath() const {
    return m_printPanel->pdfPath();
}

void IncidentEditor::Imprimir_Texto(QPlainTextEdit* box) {
    m_printPanel->print(box);
}

void IncidentEditor::Com_imp_Click() {
    m_printPanel->open();
}

void IncidentEditor::Com_elige_imp_Click() {
    m_printPanel->choose();
}

QString IncidentEditor::prepareSending() {
    return m_sending->prepare();
}

void IncidentEditor::Image1_Click() {
    m_printPanel->close();
}

} // namespace morvex
