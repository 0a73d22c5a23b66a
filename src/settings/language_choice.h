#pragma once

#include "lang/lang.h"

#include <QString>

namespace morvex {

class SettingsStore;

// What a language choice leaves behind besides the stored values.
struct LanguageChoice {
    QString labelPasword; // the language word
    QString labelIdioma;  // the date picker's title
    QString hostTitle;    // the host window's title
};

// The choice of the option buttons: stores the buttons' states, the language word, the side
// windows' button flags and the date picker's title, in this order, and gives the host title.
// castellanoOn/catalanOn: the states of Option_castellano and Option_catalan at that moment.
LanguageChoice chooseLanguage(Lang chosen, SettingsStore& store, bool castellanoOn, bool catalanOn);

// "Grupo de Trabajo INGENIERÍA Pelnor    { Morvex }   Ver.  1.2.4" and its Catalan twin.
QString hostTitleFor(Lang lang);

} // namespace morvex
