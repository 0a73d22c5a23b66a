#pragma once

// The report on paper or in a PDF file, for morvex-tool report --pdf and --printer: the part
// of the command that needs fonts (the display lines) and Qt's printing.

#include "report/report_command.h"

namespace morvex {

class Printers;

// Writes the report's printed lines as a PDF file, or prints them as one job on the printer
// the target names (printers may be null when the target is a PDF). The exit status: 0, or 2
// with the reason on err.
int printReport(const QString& report, const ReportTarget& target, Printers* printers, QTextStream& err);

// printReport on these printers, for ReportCommandContext::print.
ReportPrinter reportPrinterFor(Printers* printers);

} // namespace morvex
