#pragma once

// The norm's limits as the user set them: one reader and one writer of the settings the desk's
// "limits" choice keeps, so the editor's marks and the desk judge a row by the same numbers.

#include "norm/norm.h"

namespace morvex {
class SettingsStore;
}

namespace morvex::norm {

// The stored limits; a value that is not a number (a decimal comma is taken) reads as its
// default.
NormLimits readNormLimits(const SettingsStore& store);
// All four, in one write of the settings file. False when the store could not be written.
bool writeNormLimits(SettingsStore& store, const NormLimits& limits);

} // namespace morvex::norm
