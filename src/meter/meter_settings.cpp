#include "meter/meter_settings.h"

#include "platform/settings_store.h"
#include "platform/sha256.h"
#include "settings/settings_catalogue.h"

namespace morvex::meter {

QString headerSettingKey(const Table& table) {
    return QString::fromLatin1(sha256(table.headerKey.toUtf8()).toHex().left(16));
}

ColumnMap rememberedMap(const SettingsStore& store, const Table& table) {
    const SettingEntry& s = setting::MeterColumnMaps;
    const QString text = store.read(settingApplication(s), QString::fromUtf8(s.section),
                                    headerSettingKey(table), QString::fromUtf8(s.defaultValue));
    if (text.isEmpty()) return {};
    ColumnMap map = mapFromText(text, table);
    return mapUsesAnyBox(map) ? map : ColumnMap{};
}

bool rememberMap(SettingsStore& store, const Table& table, const ColumnMap& map) {
    const SettingEntry& s = setting::MeterColumnMaps;
    return store.write(settingApplication(s), QString::fromUtf8(s.section), headerSettingKey(table),
                       mapText(map));
}

} // namespace morvex::meter
