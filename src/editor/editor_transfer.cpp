// The copy and paste buttons, through the form's transfer (form_transfer.h).

#include "editor/incident_editor.h"

#include "editor/form_transfer.h"

namespace morvex {

void IncidentEditor::Com_copy() {
    // At the editor's end it is no longer shown, and the focus stays where it is.
    if (isVisible()) focusToAnular();
    m_transfer->copyStart();
}

void IncidentEditor::warnOfLostCharacters() {
    m_transfer->warnOfLostCharacters();
}

bool IncidentEditor::Com_copy_directo() {
    focusToAnular();
    return m_transfer->copyEdition();
}

void IncidentEditor::Com_paste() {
    focusToAnular();
    m_transfer->paste();
}

} // namespace morvex
