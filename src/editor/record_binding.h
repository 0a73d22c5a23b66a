#pragma once

#include <QString>

class QWidget;

namespace morvex {

// The value a record field takes from its control, and the way a field's text goes back into
// it: a text box's text (line breaks as CR LF), a combo box's edit text, a label's caption, a
// check box's state as "0", "1" or "2".
QString controlValue(const QWidget* control);
// Sets the control from a field's text (already stripped of spaces). For a check box, a text
// other than "0", "1" or "2" leaves the box as it was; returns false then.
bool setControlValue(QWidget* control, const QString& value);

} // namespace morvex
