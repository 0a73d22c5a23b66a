#include "editor/print_panel.h"

#include "editor/editor_controls.h"
#include "editor/record_binding.h"
#include "lang/file_reasons.h"
#include "lang/report_texts.h"
#include "platform/line_pages.h"
#include "report/report_printing.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QListWidget>
#include <QPlainTextEdit>

namespace morvex {

namespace rt = texts::report;

namespace {

// The list lines that write the PDF file and send the incident instead of printing.
constexpr int kPdfEntryRole = Qt::UserRole + 1;
constexpr int kSendEntryRole = Qt::UserRole + 2;

} // namespace

PrintPanel::PrintPanel(Lang lang, const Services& services, const Controls& controls, Form form,
                       QObject* parent)
    : QObject(parent), m_lang(lang), m_services(services), m_controls(controls), m_form(std::move(form)) {
    if (QAbstractButton* open = m_controls.open) {
        connect(open, &QAbstractButton::clicked, this, &PrintPanel::open);
        // The panel belongs to the print button: locked while the form is edited, it closes.
        new EventHook(open, [open, panel = QPointer<QWidget>(m_controls.panel)](QEvent* e) {
            if (e->type() == QEvent::EnabledChange && !open->isEnabled() && panel) panel->hide();
            return false;
        });
    }
    if (m_controls.choose) connect(m_controls.choose, &QAbstractButton::clicked, this, &PrintPanel::choose);
    if (m_controls.close) connect(m_controls.close, &ClickablePicture::clicked, this, &PrintPanel::close);
}

void PrintPanel::listPrinters() {
    Printers& printers = *m_services.printers;
    if (printers.deviceNamesReady())
        fill();
    else
        printers.whenDeviceNamesReady(this, [this] { fill(); });
}

void PrintPanel::fill() {
    if (m_listed) return;
    m_listed = true;
    QListWidget* list = m_controls.list;
    const QStringList names = m_services.printers->deviceNames();
    for (int i = 0; i <= int(names.size()) - 1; ++i)
        list->addItem(names[i]);
    // Installers without a printer at hand can still have the pages, as a PDF file.
    auto* pdf = new QListWidgetItem(rt::pdfEntry.in(m_lang), list);
    pdf->setData(kPdfEntryRole, true);
    auto* send = new QListWidgetItem(rt::sendEntry.in(m_lang), list);
    send->setData(kSendEntryRole, true);
    send->setHidden(true); // until the panel opens when the incident may be sent
}

void PrintPanel::selectPrinter(const QString& deviceName) {
    for (const QString& name : m_services.printers->deviceNames())
        if (name == deviceName) m_services.printers->select(name);
}

void PrintPanel::composeAndPrint() {
    setControlValue(m_controls.reportBox, m_form.report());
    print(m_controls.reportBox);
}

QString PrintPanel::pdfPath() const {
    return QDir(m_services.folders->programFolder()).filePath(QString::fromLatin1(kReportPdfName));
}

void PrintPanel::print(QPlainTextEdit* box) {
    const QStringList lines = printedReportLines(controlValue(box));
    QString error;
    if (m_toPdf) {
        const QString path = pdfPath();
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
    m_controls.panel->hide();
}

void PrintPanel::open() {
    if (m_form.focusAway) m_form.focusAway();
    // The list is there at the latest when the panel opens.
    fill();
    const bool sendable = m_form.sendable && m_form.sendable();
    QListWidget* list = m_controls.list;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(kSendEntryRole).toBool()) {
            list->item(i)->setHidden(!sendable);
            if (!sendable) list->item(i)->setSelected(false);
        }
    m_controls.panel->raise();
    m_controls.panel->show();
}

void PrintPanel::choose() {
    QListWidgetItem* chosen = m_controls.list->currentItem();
    if (!chosen || !chosen->isSelected() || chosen->isHidden()) return;
    if (chosen->data(kSendEntryRole).toBool()) {
        if (m_form.send && m_form.send()) m_controls.panel->hide();
        return;
    }
    m_toPdf = chosen->data(kPdfEntryRole).toBool();
    if (!m_toPdf) {
        selectPrinter(chosen->text());
        m_services.dialogs->message(rt::willUsePrinter.in(m_lang).arg(m_services.printers->current()),
                                    MsgIcon::Information);
    }
    composeAndPrint();
}

void PrintPanel::close() {
    m_controls.panel->hide();
}

bool PrintPanel::isOpen() const {
    return !m_controls.panel->isHidden();
}

} // namespace morvex
