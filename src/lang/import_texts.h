#pragma once

// Texts of the desk's imports (the panel, its progress, the inbox's memory), side by side.

#include "lang/lang.h"

namespace morvex::texts::imports {

extern const BiText progress;       // %1 files done, %2 of all
extern const BiText listing;        // looking for the files behind the paths
extern const BiText stop;           // the button that stops an import
extern const BiText stopHelp;       // its tool tip
extern const BiText queued;         // %1 imports waiting
extern const BiText stopped;        // %1 read, %2 of all, %3 added, %4 skipped
extern const BiText failedAt;       // %1 the database, %2 the reason, %3 files done
extern const BiText notRetried;     // %1 the reason it failed before
extern const BiText stoppedReading; // the reason for a file that ended the program last time

} // namespace morvex::texts::imports
