#pragma once

// When the channel-row pass runs. It is started by a save and runs once after the save has
// returned: a save may wait in one of its own boxes, whose event loop lets the pass timer tick,
// and the pass then waits until the last save running has ended. The pass itself waits in its
// warnings, where the timer ticks again: such a tick does nothing.

namespace morvex {

class RowPassGate {
public:
    enum class Tick {
        Run,    // check the rows now (running() until passEnded())
        Hold,   // a save is running: stop the timer; it starts again when the save ends
        Ignore, // the pass is running already
    };

    void saveBegins() { ++m_saveDepth; }
    // True when this was the last save running and a pass was held: start the timer again.
    bool saveEnds();
    Tick tick();
    void passEnded() { m_running = false; }

    bool running() const { return m_running; }
    bool held() const { return m_held; }
    int savesRunning() const { return m_saveDepth; }

private:
    int m_saveDepth = 0;
    bool m_held = false;
    bool m_running = false;
};

} // namespace morvex
