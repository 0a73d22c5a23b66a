#pragma once

// The per-user settings the date picker reads when it loads: which button pair it shows and its
// title. The language choice writes them; their names and defaults are in the settings catalogue.

#include <QString>

namespace morvex {

class SettingsStore;

// What the settings say the picker looks like.
struct CalendarLook {
    bool selectVisible = true;
    bool closeVisible = true;
    bool selecionVisible = false;
    bool cerrarVisible = false;
    QString title;
};

// Reads the look; a missing store or value gives its default.
CalendarLook readCalendarLook(const SettingsStore* store);

} // namespace morvex
