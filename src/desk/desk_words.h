#pragma once

// What the desk says about its database in the window's language: the database's name for the
// title, the status bar and the boxes, and why a connection text is not one.

#include "export/database_target.h"
#include "lang/lang.h"

namespace morvex::desk {

// The file in quotes, or "\"morvex\" en el servidor PostgreSQL db1:5432" in the language.
QString databaseName(Lang lang, const exporting::DatabaseTarget& target);
QString connectionProblem(Lang lang, const exporting::ConnectionTextError& error);
// The store's own reasons (its English, as the tool prints them) in the window's language; a
// server's or driver's words that are not the store's are given as they are.
QString storeProblem(Lang lang, const QString& reason);
// A stored text on one line, cut to `most` characters with an ellipsis: what a list or a
// filter's choice shows of a name or a box the installer typed.
QString shortened(const QString& text, int most);

} // namespace morvex::desk
