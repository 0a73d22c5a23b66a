#pragma once

#include "lang/lang.h"

namespace morvex::texts::modes {

// The main button's hint by its caption.
extern const BiText hintModificar;
extern const BiText hintGuardar;

// Save completion when no channel box has changed.
extern const BiText noChannelText;
extern const BiText noChannelTitle;

// The title of every box of the mandatory-field tests.
extern const BiText incompleteTitle;

// Paste when Edicion.ini holds none of the form's sections.
extern const BiText nothingCopiedText;
extern const BiText nothingCopiedTitle;

// The copy button when Edicion.ini cannot be written: %1 the file, %2 the system's reason.
extern const BiText copyFailedText;
extern const BiText copyFailedTitle;
extern const BiText lostCharactersText; // %1 one line per field: "- key: characters"
extern const BiText lostCharactersTitle;

} // namespace morvex::texts::modes
