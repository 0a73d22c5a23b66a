/*
 * Runs a private X display with its own window manager and drives programs on it from outside,
 * through command line tools. start() brings up Xvfb, reads the display number it took and starts
 * openbox there; the queries and input calls need that display, whose name they share through
 * environment(). They go through tool(), which runs one program and hands back its standard
 * output, and the parsers at the top turn that text into window records. Programs react in their
 * own time, so waitFor() polls where an effect must be seen before going on. stop() takes both
 * processes down.
 */
#include "x_session.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace morvex::session {

namespace {

// "Absolute upper-left X:  519" and the like, from xwininfo.
int xwininfoValue(const QString& text, const QString& label) {
    // The sign is optional because a window may begin left of or above the screen. A missing label
    // gives 0, which looks like a real 0, so window() checks the tool's success first.
    const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The value of a string property as xprop prints it: NAME(TYPE) = "text with \" escapes".
QString xpropString(const QString& text, const QString& property) {
    // Anchored at a line start, so WM_NAME is not found inside _NET_WM_NAME. A backslash is
    // consumed together with the character after it, so an escaped quote does not end the value.
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(property) +
                                    QStringLiteral("\\([A-Z0-9_]+\\) = \"((?:[^\"\\\\]|\\\\.)*)\""),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return QString();
    QString value = m.captured(1);
    value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return value;
}

bool haveTool(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

} // namespace

XSession::~XSession() {
    stop();
}

bool XSession::start(QString* whyNot, const QString& screen) {
    // Every failure stops what is already running, so a failed start leaves no process behind.
    // whyNot may be null.
    auto fail = [&](const QString& reason) {
        stop();
        if (whyNot) *whyNot = reason;
        return false;
    };
    for (const char* name : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import", "xclip"})
        if (!haveTool(name))
            return fail(QStringLiteral("%1 is missing (bash build.sh test installs xvfb, openbox, xdotool, "
                                       "x11-utils, imagemagick and xclip)")
                            .arg(QString::fromLatin1(name)));

    // Xvfb takes the first free display and writes its number to the descriptor given, here its
    // standard output, once it listens.
    m_server = std::make_unique<QProcess>();
    // Standard output carries the display number, so error text must not mix with it.
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    m_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     QStringLiteral("-noreset")});
    if (!m_server->waitForStarted(10000)) return fail(QStringLiteral("Xvfb did not start"));
    QByteArray number;
    QDeadlineTimer deadline(30000);
    // The digits may arrive in pieces, so reading goes on to the newline. The short waits let the
    // loop notice a server that has exited.
    while (!number.contains('\n') && !deadline.hasExpired() && m_server->state() == QProcess::Running) {
        m_server->waitForReadyRead(200);
        number += m_server->readAllStandardOutput();
    }
    number = number.trimmed();
    // The message is built before fail() calls stop(), which destroys m_server and its unread
    // error text.
    if (number.isEmpty())
        return fail(QStringLiteral("Xvfb did not open a display: %1")
                        .arg(QString::fromLocal8Bit(m_server->readAllStandardError().right(300))));
    // Must be set before the first environment() or tool() call, which pass it on as DISPLAY: "99"
    // becomes ":99".
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    // "1280x800x24" gives 1280 by 800; the depth is not kept.
    const QStringList size = screen.split(QLatin1Char('x'));
    m_screen = QSize(size.value(0).toInt(), size.value(1).toInt());

    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(environment());
    m_windowManager->setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager->waitForStarted(10000)) return fail(QStringLiteral("openbox did not start"));
    // The window manager is there once it has announced itself on the root window.
    const bool up = waitFor(
        [this] {
            // The text is tested because xprop prints "window id" only when the property is set.
            return tool(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains("window id");
        },
        30000);
    if (!up) return fail(QStringLiteral("openbox did not take over the screen"));
    return true;
}

void XSession::stop() {
    // The window manager goes first, while its display still exists. Null and finished processes
    // are skipped, so stop() can run after a partial start and again from the destructor.
    for (auto* p : {m_windowManager.get(), m_server.get()}) {
        if (!p || p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    m_windowManager.reset();
    m_server.reset();
    m_display.clear();
}

QProcessEnvironment XSession::environment(QProcessEnvironment base) const {
    // These replace whatever base holds, so a program given this environment opens on this
    // display. The fixed locale keeps the tools' output in the English wording that the parsers
    // look for.
    base.insert(QStringLiteral("DISPLAY"), m_display);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    base.remove(QStringLiteral("XAUTHORITY"));
    return base;
}

QByteArray XSession::tool(const QString& program, const QStringList& args, bool* ok, int timeoutMs) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    // Each wait gets the full timeout, so a call can last longer than timeoutMs.
    const bool finished = p.waitForStarted(timeoutMs) && p.waitForFinished(timeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    // The output is returned even on failure; a caller that must tell an empty answer from a
    // failed tool passes ok.
    if (ok) *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

XWindow XSession::window(quint64 id) const {
    XWindow w;
    bool ok = false;
    const QString info = QString::fromUtf8(
        tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)}, &ok));
    // A window can vanish or be unmapped between the search and this query; the record then goes
    // back unfilled.
    if (!ok || !info.contains(QStringLiteral("IsViewable"))) return w;
    w.id = id;
    w.client =
        QRect(xwininfoValue(info, QStringLiteral("Absolute upper-left X")),
              xwininfoValue(info, QStringLiteral("Absolute upper-left Y")),
              xwininfoValue(info, QStringLiteral("Width")), xwininfoValue(info, QStringLiteral("Height")));
    const QString props = QString::fromUtf8(tool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_NAME"),
                                  QStringLiteral("WM_NAME"), QStringLiteral("_NET_FRAME_EXTENTS"),
                                  QStringLiteral("WM_TRANSIENT_FOR")}));
    // xprop prints the name with a bracketed type only when the property is set, so the bracket
    // decides whether the fallback to WM_NAME is needed.
    w.title = props.contains(QStringLiteral("_NET_WM_NAME("))
                  ? xpropString(props, QStringLiteral("_NET_WM_NAME"))
                  : xpropString(props, QStringLiteral("WM_NAME"));
    const QRegularExpressionMatch extents =
        QRegularExpression(
            QStringLiteral("_NET_FRAME_EXTENTS\\(CARDINAL\\) = (\\d+), (\\d+), (\\d+), (\\d+)"))
            .match(props);
    w.frame = w.client;
    // The property lists left, right, top, bottom, while adjusted() takes left, top, right,
    // bottom, hence captures 1, 3, 2, 4. With extents 1, 1, 20, 5 a 400 x 300 client at 100,100
    // gets a 402 x 325 frame at 99,80. Without extents the frame equals the client.
    if (extents.hasMatch())
        w.frame = w.client.adjusted(-extents.captured(1).toInt(), -extents.captured(3).toInt(),
                                    extents.captured(2).toInt(), extents.captured(4).toInt());
    const QRegularExpressionMatch leader =
        QRegularExpression(QStringLiteral("WM_TRANSIENT_FOR\\(WINDOW\\): window id # (0x[0-9a-f]+)"))
            .match(props);
    // xprop writes the id in hexadecimal: 0x1400007 is 20971527, the form in which xdotool lists
    // it.
    if (leader.hasMatch()) w.leader = leader.captured(1).mid(2).toULongLong(nullptr, 16);
    return w;
}

