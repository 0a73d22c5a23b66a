#pragma once

// Texts of the about window Pelnor_FRM and of the editor's help note. The window is the same in
// both languages apart from its two help buttons; the credits carry both languages one after
// the other.

#include "lang/lang.h"

namespace morvex::about_texts {

// Label1 and its red twin Label3.
extern const char* const kGroupName;
// Label8 shows kVersionPrefix, the version "major.minor.revision" and kVersionSuffix.
extern const char* const kVersionPrefix;
extern const char* const kVersionSuffix;
extern const char* const kLabel11;
extern const char* const kLabel10;
// Button1 (Spanish) and Button2 (Catalan).
extern const BiText kHelpButton;

// The title the window types and blinks.
extern const char* const kTitle;

// The fixed lines of the credits, by line number (1..36); nullptr for a line that carries a
// name from the settings, "" for an empty line.
extern const char* const kCreditsLines[36];

// The help note of the editor's help button: its title and four paragraphs.
extern const BiText kHelpNoteTitle;
extern const BiText kHelpNoteParagraphs[4];
// Title, then the paragraphs, joined by two line breaks each.
QString helpNote(Lang lang);

} // namespace morvex::about_texts
