#include "command.h"
#include "data_file_input.h"

#include "platform/settings_store.h"
#include "platform/system_printers.h"
#include "platform/system_services.h"
#include "report/report_command.h"

#include <memory>

namespace {

int runReport(const QStringList& args, QTextStream&, QTextStream& out, QTextStream& err) {
    for (const QString& file : morvex::tool::positionalArguments(
             args, {QStringLiteral("--lang"), QStringLiteral("--pdf"), QStringLiteral("--printer")}))
        if (const QString refusal = morvex::tool::notADataFile(file); !refusal.isEmpty()) {
            err << "morvex-tool report: " << refusal << '\n';
            return 2;
        }
    const morvex::SettingsStore settings(morvex::SettingsStore::defaultFolder(),
                                         morvex::SettingsStore::defaultBacking());
    const morvex::SystemClock clock;
    // Asking the system for its printers can take a while: only when printing.
    std::unique_ptr<morvex::SystemPrinters> printers;
    if (args.contains(QStringLiteral("--printer"))) printers = std::make_unique<morvex::SystemPrinters>();
    return morvex::runReportCommand(args, out, err, {&settings, &clock, printers.get()});
}

} // namespace

MORVEX_TOOL_COMMAND(report, "report", morvex::kReportCommandUsage, &runReport, true);
