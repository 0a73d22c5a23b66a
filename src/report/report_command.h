#pragma once

#include <QStringList>
#include <QTextStream>

namespace morvex {

class Clock;
class Printers;
class SettingsStore;

// What the report command needs of the system: the settings (the report's header lines), the
// clock (its closing line) and the printers (for --printer).
struct ReportCommandContext {
    const SettingsStore* settings = nullptr;
    const Clock* clock = nullptr;
    Printers* printers = nullptr;
};

// morvex-tool report FILE [--lang es|ca] [--pdf OUT] [--printer NAME]. Returns the exit
// status: 0 on success, 2 on bad input, in which case nothing was written or printed.
int runReportCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                     const ReportCommandContext& context);

extern const char* const kReportCommandUsage;

} // namespace morvex
