#pragma once

// The mandatory-field check of a save without widgets: which of the 25 tests (validation_table)
// fails first on a form, given what each control shows.

#include "editor/core/validation_table.h"

#include <QString>

#include <functional>

namespace morvex::validation {

// What a test sees of one control.
struct ControlState {
    enum class Kind {
        Absent,  // no such control: its test is passed over
        Text,    // a text box or a combo box: `text` is its (edit) text
        Caption, // a label: `text` is its caption
        Check,   // a check box: `check` is 0 unchecked, 1 checked, 2 grey
        Other,   // any other kind: never missing
    };
    Kind kind = Kind::Absent;
    QString text;
    int check = 2;

    static ControlState textBox(const QString& text) { return {Kind::Text, text, 2}; }
    static ControlState label(const QString& caption) { return {Kind::Caption, caption, 2}; }
    static ControlState checkBox(int state) { return {Kind::Check, QString(), state}; }
    static ControlState other() { return {Kind::Other, QString(), 2}; }
};

// Whether the test finds its control's value missing. A test meets only the kind it was made
// for: a text test on a label, say, passes.
bool isMissing(const Test& test, const ControlState& control);

// The first test, in order, that fails on the form `read` describes (read gets each test's
// control name); nullptr when every test passes.
const Test* firstFailure(const std::function<ControlState(const char* control)>& read);

} // namespace morvex::validation
