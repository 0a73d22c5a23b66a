#include "calendar/calendar_settings.h"

#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

namespace morvex {

CalendarLook readCalendarLook(const SettingsStore* store) {
    CalendarLook look; // the defaults
    if (!store) {
        look.title = QString::fromUtf8(setting::IdiomaCaption.defaultValue);
        return look;
    }
    const SettingsStore& s = *store;
    look.selectVisible = readSettingBool(s, setting::Select);
    look.closeVisible = readSettingBool(s, setting::Close);
    look.selecionVisible = readSettingBool(s, setting::Selecion);
    look.cerrarVisible = readSettingBool(s, setting::Cerrar);
    look.title = readSetting(s, setting::IdiomaCaption);
    return look;
}

} // namespace morvex
