#pragma once

// The printer panel Fram_imprime: the list of the system's printers (filled when the system's
// answer arrives, at the latest when the panel opens), the PDF entry after them and the entry
// that sends the incident, offered only when the form says it may be sent. Choosing a printer
// or the PDF entry prints the form's report, as one job or into one file; the panel closes on
// success and stays open, saying why, on failure.

#include "lang/lang.h"
#include "platform/services.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QListWidget;
class QPlainTextEdit;

namespace morvex {

class ClickablePicture;

class PrintPanel final : public QObject {
    Q_OBJECT
public:
    // The panel's controls, built by the form.
    struct Controls {
        QWidget* panel = nullptr;            // Fram_imprime
        QListWidget* list = nullptr;         // List_imp
        QAbstractButton* open = nullptr;     // Com_imp: opens the panel; disabled, it closes it
        QAbstractButton* choose = nullptr;   // Com_elige_imp: prints with the chosen entry
        ClickablePicture* close = nullptr;   // Image1
        QPlainTextEdit* reportBox = nullptr; // txtImprimir: the report as printed
    };
    // What the panel asks of the form.
    struct Form {
        std::function<QString()> report; // the report of what the form shows now
        std::function<bool()> sendable;  // the incident may be sent now (saved, in Viewing)
        std::function<bool()> send;      // sends it; true when it went out (the panel closes)
        std::function<void()> focusAway; // before the panel opens
    };
    PrintPanel(Lang lang, const Services& services, const Controls& controls, Form form, QObject* parent);

    // The list filled once: the system's printers in its order, then the PDF entry and the
    // (hidden) send entry. Waits for the system's answer without blocking.
    void listPrinters();
    // Makes the printer whose device name is exactly this one current; none: no change.
    void selectPrinter(const QString& deviceName);
    // The form's report into the report box, then printed.
    void composeAndPrint();
    // The box's display lines after one empty line, as one job or into the PDF file.
    void print(QPlainTextEdit* box);
    // The clicks: open (the send entry shown only when sendable), choose, close.
    void open();
    void choose();
    void close();
    bool isOpen() const;
    // Where the PDF entry writes: "Morvex_informe.pdf" in the program folder.
    QString pdfPath() const;

private:
    void fill();

    Lang m_lang;
    Services m_services;
    Controls m_controls;
    Form m_form;
    bool m_listed = false;
    bool m_toPdf = false;
};

} // namespace morvex
