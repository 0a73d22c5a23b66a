#pragma once

// The mandatory-field check of a save on the form: the first failing test (core/mandatory_check)
// told in a box, its control marked with ImaRojo, then the focus into it or the date asked.

#include "editor/core/mandatory_check.h"
#include "lang/lang.h"

#include <functional>

class QWidget;

namespace morvex {

class Dialogs;
class EditorForm;
class EditorMarkers;

class MandatoryCheck {
public:
    // `askDate` is the editor's date request (the test of the measurement date).
    MandatoryCheck(EditorForm& form, EditorMarkers& markers, Dialogs& dialogs, std::function<void()> askDate);

    // What a test sees of a control (nullptr: absent).
    static validation::ControlState stateOf(const QWidget* control);
    // The first test that fails on the form as it is now; nothing is shown.
    const validation::Test* firstFailure() const;
    // The whole check: true when every test passes; otherwise the first failure has been told,
    // marked and followed (focus, date, or neither), and false.
    bool run();

private:
    EditorForm& m_form;
    EditorMarkers& m_markers;
    Dialogs& m_dialogs;
    std::function<void()> m_askDate;
};

} // namespace morvex
