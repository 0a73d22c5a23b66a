#pragma once

// The toolkit's own words (the buttons of message boxes and dialogs, Sí/No, Aceptar/Cancelar)
// in the program's language, for every window of the running program.

#include "lang/lang.h"

class QTranslator;

namespace morvex::texts {

// Loads the toolkit's translation for lang into translator and installs it in place of what it
// held before; the toolkit's English stays where the translation is not installed.
void useToolkitTexts(QTranslator& translator, Lang lang);

} // namespace morvex::texts
