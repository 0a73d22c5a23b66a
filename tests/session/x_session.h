#pragma once

// A throw-away X session for tests and benchmarks that need real windows: an Xvfb server on a
// display it picks itself (so several sessions can run at once), the openbox window manager on
// it, and what a user does and sees there, through the X tools: windows that are mapped, their
// titles and places (xdotool, xwininfo, xprop), key presses and clicks sent as real input
// (XTEST, through xdotool without --window), and the screen's pixels (ImageMagick's import).
// Every wait is bounded.

#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace morvex::session {

// One top-level window as the window manager shows it.
struct XWindow {
    quint64 id = 0;
    QString title;      // _NET_WM_NAME (or WM_NAME), as the title bar shows it
    QRect client;       // the window's inside, in screen pixels
    QRect frame;        // with the window manager's border and title bar
    quint64 leader = 0; // WM_TRANSIENT_FOR: the window a dialog belongs to (0 for none)
    bool valid() const { return id != 0; }
};

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server and the window manager; false with the reason when no X session can run
    // here (a tool missing, the server failing).
    bool start(QString* whyNot, const QString& screen = QStringLiteral("1400x1000x24"));
    void stop();
    bool running() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }
    QSize screenSize() const { return m_screen; }

    // The environment for a program to run in this session: DISPLAY set, the xcb platform.
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // Runs one X tool in the session; its standard output. ok is false when it could not run,
    // timed out or failed.
    QByteArray tool(const QString& program, const QStringList& args, bool* ok = nullptr,
                    int timeoutMs = 15000) const;

    // The mapped top-level windows of one window class (a Qt program's class is its name),
    // oldest first.
    QList<XWindow> windows(const QString& windowClass) const;
    XWindow window(quint64 id) const;
    // The mapped window of that class whose title is exactly `title`; invalid when none.
    XWindow windowTitled(const QString& windowClass, const QString& title) const;

    // Waits, checking every 50 ms, until `condition` holds; false when timeoutMs passed first.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs);

    // Input as a user gives it: to whatever window has the focus or lies under the pointer.
    void activate(quint64 windowId) const; // as a click on its title bar would
    void key(const QString& keys) const;   // xdotool key names: "Return", "Escape", "alt+F4"
    void type(const QString& text) const;  // typed character by character
    void click(QPoint at, int button = 1) const;
    void doubleClick(QPoint at) const;
    void wheel(QPoint at, int notches) const; // positive: away from the user (up)
    void movePointer(QPoint at) const;

    // The texts of the box that has the focus, as Ctrl+C copies them (a Qt message box puts
    // its title, text and buttons there); empty when nothing came.
    QString copyBoxText() const;

    // The screen's pixels (or a part of it).
    QImage grab(const QRect& area = QRect()) const;
    // Saves a picture of the whole screen (for a failure or a report); the file's path.
    QString saveScreenshot(const QString& path) const;

private:
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    QString m_display;
    QSize m_screen;
};

} // namespace morvex::session
