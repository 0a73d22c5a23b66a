// morvex-tool archive list|extract|pack: the logic lives in src/pictures/archive_tool.cpp.

#include "command.h"

#include "pictures/archive_tool.h"

namespace {

int runArchive(const QStringList& args, QTextStream&, QTextStream& out, QTextStream& err) {
    return morvex::pictures::runArchiveCommand(args, out, err);
}

} // namespace

MORVEX_TOOL_COMMAND(archive,
                    morvex::tool::Command{"archive", morvex::pictures::kArchiveToolUsage, &runArchive});
