/*
 * Runs the record command, after turning away files given to show or write whose contents mark
 * them as a picture archive or a bundle.
 */
#include "command.h"
#include "data_file_input.h"

#include "record/record_commands.h"

namespace {

int runRecord(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err) {
    if (args.size() >= 2 && (args[0] == QLatin1String("show") || args[0] == QLatin1String("write"))) {
        // mid(1) drops the subcommand, which would otherwise be checked as a file.
        for (const QString& file : morvex::tool::positionalArguments(args.mid(1), {}))
            if (const QString refusal = morvex::tool::notADataFile(file); !refusal.isEmpty()) {
                err << "morvex-tool: " << refusal << '\n';
                return 2;
            }
    }
    return morvex::runRecordCommand(args, in, out, err);
}

} // namespace

MORVEX_TOOL_COMMAND(record, "record", morvex::kRecordCommandUsage, &runRecord);
