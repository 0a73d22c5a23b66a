#include "calendar/calendar_settings.h"

#include "platform/settings_store.h"

namespace morvex {

namespace {

bool readFlag(const SettingsStore* store, const CalendarSettingKey& key) {
    const QString fallback = QString::fromUtf8(key.defaultValue);
    if (!store) {
        bool ok = false;
        return SettingsStore::parseBool(fallback, &ok);
    }
    return store->readBool(QString::fromUtf8(calendar_settings::kApplication), QString::fromUtf8(key.section),
                           QString::fromUtf8(key.key), fallback);
}

QString readText(const SettingsStore* store, const CalendarSettingKey& key) {
    const QString fallback = QString::fromUtf8(key.defaultValue);
    if (!store) return fallback;
    return store->read(QString::fromUtf8(calendar_settings::kApplication), QString::fromUtf8(key.section),
                       QString::fromUtf8(key.key), fallback);
}

} // namespace

CalendarLook readCalendarLook(const SettingsStore* store) {
    CalendarLook look;
    look.selectVisible = readFlag(store, calendar_settings::kSelect);
    look.closeVisible = readFlag(store, calendar_settings::kClose);
    look.selecionVisible = readFlag(store, calendar_settings::kSelecion);
    look.cerrarVisible = readFlag(store, calendar_settings::kCerrar);
    look.title = readText(store, calendar_settings::kCaption);
    return look;
}

} // namespace morvex
