// Start-up benchmark: from starting the program to its first window on the screen (the first
// expose of a window), against the bare Qt window of bench_bare_window (200 line edits).
// The program runs as itself (morvexMain, what main() runs), on the settings of a normal
// start kept in a temporary folder, and ends at its first expose.
//
//   bench_startup [ROUNDS]     run it under the display to measure: xvfb-run -a bench_startup

#include "app/morvex_main.h"
#include "bench_common.h"
#include "end_at_first_expose.h"
#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdlib>

namespace {

bool g_endAtExpose = false;

// Runs when the program's QApplication is made: watches for its first exposed window.
void watchForTheFirstWindow() {
    if (!g_endAtExpose) return;
    QCoreApplication::instance()->installEventFilter(new bench::EndAtFirstExpose);
}
Q_COREAPP_STARTUP_FUNCTION(watchForTheFirstWindow)

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && qstrcmp(argv[1], "morvex-child") == 0) {
        g_endAtExpose = true;
        int childArgc = 1;
        return morvex::morvexMain(childArgc, argv);
    }
    const int rounds = argc >= 2 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir config(QStringLiteral("/tmp/morvex-bench-startup-XXXXXX"));
    {
        // A normal start (not the first one, which greets the user in a message box).
        morvex::SettingsStore store(config.path() + QStringLiteral("/Morvex"));
        store.write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"), QStringLiteral("NumTimes"),
                    QStringLiteral("5"));
        store.write(QStringLiteral("Sorvek"), QStringLiteral("Pasword"), QStringLiteral("Sorvekhijo"),
                    QStringLiteral("Castellano"));
    }
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString bare = QFileInfo(self).dir().filePath(QStringLiteral("bench_bare_window"));
    const QStringList env{QStringLiteral("XDG_CONFIG_HOME=") + config.path()};
    {
        QCoreApplication app(argc, argv);
        bench::printMachine();
    }
    std::printf("Display platform: %s\n",
                qEnvironmentVariableIsSet("DISPLAY")
                    ? qPrintable(QStringLiteral("X11 display ") + qEnvironmentVariable("DISPLAY"))
                    : qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
    // One of each first, so that both start from a warm file cache.
    bench::spawnAndWait({self, QStringLiteral("morvex-child")}, env);
    bench::spawnAndWait({bare}, env);
    bench::paired(
        "start-up to the first window", "morvex", "bare Qt", rounds,
        [&] {
            return bench::spawnAndWait({self, QStringLiteral("morvex-child")}, env);
        },
        [&] { return bench::spawnAndWait({bare}, env); });
    return 0;
}
