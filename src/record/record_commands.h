#pragma once

#include <QStringList>
#include <QTextStream>

namespace morvex {

// morvex-tool record show FILE [--json] | record write FILE (JSON object on standard input).
// Returns the exit status: 0 on success, 2 on bad input, in which case nothing was written.
int runRecordCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err);

extern const char* const kRecordCommandUsage;

} // namespace morvex
