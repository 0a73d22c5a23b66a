#pragma once

// Texts of the incident editor (Qor_Emp_Castellano_FRM / Qor_Emp_Catalan_FRM), Spanish and
// Catalan side by side, keyed by the control that shows them: captions of labels, check boxes,
// option buttons and buttons; tooltips; the choice lists of the combo boxes. The texts the
// start-up sets (language-button tooltip, lblBD and lblHora tooltips, the print panel's
// button) live in startup_texts.

#include "lang/lang.h"

#include <QStringList>

#include <span>

namespace morvex::texts::editor {

struct ControlText {
    const char* control;
    BiText text;
};

// Every caption the editor is built with (labels, headings, check boxes, buttons, hidden
// working controls, the help and printer panels).
std::span<const ControlText> captions();
// Every tooltip the editor is built with.
std::span<const ControlText> tooltips();

// The caption or tooltip of a control; empty when it has none.
QString caption(const char* control, Lang lang);
QString tooltip(const char* control, Lang lang);
bool hasCaption(const char* control);
bool hasTooltip(const char* control);

// The suggestion list of a combo box in its table order (empty for other controls). Combo1 to
// Combo10 share the subjective-quality list.
QStringList choiceItems(const char* control, Lang lang);

// The caption of an analogue/digital box before its first click reaction.
inline constexpr const char* kAnalogDigitalCaption = "A/D:";

} // namespace morvex::texts::editor
