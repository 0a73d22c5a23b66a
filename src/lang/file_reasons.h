#pragma once

// The refusals of the file rules (platform/file_rules.h) in the language of the window that
// shows them, alone or leading a "refusal: file" text. The rules give them in English, as
// morvex-tool prints them; any other reason, the system's own words, is shown as it came.

#include "lang/lang.h"

namespace morvex::texts {

QString reasonIn(const QString& reason, Lang lang);

} // namespace morvex::texts
