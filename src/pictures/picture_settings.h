#pragma once

#include <QString>

namespace morvex {
class SettingsStore;
}

namespace morvex::pictures {

// The maker's web address behind the picture window's logo: application "Sorvek", section
// "Enlaces", key "MakerWebAddress".
inline constexpr const char* kMakerWebAddressDefault = "https://www.example.com/morvex/";
QString makerWebAddress(const SettingsStore& settings);

} // namespace morvex::pictures
