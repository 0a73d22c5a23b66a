#pragma once

// The real TextRequest: a small modal window with the question, one line to type into, the
// reason an answer cannot be taken yet under it, and the two buttons.

#include "platform/services.h"

class QWidget;

namespace morvex::outbox {

std::optional<QString> askText(const TextQuestion& question, QWidget* parent);

} // namespace morvex::outbox
