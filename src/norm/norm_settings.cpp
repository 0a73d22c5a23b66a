#include "norm/norm_settings.h"

#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

#include <cmath>

namespace morvex::norm {
namespace {

double settingNumber(const SettingsStore& store, const SettingEntry& entry) {
    bool ok = false;
    const double v =
        readSetting(store, entry).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(v) ? v : QString::fromUtf8(entry.defaultValue).toDouble();
}

} // namespace

NormLimits readNormLimits(const SettingsStore& store) {
    NormLimits limits;
    limits.levelMin = settingNumber(store, setting::NormLevelMin);
    limits.levelMax = settingNumber(store, setting::NormLevelMax);
    limits.merMin = settingNumber(store, setting::NormMerMin);
    limits.cberMax = settingNumber(store, setting::NormCberMax);
    return limits;
}

bool writeNormLimits(SettingsStore& store, const NormLimits& limits) {
    SettingsStore::Batch batch(store);
    bool ok = writeSetting(store, setting::NormLevelMin, QString::number(limits.levelMin));
    ok = writeSetting(store, setting::NormLevelMax, QString::number(limits.levelMax)) && ok;
    ok = writeSetting(store, setting::NormMerMin, QString::number(limits.merMin)) && ok;
    ok = writeSetting(store, setting::NormCberMax, QString::number(limits.cberMax, 'g', 6)) && ok;
    return ok;
}

} // namespace morvex::norm
