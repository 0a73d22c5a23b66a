#pragma once

// The order in which the form's 118 controls are copied into "Start.ini" and "Edicion.ini" and
// pasted back: one section per entry, named by the field's INI key, holding the single key
// "Sorvek" with the control's value as text.

#include "record/field_catalogue.h"

#include <span>

namespace morvex::transfer {

inline constexpr auto kValueKey = "Sorvek";

struct Entry {
    int order;           // 1 to 118
    const char* key;     // INI key (UTF-8): the section's name
    const char* control; // objectName of the control
    FieldKind kind;      // Text, Combo, Date or Check
};

std::span<const Entry> entries();

} // namespace morvex::transfer
