#pragma once

// The start-up end point seen from outside the program: the first time the X server draws into
// one of the program's windows (a DAMAGE event on a window whose _NET_WM_PID is the program's),
// and the CPU time the program's threads have used at that moment, read from /proc. The
// program is stopped at that moment, measured, and killed.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

extern char** environ;

namespace bench {

struct FirstPaint {
    bool ok = false;
    double cpuSeconds = 0;  // all threads of the program, at its first paint
    double wallSeconds = 0; // from its start to its first paint
    QString problem;
};

// CPU time of every thread of the process (the scheduler's run time), in seconds. With
// BENCH_THREADS set, each thread's share is printed.
inline double processCpuSeconds(pid_t pid) {
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const bool each = qEnvironmentVariableIsSet("BENCH_THREADS");
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks + QLatin1Char('/') + tid + QStringLiteral("/schedstat"));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const double seconds = f.readAll().split(' ').value(0).toDouble() / 1e9;
        total += seconds;
        if (each) {
            QFile comm(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
            comm.open(QIODevice::ReadOnly);
            std::printf("    thread %s %-16s %7.2f ms\n", qPrintable(tid),
                        comm.readAll().trimmed().constData(), seconds * 1000);
        }
    }
    if (each) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        stat.open(QIODevice::ReadOnly);
        const QList<QByteArray> f = stat.readAll().split(')').value(1).trimmed().split(' ');
        // After the name: state(0) ... minflt(7) majflt(9) utime(11) stime(12), in clock ticks.
        std::printf("    minor faults %s, major %s, user %s ticks, system %s ticks\n", f.value(7).constData(),
                    f.value(9).constData(), f.value(11).constData(), f.value(12).constData());
    }
    return total;
}

class FirstPaintWatcher {
public:
    explicit FirstPaintWatcher(const QString& display) {
        m_c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_c)) return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_c, &xcb_damage_id);
        if (!damage || !damage->present) return;
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, sizeof name - 1, name), nullptr);
        if (atom) m_pidAtom = atom->atom;
        free(atom);
        xcb_flush(m_c);
        m_ok = m_pidAtom != XCB_NONE;
    }
    ~FirstPaintWatcher() {
        if (m_c) xcb_disconnect(m_c);
    }
    FirstPaintWatcher(const FirstPaintWatcher&) = delete;
    FirstPaintWatcher& operator=(const FirstPaintWatcher&) = delete;

    bool ok() const { return m_ok; }

    // Starts the program with DISPLAY and the extra variables, waits for its first paint (at
    // most timeoutMs), then kills it.
    FirstPaint run(const QStringList& programArgs, const QStringList& extraEnv, int timeoutMs = 30000) {
        FirstPaint result;
        std::vector<QByteArray> args;
        for (const QString& a : programArgs)
            args.push_back(QFile::encodeName(a));
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<QByteArray> envStorage;
        for (char** e = environ; *e; ++e)
            envStorage.emplace_back(*e);
        for (const QString& e : extraEnv)
            envStorage.push_back(e.toLocal8Bit());
        std::vector<char*> envp;
        for (auto& e : envStorage)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        QElapsedTimer wall;
        wall.start();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            result.problem = QStringLiteral("cannot start %1").arg(programArgs.value(0));
            return result;
        }
        QHash<xcb_window_t, bool> ours; // window -> belongs to the program
        while (!result.ok && wall.elapsed() < timeoutMs) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_c);
            if (!event) {
                if (xcb_connection_has_error(m_c)) break;
                pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
                ::poll(&p, 1, 50);
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    result.problem = QStringLiteral("the program ended before it painted");
                    return result;
                }
                continue;
            }
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                xcb_damage_create(m_c, xcb_generate_id(m_c), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(m_c);
            } else if (type == m_damageEvent) {
                const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                auto it = ours.find(damaged->drawable);
                if (it == ours.end())
                    it = ours.insert(damaged->drawable, windowPid(damaged->drawable) == pid);
                if (*it) {
                    ::kill(pid, SIGSTOP); // nothing more runs before it is measured
                    result.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
                    result.cpuSeconds = processCpuSeconds(pid);
                    result.ok = true;
                }
            }
            free(event);
        }
        if (!result.ok && result.problem.isEmpty()) result.problem = QStringLiteral("no paint in time");
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Events of the program's windows still queued belong to this run.
        while (xcb_generic_event_t* rest = xcb_poll_for_event(m_c))
            free(rest);
        return result;
    }

private:
    pid_t windowPid(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        free(reply);
        return pid;
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_NONE;
    uint8_t m_damageEvent = 0;
    bool m_ok = false;
};

} // namespace bench
