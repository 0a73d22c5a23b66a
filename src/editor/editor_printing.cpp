// The printer panel Fram_imprime and the printed report.

#include "editor/incident_editor.h"

#include "editor/editor_controls.h"
#include "editor/incident_sending.h"
#include "editor/record_binding.h"
#include "lang/file_reasons.h"
#include "lang/report_texts.h"
#include "pictures/picture_archive.h"
#include "platform/line_pages.h"
#include "report/report_printing.h"
#include "report/report_text.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace morvex {

namespace rt = texts::report;

namespace {

// The list lines that write the PDF file and prepare the bundle instead of printing.
constexpr int kPdfEntryRole = Qt::UserRole + 1;
constexpr int kSendEntryRole = Qt::UserRole + 2;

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
    if (auto* open = control<QPushButton>(QStringLiteral("Com_imp"))) {
        connect(open, &QPushButton::clicked, this, &IncidentEditor::Com_imp_Click);
        // The panel belongs to the print button: locked while the form is edited, it closes.
        if (QWidget* panel = control(QStringLiteral("Fram_imprime")))
            new EventHook(open, [open, panel = QPointer<QWidget>(panel)](QEvent* e) {
                if (e->type() == QEvent::EnabledChange && !open->isEnabled() && panel) panel->hide();
                return false;
            });
    }
    if (auto* choose = control<QPushButton>(QStringLiteral("Com_elige_imp")))
        connect(choose, &QPushButton::clicked, this, &IncidentEditor::Com_elige_imp_Click);
    if (auto* close = control<ClickablePicture>(QStringLiteral("Image1")))
        connect(close, &ClickablePicture::clicked, this, &IncidentEditor::Image1_Click);
}

void IncidentEditor::Obtener_Impresoras() {
    Printers& printers = *m_services.printers;
    if (printers.deviceNamesReady())
        fillPrinterList();
    else
        printers.whenDeviceNamesReady(this, [this] { fillPrinterList(); });
}

void IncidentEditor::fillPrinterList() {
    if (m_printersListed) return;
    m_printersListed = true;
    auto* list = control<QListWidget>(QStringLiteral("List_imp"));
    const QStringList names = m_services.printers->deviceNames();
    for (int i = 0; i <= int(names.size()) - 1; ++i)
        list->addItem(names[i]);
    // Installers without a printer at hand can still have the pages, as a PDF file.
    auto* pdf = new QListWidgetItem(rt::pdfEntry.in(m_lang), list);
    pdf->setData(kPdfEntryRole, true);
    auto* send = new QListWidgetItem(rt::sendEntry.in(m_lang), list);
    send->setData(kSendEntryRole, true);
    send->setHidden(true); // until the panel opens in Viewing
}

void IncidentEditor::Establecer(const QString& Nombre_Impresora) {
    for (const QString& name : m_services.printers->deviceNames())
        if (name == Nombre_Impresora) m_services.printers->select(name);
}

QString IncidentEditor::reportFromControls() const {
    return composeReport(m_lang, EditorReportValues(*this), reportHeaderFrom(*m_services.settings),
                         m_services.clock->now());
}

void IncidentEditor::Componer_Informe() {
    auto* box = control<QPlainTextEdit>(QStringLiteral("txtImprimir"));
    setControlValue(box, reportFromControls());
    Imprimir_Texto(box);
}

QString IncidentEditor::reportPdfPath() const {
    return QDir(dataFolder()).filePath(QString::fromLatin1(kReportPdfName));
}

void IncidentEditor::Imprimir_Texto(QPlainTextEdit* box) {
    const QStringList lines = printedReportLines(controlValue(box));
    QString error;
    if (m_printToPdf) {
        const QString path = reportPdfPath();
        if (!writeLinesPdf(lines, path, QString::fromLatin1(kReportPdfTitle), &error)) {
            m_services.dialogs->message(
                rt::pdfFailed.in(m_lang).arg(QDir::toNativeSeparators(path), texts::reasonIn(error, m_lang)),
                MsgIcon::Critical, MsgButtons::Ok, rt::printFailedTitle.in(m_lang));
            return;
        }
        m_services.dialogs->message(rt::pdfWritten.in(m_lang).arg(QDir::toNativeSeparators(path)),
                                    MsgIcon::Information);
    } else {
        Printers& printers = *m_services.printers;
        for (const QString& line : lines)
            printers.printLine(line);
        const PrintResult printed = printers.endDocument();
        if (!printed.printed()) {
            // Telling the user, and leaving the panel open so another printer can be chosen.
            m_services.dialogs->message(
                rt::printFailed.in(m_lang).arg(printers.current(), rt::printProblem(printed, m_lang)),
                MsgIcon::Critical, MsgButtons::Ok, rt::printFailedTitle.in(m_lang));
            return;
        }
        if (printed.printerStopped) {
            QString text = rt::printerStopped.in(m_lang).arg(printers.current());
            if (!printed.serviceMessage.isEmpty())
                text += QStringLiteral("\n\n") + rt::printServiceSays.in(m_lang).arg(printed.serviceMessage);
            m_services.dialogs->message(text, MsgIcon::Exclamation, MsgButtons::Ok,
                                        rt::printerStoppedTitle.in(m_lang));
        }
    }
    control(QStringLiteral("Fram_imprime"))->hide();
}

void IncidentEditor::Com_imp_Click() {
    focusToAnular();
    // The list is there at the latest when the panel opens.
    fillPrinterList();
    // The incident is sent only as saved: in Viewing, with its date.
    const bool viewing = mode() == EditorMode::Viewing;
    auto* list = control<QListWidget>(QStringLiteral("List_imp"));
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(kSendEntryRole).toBool()) {
            list->item(i)->setHidden(!viewing);
            if (!viewing) list->item(i)->setSelected(false);
        }
    QWidget* panel = control(QStringLiteral("Fram_imprime"));
    panel->raise();
    panel->show();
}

void IncidentEditor::Com_elige_imp_Click() {
    auto* list = control<QListWidget>(QStringLiteral("List_imp"));
    QListWidgetItem* chosen = list->currentItem();
    if (!chosen || !chosen->isSelected() || chosen->isHidden()) return;
    if (chosen->data(kSendEntryRole).toBool()) {
        if (!prepareSending().isEmpty()) control(QStringLiteral("Fram_imprime"))->hide();
        return;
    }
    m_printToPdf = chosen->data(kPdfEntryRole).toBool();
    if (!m_printToPdf) {
        Establecer(chosen->text());
        m_services.dialogs->message(rt::willUsePrinter.in(m_lang).arg(m_services.printers->current()),
                                    MsgIcon::Information);
    }
    Componer_Informe();
}

QString IncidentEditor::prepareSending() {
    return m_sending->prepare();
}

void IncidentEditor::Image1_Click() {
    control(QStringLiteral("Fram_imprime"))->hide();
}

} // namespace morvex
