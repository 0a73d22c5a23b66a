#include "editor/core/mandatory_check.h"

namespace morvex::validation {

bool isMissing(const Test& test, const ControlState& control) {
    using Kind = ControlState::Kind;
    switch (test.missing) {
    case Missing::EmptyText:
        return control.kind == Kind::Text && control.text.isEmpty();
    case Missing::EmptyCaption:
        return control.kind == Kind::Caption && control.text.isEmpty();
    case Missing::GreyCheck:
        return control.kind == Kind::Check && control.check == 2;
    }
    return false;
}

const Test* firstFailure(const std::function<ControlState(const char* control)>& read) {
    for (const Test& test : tests())
        if (isMissing(test, read(test.control))) return &test;
    return nullptr;
}

} // namespace morvex::validation
