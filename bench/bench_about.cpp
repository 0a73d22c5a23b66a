// About window benchmark: the CPU time the program takes over a stretch of time with the about
// window open and its credits scrolling, next to the same program idle (the editor shown, its
// clock and marker timers running). Run it on a real display (or under xvfb-run) for figures
// that include painting.
//
//   bench_about [SECONDS]     (default 20 for each of the two stretches)

#include "about/pelnor_frm.h"
#include "editor/incident_editor.h"
#include "platform/desktop_services.h"
#include "platform/settings_store.h"
#include "platform/system_printers.h"
#include "platform/system_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

using namespace morvex;

namespace {

// User plus system time of this process, in milliseconds.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Stretch {
    double cpu = 0;
    double wall = 0;
};

// Runs the events for a while. A loop of its own: quitting the application would close its
// windows.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets the events run for `seconds` and measures what it cost.
Stretch measure(int seconds) {
    QElapsedTimer wall;
    const double before = cpuMs();
    wall.start();
    runFor(seconds * 1000);
    return {cpuMs() - before, double(wall.elapsed())};
}

void report(const char* what, const Stretch& s) {
    std::printf("%-34s %8.0f ms CPU over %6.0f ms   %5.2f %% of one core\n", what, s.cpu, s.wall,
                100.0 * s.cpu / s.wall);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir dir;
    SettingsStore settings(dir.path() + QStringLiteral("/settings"));
    // A later run: no first-run greeting to answer.
    settings.write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"), QStringLiteral("NumTimes"),
                   QStringLiteral("5"));
    MessageBoxDialogs dialogs;
    DesktopShell shell;
    SystemClock clock;
    ProgramFolders folders(dir.path());
    // As the program has it: the editor's load fills the printer list.
    SystemPrinters printers(SystemPrinters::Query::AfterFirstWindow);
    ExitProgramEnd programEnd;
    Services services;
    services.settings = &settings;
    services.dialogs = &dialogs;
    services.shell = &shell;
    services.clock = &clock;
    services.folders = &folders;
    services.printers = &printers;
    services.programEnd = &programEnd;

    IncidentEditor editor(Lang::Spanish, services);
    editor.load();
    editor.show();
    // Settle the first showing before measuring.
    runFor(1000);

    const Stretch idle = measure(seconds);

    editor.Com_about_Click();
    Pelnor_FRM* about = editor.aboutWindow();
    // Activation starts the credits; a display without a window manager may not activate.
    about->ScrollCredits();
    // The window's first showing (creation, fonts, first painting) is left out of the figure.
    runFor(1000);
    int steps = 0;
    QObject::connect(about->findChild<QTimer*>(QStringLiteral("ScrollCredits")), &QTimer::timeout,
                     [&steps] { ++steps; });
    const Stretch scrolling = measure(seconds);

    std::printf("platform %s, %d s per stretch\n", qPrintable(QGuiApplication::platformName()), seconds);
    report("program idle (editor shown)", idle);
    report("about window open, scrolling", scrolling);
    std::printf("%-34s %8.2f %% of one core\n", "difference",
                100.0 * (scrolling.cpu - idle.cpu) / scrolling.wall);
    std::printf("credits: %d steps of one pixel, one each %.1f ms\n", steps,
                steps > 0 ? scrolling.wall / steps : 0.0);
    return 0;
}
