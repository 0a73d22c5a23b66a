#pragma once

// Texts of the date picker Calendario_FRM. The month and weekday names are Spanish in both
// languages; the window carries both button pairs and shows one of them.

#include "lang/lang.h"

namespace morvex::calendar_texts {

// The month list, January first ("April" as the program has always spelled it).
extern const char* const kMonthNames[12];
// The header row, Sunday first.
extern const char* const kWeekdayNames[7];

// cmdSelect / cmdSelecion and cmdClose / cmdCerrar.
extern const BiText kAccept;
extern const BiText kLeave;

// The title the language choice stores for the picker.
extern const BiText kTitle;

// Month name for 1..12, empty outside.
QString monthName(int month);

} // namespace morvex::calendar_texts
