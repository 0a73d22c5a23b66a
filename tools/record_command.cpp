#include "command.h"

#include "record/record_commands.h"

MORVEX_TOOL_COMMAND(record, "record", morvex::kRecordCommandUsage, &morvex::runRecordCommand);
