// The key filters of txtFields (key_filters.h).

#include "editor/incident_editor.h"

#include "editor/editor_controls.h"
#include "editor/key_filters.h"

namespace morvex {

void IncidentEditor::wireKeyFilters() {
    installKeyFilters(findChildren<LimitedLineEdit*>(), m_lang, m_services.dialogs);
}

} // namespace morvex
