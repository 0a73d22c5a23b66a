#pragma once

// The scrolling credits of the about window: the 36-line text and the crawl of its drawing
// rectangle, one pixel up per step, from just below the box until the text has passed its top.

#include <QString>

namespace morvex {

class SettingsStore;

// The 36 lines joined by CR LF, the names taken from the settings (their defaults without a
// store).
QString creditsText(const SettingsStore* store);

class CreditsCrawl {
public:
    // A step happens when more than this many milliseconds have passed since the previous one.
    static constexpr int kStepInterval = 51;

    // Starts again: the text's top just below a box `boxHeight` pixels high; `textHeight` is
    // the height of the whole text as drawn.
    void restart(int boxHeight, int textHeight);
    // One step: the top at which the text is drawn now. The rectangle then moves up a pixel, and
    // once the text has passed the top of the box it goes back below the box.
    int step();

    int top() const { return m_top; }
    int textHeight() const { return m_textHeight; }

private:
    int m_boxHeight = 0;
    int m_textHeight = 0;
    int m_top = 0;
};

} // namespace morvex
