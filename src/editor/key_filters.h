#pragma once

// The key filters of the txtFields boxes as the form installs them: each box named
// "txtFields(N)" takes from the keyboard only what its filter in the key-filter table accepts
// (a comma becoming a point where it says so); a refused character is dropped and warned of in
// a box. Text pasted or set by the program is never filtered.

#include "lang/lang.h"

#include <QList>

namespace morvex {

class Dialogs;
class LimitedLineEdit;

// Installs the filter of each box that has one; the others are left as they are. `dialogs`
// must outlive the boxes.
void installKeyFilters(const QList<LimitedLineEdit*>& boxes, Lang lang, Dialogs* dialogs);

} // namespace morvex
