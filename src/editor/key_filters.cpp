#include "editor/key_filters.h"

#include "editor/core/key_filter_table.h"
#include "editor/editor_controls.h"
#include "platform/services.h"
#include "settings/settings_catalogue.h"

namespace morvex {

void installKeyFilters(const QList<LimitedLineEdit*>& boxes, Lang lang, Dialogs* dialogs) {
    for (LimitedLineEdit* box : boxes) {
        const KeyFilter filter = keyFilterOf(txtFieldsIndex(box->objectName()));
        if (filter.kind == KeyFilterKind::None) continue;
        box->setKeyFilter([filter](int code) { return filterTypedCode(filter, code); },
                          [dialogs, lang, kind = filter.kind](int) {
                              dialogs->message(keyFilterWarning(kind, lang), MsgIcon::Exclamation,
                                               MsgButtons::Ok,
                                               keyFilterTitle(kind, lang, programFileTitle()));
                          });
    }
}

} // namespace morvex
