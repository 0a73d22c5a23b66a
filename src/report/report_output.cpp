/*
 * Delivers a finished report to a PDF file or to a named printer, and turns the outcome into an
 * exit status with a message. Both ways take their lines from printedReportLines, so they break
 * the text alike.
 */
#include "report/report_output.h"

#include "platform/line_pages.h"
#include "platform/services.h"
#include "report/report_printing.h"

namespace morvex {

int printReport(const QString& report, const ReportTarget& target, Printers* printers, QTextStream& err) {
    if (target.toPdf) {
        QString error;
        if (!writeLinesPdf(printedReportLines(report), target.pdf, QString::fromLatin1(kReportPdfTitle),
                           &error)) {
            err << "morvex-tool report: cannot write \"" << target.pdf << "\": " << error << '\n';
            return 2;
        }
        return 0;
    }
    // The order matters: the null test guards the call of select, and an empty name is refused
    // without asking the printers.
    if (!printers || target.printer.isEmpty() || !printers->select(target.printer)) {
        err << "morvex-tool report: no printer named \"" << target.printer << "\"";
        const QStringList names = printers ? printers->deviceNames() : QStringList();
        if (!names.isEmpty()) err << " (printers: " << names.join(QStringLiteral(", ")) << ")";
        err << '\n';
        return 2;
    }
    for (const QString& line : printedReportLines(report))
        printers->printLine(line);
    // The outcome of the whole job is known only here, after all lines were handed over.
    const PrintResult printed = printers->endDocument();
    if (!printed.printed()) {
        err << "morvex-tool report: printing on \"" << target.printer
            << "\" failed: " << printed.englishReason() << '\n';
        return 2;
    }
    // A stopped printer is reported, but the job counts as printed, so the status stays 0.
    if (printed.printerStopped)
        err << "morvex-tool report: \"" << target.printer << "\": " << printed.englishReason() << '\n';
    return 0;
}

ReportPrinter reportPrinterFor(Printers* printers) {
    // The pointer is captured, not owned: the printers must outlive the returned function.
    return [printers](const QString& report, const ReportTarget& target, QTextStream& err) {
        return printReport(report, target, printers, err);
    };
}

} // namespace morvex
