/*
 * Looks up one text setting on each call, handing the store kMakerWebAddressDefault as the
 * default; nothing is kept here.
 */
#include "pictures/picture_settings.h"

#include "platform/settings_store.h"

namespace morvex::pictures {

QString makerWebAddress(const SettingsStore& settings) {
    return settings.read(QStringLiteral("Sorvek"), QStringLiteral("Enlaces"),
                         QStringLiteral("MakerWebAddress"), QString::fromLatin1(kMakerWebAddressDefault));
}

} // namespace morvex::pictures
