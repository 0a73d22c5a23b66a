#pragma once

// The per-user settings the date picker reads when it loads: which button pair it shows and its
// title. The language choice writes them; every name and default of the picker's settings is
// here and nowhere else.

#include <QString>

namespace morvex {

class SettingsStore;

struct CalendarSettingKey {
    const char* section;
    const char* key;
    const char* defaultValue; // as stored text; truth values as "True"/"False"
};

namespace calendar_settings {
inline constexpr const char* kApplication = "Sorvek";
inline constexpr CalendarSettingKey kSelect{"CambiarTIPO", "Select", "True"};      // "Aceptar" visible
inline constexpr CalendarSettingKey kClose{"CambiarTIPO", "Close", "True"};        // "Salir" visible
inline constexpr CalendarSettingKey kSelecion{"CambiarTIPO", "Selecion", "False"}; // "Acceptar" visible
inline constexpr CalendarSettingKey kCerrar{"CambiarTIPO", "Cerrar", "False"};     // "Sortir" visible
inline constexpr CalendarSettingKey kCaption{"Idioma", "Caption", "Aun no Guardado en el REGEDIT"};
} // namespace calendar_settings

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
