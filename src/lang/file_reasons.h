#pragma once

// Why a file could not be written, in the language of the window that shows it. The file rules
// (platform/file_rules.h) give each reason in English, as morvex-tool prints it; here is each
// kind's text, Spanish and Catalan side by side. The system's other reasons are shown as they
// came.

#include "lang/lang.h"
#include "platform/file_rules.h"

namespace morvex::texts {

// The kind's text; empty for FileFailureKind::Other, whose text is the system's.
BiText reasonText(FileFailureKind kind);

// The reason, or a message that quotes reasons (after a path, say), with each reason the file
// rules gave named in the language; any other text stays as it is.
QString reasonIn(const QString& reason, Lang lang);

} // namespace morvex::texts
