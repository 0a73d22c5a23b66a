// Start-up benchmark: the real program (build/morvex, a normal start in Spanish) against a bare
// Qt window with 200 line edits (bench_bare_window), from starting each to its first paint, as
// the X server sees it: the first time it draws into one of the program's windows. Measured
// there: the CPU time of all the program's threads (user + system, from /proc) and the wall
// time. Paired rounds; the main figure is the median of the paired CPU-time ratios.
//
//   bench_startup [ROUNDS]     (default 20)
//
// Starts its own X server (Xvfb, on a free display) with the openbox window manager. The
// program runs from a copy in a temporary folder (its program folder), on settings there.

#include "bench_common.h"
#include "first_paint.h"
#include "platform/settings_store.h"
#include "x_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, atoi(argv[1])) : 20;
    bench::printMachine();
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/morvex-bench-startup-XXXXXX"));
    const QString here = QCoreApplication::applicationDirPath();
    const QString program = work.filePath(QStringLiteral("morvex"));
    if (!QFile::copy(QDir::cleanPath(here + QStringLiteral("/../morvex")), program)) {
        std::printf("needs build/morvex beside build/bench\n");
        return 1;
    }
    const QString bare = here + QStringLiteral("/bench_bare_window");
    {
        // A normal start (not the first one, which greets the user in a message box).
        morvex::SettingsStore store(work.filePath(QStringLiteral("config/Morvex")));
        store.write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"), QStringLiteral("NumTimes"),
                    QStringLiteral("5"));
        store.write(QStringLiteral("Sorvek"), QStringLiteral("Pasword"), QStringLiteral("Sorvekhijo"),
                    QStringLiteral("Castellano"));
    }
    bench::XSession x;
    if (!x.ok()) {
        std::printf("no X session: %s\n", qPrintable(x.problem()));
        return 1;
    }
    bench::FirstPaintWatcher watcher(x.display());
    if (!watcher.ok()) {
        std::printf("the X server has no DAMAGE extension\n");
        return 1;
    }
    std::printf("X server: Xvfb on display %s with openbox; end point: the first damage of a window of the "
                "program\n",
                qPrintable(x.display()));
    const QStringList env{QStringLiteral("DISPLAY=") + x.display(), QStringLiteral("QT_QPA_PLATFORM=xcb"),
                          QStringLiteral("XDG_CONFIG_HOME=") + work.filePath(QStringLiteral("config")),
                          QStringLiteral("XDG_RUNTIME_DIR=") + work.path()};
    auto measure = [&](const QString& what) {
        return [&, what] {
            const bench::FirstPaint p = watcher.run({what}, env);
            bench::Run r;
            r.seconds = p.wallSeconds;
            r.cpuSeconds = p.cpuSeconds;
            r.status = p.ok ? 0 : 1;
            if (!p.ok)
                std::printf("  %s: %s\n", qPrintable(QFileInfo(what).fileName()), qPrintable(p.problem));
            return r;
        };
    };
    // One of each first, so that both start from a warm file cache.
    measure(program)();
    measure(bare)();
    std::vector<bench::Run> a, b;
    auto keepA = [&] { return a.emplace_back(measure(program)()); };
    auto keepB = [&] { return b.emplace_back(measure(bare)()); };
    bench::pairedCpu("start-up to the first paint", "morvex", "bare Qt", rounds, keepA, keepB);
    std::vector<double> wa, wb, ratios;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wa.push_back(a[i].seconds);
        wb.push_back(b[i].seconds);
        ratios.push_back(a[i].seconds / b[i].seconds);
    }
    std::printf(
        "wall time to the first paint: morvex %.3f s, bare Qt %.3f s, ratio %.2f (medians; ratio: median "
        "of the paired ratios)\n",
        bench::median(wa), bench::median(wb), bench::median(ratios));
    return 0;
}