QList<XWindow> XSession::windows(const QString& windowClass) const {
    QList<XWindow> found;
    // xdotool says "failed" (exit 1) when nothing matches: an empty list.
    const QByteArray ids =
        tool(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
              QStringLiteral("^") + windowClass + QStringLiteral("$")});
    // The piece after the last newline is empty and fails the number test, as does empty output.
    for (const QByteArray& line : ids.split('\n')) {
        bool number = false;
        const quint64 id = line.trimmed().toULongLong(&number);
        if (!number) continue;
        const XWindow w = window(id);
        // Qt's helper windows are mapped 1 x 1 pixel or off the screen; a user sees none of them.
        if (w.valid() && w.client.width() > 1 && w.client.height() > 1) found.append(w);
    }
    return found;
}

// Titles must match exactly; the first match wins, and no match gives a default record.
XWindow XSession::windowTitled(const QString& windowClass, const QString& title) const {
    for (const XWindow& w : windows(windowClass))
        if (w.title == title) return w;
    return {};
}

bool XSession::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it runs at least once even with a timeout of
    // 0, and once more after the last sleep.
    for (;;) {
        if (condition()) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}

void XSession::activate(quint64 windowId) const {
    // Asked of the window manager, as a click on the title bar asks it; done once it reports
    // the window active.
    const QString id = QString::number(windowId);
    // xdotool prints the id in decimal, so the comparison is made on decimal text.
    auto active = [&] {
        return tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed() ==
               id.toLatin1();
    };
    if (active()) return;
    tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
    // The outcome is not reported: after 5 seconds the call returns even if the window is not
    // active.
    waitFor(active, 5000);
}

