/*
 * Alternates two phases: each tick returns the string to show and advances a counter, which
 * decides the phase.
 */
#include "about/title_animation.h"

#include "lang/about_texts.h"

namespace morvex {

void TitleAnimation::CheckAgain() {
    m_text = QString::fromUtf8(about_texts::kTitle);
    m_length = int(m_text.size());
    m_typed = 0;
    m_blinks = 0;
    m_phase = Phase::Typing;
}

QString TitleAnimation::typingTick() {
    // Read before the count moves: a 3-character title shows 0, 1, 2, then 3 characters.
    const QString shown = m_text.left(m_typed);
    ++m_typed;
    if (m_typed > m_length) {
        m_typed = 0;
        m_blinks = 0;
        m_phase = Phase::Blinking;
    }
    return shown;
}

QString TitleAnimation::blinkTick() {
    ++m_blinks;
    const QString shown = (m_blinks % 2) ? QString() : m_text;
    if (m_blinks >= kBlinkTicks) m_phase = Phase::Typing;
    return shown;
}

} // namespace morvex
