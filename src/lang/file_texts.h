#pragma once

// Why a file could not be written, in the windows' languages: one text per kind of failure the
// file rules give (platform/file_rules.h), side by side.

#include "lang/lang.h"
#include "platform/file_rules.h"

namespace morvex::texts::files {

// The kind's text; empty for FileFailureKind::Other, whose text is the system's.
BiText reasonText(FileFailureKind kind);

// A message that holds reasons the file rules gave in English (alone, or quoted after a path),
// with each such reason named in the language; any other text stays as it is.
QString reasonIn(Lang lang, const QString& message);

} // namespace morvex::texts::files
