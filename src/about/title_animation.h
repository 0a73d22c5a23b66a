#pragma once

// The about window's title: typed out one character per tick of Timer1, then blinked on the
// ticks of Timer2, over and over. The window owns the timers; this class says what the title
// shows and when the timers change over.

#include <QString>

namespace morvex {

class TitleAnimation {
public:
    enum class Phase { Typing, Blinking };

    static constexpr int kTypingInterval = 80; // Timer1, ms
    static constexpr int kBlinkInterval = 100; // Timer2, ms
    static constexpr int kBlinkTicks = 20;     // ten times off and on, ending shown

    TitleAnimation() { CheckAgain(); }

    // Back to the start: the full title, nothing typed, no blink counted, typing.
    void CheckAgain();

    // Tick of Timer1: the title as typed so far. After the tick that shows the whole title the
    // phase is Blinking (Timer1 stops, Timer2 starts).
    QString typingTick();
    // Tick of Timer2: empty on odd counts, the whole title on even ones. After the 20th tick the
    // phase is Typing again, from an empty title.
    QString blinkTick();

    Phase phase() const { return m_phase; }
    const QString& text() const { return m_text; }
    int length() const { return m_length; }
    int typedLength() const { return m_typed; }
    int blinkCount() const { return m_blinks; }

private:
    QString m_text;
    int m_length = 0;
    qint16 m_typed = 0;
    qint16 m_blinks = 0;
    Phase m_phase = Phase::Typing;
};

} // namespace morvex
