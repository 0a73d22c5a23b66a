// Start-up benchmark: the real program (build/morvex, a normal start in Spanish) against a bare
// Qt window with the same kinds of controls, in the same numbers and fonts, as the program's
// first screen (bench_bare_window), from starting each to its first paint, as the X server sees
// it: the first time it draws into one of the program's windows. Measured there: the CPU time of
// all the program's threads (user + system, from /proc) and the wall time. Paired rounds; the
// main figure is the median of the paired CPU-time ratios. The earlier baseline, a window of 200
// empty line edits (bench_bare_window --line-edits), runs in the same rounds for comparison: it
// draws no text at all, where the program's first screen draws some fifty captions.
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
    const QString lineEdits = QStringLiteral("--line-edits");
    // One of each first, so that all start from a warm file cache.
    for (const QStringList& what : {QStringList{program}, QStringList{bare}, QStringList{bare, lineEdits}})
        watcher.run(what, env);
    // Each round: the program, the bare window of the same kinds of controls, and the earlier
    // baseline of 200 line edits, one after the other.
    std::vector<double> ca, cb, cc, wa, wb, ratios, ratiosOld, wallRatios;
    std::printf("\nstart-up to the first paint (CPU time of all threads, user + system)\n%-8s %12s %14s %14s "
                "%8s %8s\n",
                "round", "morvex", "bare (kinds)", "bare (edits)", "ratio", "ratio");
    for (int r = 1; r <= rounds; ++r) {
        const bench::FirstPaint pa = watcher.run({program}, env);
        const bench::FirstPaint pb = watcher.run({bare}, env);
        const bench::FirstPaint pc = watcher.run({bare, lineEdits}, env);
        for (const bench::FirstPaint* p : {&pa, &pb, &pc})
            if (!p->ok) std::printf("  a run failed: %s\n", qPrintable(p->problem));
        if (!pa.ok || !pb.ok || !pc.ok) continue;
        ca.push_back(pa.cpuSeconds);
        cb.push_back(pb.cpuSeconds);
        cc.push_back(pc.cpuSeconds);
        wa.push_back(pa.wallSeconds);
        wb.push_back(pb.wallSeconds);
        ratios.push_back(pa.cpuSeconds / pb.cpuSeconds);
        ratiosOld.push_back(pa.cpuSeconds / pc.cpuSeconds);
        wallRatios.push_back(pa.wallSeconds / pb.wallSeconds);
        std::printf("%-8d %8.4f CPU s %10.4f CPU s %10.4f CPU s %8.2f %8.2f\n", r, pa.cpuSeconds,
                    pb.cpuSeconds, pc.cpuSeconds, ratios.back(), ratiosOld.back());
    }
    std::printf("%-8s %8.4f CPU s %10.4f CPU s %10.4f CPU s %8.2f %8.2f   (medians; ratios: medians of the "
                "paired ratios, morvex against each)\n",
                "median", bench::median(ca), bench::median(cb), bench::median(cc), bench::median(ratios),
                bench::median(ratiosOld));
    std::printf(
        "wall time to the first paint: morvex %.3f s, bare (kinds) %.3f s, ratio %.2f (medians; ratio: "
        "median of the paired ratios)\n",
        bench::median(wa), bench::median(wb), bench::median(wallRatios));
    return 0;
}
