#pragma once

#include <QDateTime>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace morvex::exporting {

struct ExportOptions {
    // Show "n/total files" on standard error while working (the caller sets it when standard
    // error is a terminal).
    bool progress = false;
    // The moment of the import, stored in "imported_at" (UTC).
    QDateTime now;
    // Called after each file given, done of total (whatever became of it).
    std::function<void(qsizetype done, qsizetype total)> fileDone;
};

// morvex-tool export --csv OUT FILE... | --sqlite DB FILE... | --postgres CONNECTION FILE...
// Exit status: 0 when every file was exported, 1 when some were skipped (named on err), 2 for
// bad arguments or an output that cannot be written; nothing is written then.
int runExportCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                     const ExportOptions& options);

// A cell as a spreadsheet may read it without running it: a value that starts with "=", "+",
// "-", "@", a tab or a CR (a formula, or the start of one: a hostile data file's
// "=HYPERLINK(...)") gets an apostrophe in front, as the usual advice against CSV injection
// has it; a signed number ("-62.5", "-62,5", "+3") stays as it is.
QString spreadsheetSafe(const QString& cell);

// One CSV record as RFC 4180 has it, every cell spreadsheetSafe(): fields holding a comma, a
// quote, CR or LF are quoted, quotes doubled; the record ends in CR LF.
QString csvLine(const QStringList& cells);

extern const char* const kExportCommandUsage;

} // namespace morvex::exporting
