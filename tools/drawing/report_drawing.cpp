// morvex-tool report --pdf OUT | --printer NAME: the report's printed lines, measured in its
// font, on pages.

#include "../command.h"

#include "platform/settings_store.h"
#include "platform/system_printers.h"
#include "platform/system_services.h"
#include "report/report_command.h"
#include "report/report_output.h"

#include <memory>

namespace {

int runReport(const QStringList& args, QTextStream&, QTextStream& out, QTextStream& err) {
    const morvex::SettingsStore settings(morvex::SettingsStore::defaultFolder(),
                                         morvex::SettingsStore::defaultBacking());
    const morvex::SystemClock clock;
    // Asking the system for its printers can take a while: only when printing.
    std::unique_ptr<morvex::SystemPrinters> printers;
    if (args.contains(QStringLiteral("--printer"))) printers = std::make_unique<morvex::SystemPrinters>();
    return morvex::runReportCommand(args, out, err,
                                    {&settings, &clock, morvex::reportPrinterFor(printers.get())});
}

} // namespace

MORVEX_TOOL_DRAWING_COMMAND(report, "report", morvex::kReportCommandUsage, &runReport);
