// The key filters of txtFields: typed characters only, each box by its index.

#include "editor/incident_editor.h"

#include "editor/core/key_filter_table.h"
#include "editor/editor_controls.h"
#include "settings/settings_catalogue.h"

namespace morvex {

void IncidentEditor::wireKeyFilters() {
    for (LimitedLineEdit* box : findChildren<LimitedLineEdit*>()) {
        const KeyFilter filter = keyFilterOf(txtFieldsIndex(box->objectName()));
        if (filter.kind == KeyFilterKind::None) continue;
        // The lambda keeps its own copy of `filter`, because it runs on later key presses, when
        // the loop's variable no longer exists.
        box->setKeyFilter([filter](int code) { return filterTypedCode(filter, code); },
                          [this, kind = filter.kind](int) {
                              // m_lang is read when a character is refused, not when the box is
                              // wired, so the warning uses the language set at that moment.
                              m_services.dialogs->message(keyFilterWarning(kind, m_lang),
                                                          MsgIcon::Exclamation, MsgButtons::Ok,
                                                          keyFilterTitle(kind, m_lang, programFileTitle()));
                          });
    }
}

} // namespace morvex
