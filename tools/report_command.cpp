// morvex-tool report: the text on standard output here; --pdf and --printer in the drawing
// part (tools/drawing/report_drawing.cpp).

#include "command.h"
#include "data_file_input.h"

#include "platform/settings_store.h"
#include "platform/system_services.h"
#include "report/report_command.h"

namespace {

int runReport(const QStringList& args, QTextStream&, QTextStream& out, QTextStream& err) {
    // Each flag that takes a value has to be listed: without --lang here, the "ca" of "--lang ca"
    // would be checked as a data file.
    for (const QString& file : morvex::tool::positionalArguments(
             args, {QStringLiteral("--lang"), QStringLiteral("--pdf"), QStringLiteral("--printer")}))
        if (const QString refusal = morvex::tool::notADataFile(file); !refusal.isEmpty()) {
            err << "morvex-tool report: " << refusal << '\n';
            return 2;
        }
    const morvex::SettingsStore settings(morvex::SettingsStore::defaultFolder(),
                                         morvex::SettingsStore::defaultBacking());
    const morvex::SystemClock clock;
    // The printer is left empty because runs that reportDraws accepts go to the drawing part
    // instead.
    return morvex::runReportCommand(args, out, err, {&settings, &clock, {}});
}

// main calls this before it creates the application object, with the arguments that follow the
// command name.
bool reportDraws(const QStringList& args) {
    return morvex::reportArgumentsPrint(args);
}

} // namespace

MORVEX_TOOL_COMMAND(report, "report", morvex::kReportCommandUsage, &runReport, &reportDraws);
