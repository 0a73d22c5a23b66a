#include "editor/core/row_pass_gate.h"

namespace morvex {

bool RowPassGate::saveEnds() {
    if (m_saveDepth > 0) --m_saveDepth;
    if (m_saveDepth > 0 || !m_held) return false;
    m_held = false;
    return true;
}

RowPassGate::Tick RowPassGate::tick() {
    if (m_running) return Tick::Ignore;
    if (m_saveDepth > 0) {
        m_held = true;
        return Tick::Hold;
    }
    m_running = true;
    return Tick::Run;
}

} // namespace morvex
