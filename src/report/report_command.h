#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace morvex {

class Clock;
class SettingsStore;

// Where morvex-tool report sends a report that does not go to standard output.
struct ReportTarget {
    bool toPdf = false; // a PDF file, pdf
    QString pdf;
    QString printer; // otherwise the printer of that device name
};

// Writes the PDF or prints the report's text; the messages are its own (on err), the result
// is the command's exit status.
using ReportPrinter = std::function<int(const QString& report, const ReportTarget& target, QTextStream& err)>;

// What the report command needs of the system: the settings (the report's header lines), the
// clock (its closing line) and, for --pdf and --printer, the printing part.
struct ReportCommandContext {
    const SettingsStore* settings = nullptr;
    const Clock* clock = nullptr;
    ReportPrinter print;
};

// morvex-tool report FILE [--lang es|ca] [--pdf OUT] [--printer NAME]. Returns the exit
// status: 0 on success, 2 on bad input, in which case nothing was written or printed.
int runReportCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                     const ReportCommandContext& context);

// Whether these arguments (after "report") are valid and ask for a PDF or a printer: the
// only use of the report command that needs fonts and a platform plug-in.
bool reportArgumentsPrint(const QStringList& args);

extern const char* const kReportCommandUsage;

} // namespace morvex