// The keys go to whichever window has the focus, so activate() comes first when that matters. The
// same holds for type().
void XSession::key(const QString& keys) const {
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), keys});
}

void XSession::type(const QString& text) const {
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("25"), text});
}

void XSession::movePointer(QPoint at) const {
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// Move and click travel in one xdotool call, so the pointer is in place before the button goes
// down.
void XSession::click(QPoint at, int button) const {
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
          QStringLiteral("click"), QString::number(button)});
}

void XSession::doubleClick(QPoint at) const {
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
          QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
          QStringLiteral("80"), QStringLiteral("1")});
}

// Positive notches scroll up, negative down: -3 presses button 5 three times.
void XSession::wheel(QPoint at, int notches) const {
    movePointer(at);
    // Buttons 4 and 5 are the wheel's notches up and down.
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(notches)),
          QStringLiteral("--delay"), QStringLiteral("60"),
          notches > 0 ? QStringLiteral("4") : QStringLiteral("5")});
}

QString XSession::copyBoxText() const {
    // The program owns the clipboard once it has copied; ask it until it answers.
    const QStringList read = {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                              QStringLiteral("-o")};
    // The earlier content is kept to recognise the new copy. Copying text equal to it looks like
    // no change, and the result is then empty after the wait.
    const QByteArray before = tool(QStringLiteral("xclip"), read, nullptr, 3000);
    key(QStringLiteral("ctrl+c"));
    QString text;
    waitFor(
        [&] {
            bool ok = false;
            const QByteArray now = tool(QStringLiteral("xclip"), read, &ok, 3000);
            if (ok && now != before && !now.isEmpty()) text = QString::fromUtf8(now);
            return !text.isEmpty();
        },
        5000);
    return text;
}

// An invalid area, such as a default QRect, takes the whole screen. A 200 x 100 area at 30,40
// becomes "200x100+30+40", and +repage drops that offset from the result.
QImage XSession::grab(const QRect& area) const {
    QStringList args = {QStringLiteral("-window"), QStringLiteral("root")};
    if (area.isValid())
        args << QStringLiteral("-crop")
             << QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y())
             << QStringLiteral("+repage");
    args << QStringLiteral("png:-");
    bool ok = false;
    const QByteArray png = tool(QStringLiteral("import"), args, &ok);
    // Converted to one pixel format, whatever the PNG held. A failed tool or unreadable data gives
    // a null image.
    return ok ? QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32) : QImage();
}

// Returns the path only if both the grab and the save succeeded, otherwise an empty string.
QString XSession::saveScreenshot(const QString& path) const {
    const QImage screen = grab();
    return !screen.isNull() && screen.save(path) ? path : QString();
}

} // namespace morvex::session
