#pragma once

#include "lang/lang.h"

namespace morvex::texts {

// Start-up, run counter, closing and the data file.
namespace startup {
extern const BiText greetingLine1;
extern const BiText greetingLine2;
extern const BiText runCounterPrefix; // + count + runCounterSuffix
extern const BiText runCounterSuffix;
extern const BiText lastRunTooltip; // + the previous run's date
extern const BiText languageTooltip;
extern const BiText chooseAndPrint; // caption of Com_elige_imp
extern const BiText sizeTooltip;    // lblBD
extern const BiText clockTooltip;   // lblHora
extern const BiText closeTitle;
extern const BiText closeLine1;
extern const BiText closeLine2; // begins with its blanks
extern const BiText writeFailedTitle;
extern const BiText writeFailed;       // %1 path, %2 the system's reason
extern const BiText writeFailedAtSave; // the same, when "Guardar" writes the record
extern const BiText folderUnusable;    // %1 path, %2 reason, %3 the folder used instead
extern const BiText noFolderAtAll;     // %1 path, %2 reason
extern const BiText alreadyOpen;       // %1 folder
extern const BiText settingsNotSaved;  // %1 the file and the system's reason
} // namespace startup

} // namespace morvex::texts
