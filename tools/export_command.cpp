// morvex-tool export --csv|--sqlite: the logic lives in src/export/export_command.cpp.

#include "command.h"

#include "export/export_command.h"
#include "platform/standard_streams.h"

#include <QDateTime>

namespace {

// Progress is tied to standard error, not standard output, so redirecting the exported data leaves
// it on. The time is in UTC and is taken once, before the export starts.
int runExport(const QStringList& args, QTextStream&, QTextStream& out, QTextStream& err) {
    morvex::exporting::ExportOptions options;
    options.progress = morvex::errorOutputIsTerminal();
    options.now = QDateTime::currentDateTimeUtc();
    return morvex::exporting::runExportCommand(args, out, err, options);
}

} // namespace

MORVEX_TOOL_COMMAND(export_cmd,
                    morvex::tool::Command{"export", morvex::exporting::kExportCommandUsage, &runExport});
