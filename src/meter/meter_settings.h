#pragma once

// The column maps the user chose in the import's preview, remembered per header line: the next
// file of the same meter (the same header) maps the same way with no choice.

#include "meter/meter_file.h"

namespace morvex {
class SettingsStore;
}

namespace morvex::meter {

// The settings key of a header: 16 hexadecimal digits of the SHA-256 of Table::headerKey.
QString headerSettingKey(const Table& table);
// The remembered map of this header, or an empty map when there is none (or it no longer fits).
ColumnMap rememberedMap(const SettingsStore& store, const Table& table);
bool rememberMap(SettingsStore& store, const Table& table, const ColumnMap& map);

} // namespace morvex::meter
