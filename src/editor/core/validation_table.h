#pragma once

// The 25 mandatory-field tests of a save, in the order they run. The first test that fails
// ends the chain: its message is shown, the marker ImaRojo goes to its place and the focus
// into its control (or the date picker opens, or the focus stays).

#include "lang/lang.h"

#include <span>

namespace morvex::validation {

enum class Missing {
    EmptyText,    // a text box's or a combo box's edit text is ""; blanks count as filled
    EmptyCaption, // the date label's caption is ""
    GreyCheck,    // a yes/no check box in the grey state (no answer)
};

enum class After {
    FocusControl, // the focus goes into the control
    AskDate,      // the date picker opens, as at Start
    KeepFocus,    // the focus stays where it is
};

struct Test {
    int number;          // 1 to 25
    const char* control; // objectName
    Missing missing;
    int markerLeft, markerTop; // twips, editor coordinates
    bool greenMarker;          // test 11 only: no Indicador_Rojo, the marker turns green
    After after;
    BiText message;
};

std::span<const Test> tests();

} // namespace morvex::validation
