// Viewer benchmark: archives of 20, 200 and 1000 photos of 12 megapixels (4000 x 3000 JPEG).
//
// Default: the viewer alone in a child process each (offscreen): time to the first screen,
// time to the end (the scroll bar dragged to its maximum), time to see all 20 photos screen by
// screen against djpeg decoding the same 20 files to /dev/null one after the other, and peak
// memory.
//
// --program: the whole program as a user runs it, on a real X server (Xvfb with the openbox
// window manager, started here on a free display): the editor starts, "Capturas" opens the
// picture window, "Mostrar capturas" shows the archive in the program's folder, and the scroll
// bar pages through every screen to the end. Prints the process's peak resident memory
// (VmHWM) with the editor up, and after every screen was seen, and the time it took.
//
//   bench_viewer [--program] [WORK_FOLDER]   (default: a temporary folder, removed at the end)
//
// The photos are made at run time; the larger archives repeat the 20 photos under other names.
// Everything made in WORK_FOLDER is removed at the end.

#include "app/morvex_main.h"
#include "bench_common.h"
#include "pictures/picture_viewer.h"
#include "platform/process_memory.h"
#include "platform/settings_store.h"
#include "x_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

using namespace morvex::pictures;

namespace {

// A 4000 x 3000 picture with gradients and grain, so that its JPEG is of photo size.
QByteArray photo(int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 160, 220));
    g.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 90));
    p.fillRect(image.rect(), g);
    p.end();
    QRandomGenerator rng{quint32(seed)};
    std::vector<quint32> noise(4000);
    for (int y = 0; y < image.height(); ++y) {
        rng.fillRange(noise.data(), noise.size());
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(noise[std::size_t(x)] % 48) - 24;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

QByteArray le32(qint32 v) {
    char b[4];
    qToLittleEndian<qint32>(v, b);
    return QByteArray(b, 4);
}

void writeArchive(const QString& path, const QList<QByteArray>& photos, int count) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(le32(count));
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QByteArray("foto") + QByteArray::number(i).rightJustified(4, '0') + ".jpg";
        const QByteArray& data = photos.at(i % photos.size());
        f.write(le32(i) + le32(qint32(data.size())) + le32(qint32(name.size())) + name);
        f.write(data);
    }
}

bool waitForScreen(PictureViewer& v) {
    QElapsedTimer t;
    t.start();
    while (!v.screenComplete()) {
        if (t.elapsed() > 120000) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    QCoreApplication::processEvents(); // the screen is painted
    return true;
}

// Prints: first-screen ms, to-the-end ms, all-screens ms (or -1), pictures placed, decodes,
// peak bytes held by the cache.
int childShow(int argc, char** argv, const QString& archive, bool everyScreen) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    morvex::returnLargeBlocksWhenFreed(); // as the program does
    QApplication app(argc, argv);
    PictureViewer v(nullptr);
    v.setProgramMemoryBudget(PictureViewer::kProgramMemoryBudget);
    v.show();
    QElapsedTimer t;
    t.start();
    v.showArchive(archive);
    if (!waitForScreen(v)) return 2;
    const qint64 first = t.elapsed();
    t.restart();
    QScrollBar* bar = v.scrollBar();
    bar->setValue(bar->maximum());
    if (!waitForScreen(v)) return 2;
    const qint64 toEnd = t.elapsed();
    qint64 all = -1;
    if (everyScreen) {
        bar->setValue(bar->minimum());
        if (!waitForScreen(v)) return 2;
        t.restart();
        for (int value = bar->minimum(); value < bar->maximum(); value += v.innerHeight()) {
            bar->setValue(value);
            if (!waitForScreen(v)) return 2;
        }
        bar->setValue(bar->maximum());
        if (!waitForScreen(v)) return 2;
        all = t.elapsed();
    }
    std::printf("%lld %lld %lld %lld %d %lld\n", first, toEnd, all, qint64(v.placed().size()),
                v.decodeCount(), v.cache().peakBytes());
    return 0;
}

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 where there is none.
long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

QWidget* widgetNamed(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

// Drives the real program once its editor is up: Capturas, Mostrar capturas, then page by page
// to the end. Prints: VmHWM with the editor up (kB), VmHWM at the end (kB), VmRSS at the end
// (kB), screens seen, decodes, ms from the show to the last screen; then ends the process.
class ProgramDriver final : public QObject {
public:
    ProgramDriver() {
        m_tick.setInterval(5);
        connect(&m_tick, &QTimer::timeout, this, [this] { step(); });
        m_tick.start();
        m_sinceStart.start();
    }

private:
    void fail(const char* why) {
        std::printf("failed: %s\n", why);
        std::fflush(stdout);
        std::_Exit(3);
    }
    void step() {
        if (m_sinceStart.elapsed() > 30 * 60 * 1000) fail("took longer than 30 minutes");
        switch (m_stage) {
        case 0: // the editor is up: open the picture window
            if (auto* capturas = qobject_cast<QAbstractButton*>(widgetNamed("Command4"))) {
                QApplication::processEvents();
                m_editorKb = statusKb("VmHWM");
                capturas->click();
                m_stage = 1;
            }
            break;
        case 1: // the picture window is up: show the archive
            if (auto* load = qobject_cast<QAbstractButton*>(widgetNamed("cmdLoad"))) {
                m_shown.start();
                load->click();
                m_stage = 2;
            }
            break;
        case 2: // the first screen, then each next one
            for (auto* v : QApplication::allWidgets()) {
                if (auto* viewer = qobject_cast<morvex::pictures::PictureViewer*>(v);
                    viewer && viewer->isVisible()) {
                    m_viewer = viewer;
                    break;
                }
            }
            if (!m_viewer) break;
            if (!m_viewer->screenComplete()) break;
            QApplication::processEvents(); // painted
            ++m_screens;
            if (QScrollBar* bar = m_viewer->scrollBar(); bar->value() < bar->maximum()) {
                bar->setValue(std::min(bar->maximum(), bar->value() + m_viewer->innerHeight()));
                break;
            }
            std::printf("%ld %ld %ld %d %d %lld %lld %lld\n", m_editorKb, statusKb("VmHWM"),
                        statusKb("VmRSS"), m_screens, m_viewer->decodeCount(), m_shown.elapsed(),
                        m_viewer->cache().peakBytes() / 1024, m_viewer->cache().limit() / 1024);
            std::fflush(stdout);
            std::_Exit(0);
        }
    }

    QTimer m_tick;
    QElapsedTimer m_sinceStart, m_shown;
    int m_stage = 0;
    int m_screens = 0;
    long m_editorKb = 0;
    morvex::pictures::PictureViewer* m_viewer = nullptr;
};

bool g_driveTheProgram = false;

void startTheDriver() {
    if (g_driveTheProgram) new ProgramDriver;
}
Q_COREAPP_STARTUP_FUNCTION(startTheDriver)

// The whole program, under a real X session, over archives of 20, 200 and 1000 photos.
int wholeProgram(const QString& work, const QList<QByteArray>& bytes, const QList<int>& counts) {
    bench::XSession x;
    if (!x.ok()) {
        std::printf("no X session: %s\n", qPrintable(x.problem()));
        return 1;
    }
    std::printf("X server: Xvfb on display %s with openbox; the program on the xcb platform\n",
                qPrintable(x.display()));
    // The program's folder holds the archive: a copy of this program there is the program.
    const QString folder = work + QStringLiteral("/program");
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/bench_viewer");
    QFile::remove(program);
    if (!QFile::copy(QCoreApplication::applicationFilePath(), program)) {
        std::printf("cannot copy the program into %s\n", qPrintable(folder));
        return 1;
    }
    const QString config = work + QStringLiteral("/config");
    {
        // A normal start (not the first one, which greets the user in a message box).
        morvex::SettingsStore store(config + QStringLiteral("/Morvex"));
        store.write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"), QStringLiteral("NumTimes"),
                    QStringLiteral("5"));
        store.write(QStringLiteral("Sorvek"), QStringLiteral("Pasword"), QStringLiteral("Sorvekhijo"),
                    QStringLiteral("Castellano"));
    }
    const QStringList env{QStringLiteral("DISPLAY=") + x.display(), QStringLiteral("QT_QPA_PLATFORM=xcb"),
                          QStringLiteral("XDG_CONFIG_HOME=") + config};
    // Extra variables for the program from BENCH_PROGRAM_ENV ("A=1 B=2"), to try settings.
    const QStringList extraEnv =
        qEnvironmentVariable("BENCH_PROGRAM_ENV").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::printf("\n%-18s %14s %14s %14s %8s %8s %10s %18s\n", "archive", "editor up", "peak (VmHWM)",
                "resident end", "screens", "decodes", "time", "cache peak/limit");
    const QString archive = folder + QStringLiteral("/Morvex_picture.dat");
    for (const int count : counts) {
        writeArchive(archive, bytes, count);
        bench::shell(QStringLiteral("cat %1 > /dev/null").arg(archive)); // in the file cache
        for (int round = 1; round <= 2; ++round) {
            const bench::Run r =
                bench::spawnAndWait({program, QStringLiteral("program-child")}, env + extraEnv);
            const QList<QByteArray> f = r.out.trimmed().split(' ');
            if (r.status != 0 || f.size() < 8) {
                std::printf("%-18s failed (%d): %s\n", qPrintable(QStringLiteral("%1 photos").arg(count)),
                            r.status, r.out.trimmed().constData());
                continue;
            }
            std::printf("%-18s %11.1f MB %11.1f MB %11.1f MB %8s %8s %8.1f s %8.1f/%.1f MB\n",
                        qPrintable(QStringLiteral("%1 photos (%2)").arg(count).arg(round)),
                        f[0].toDouble() / 1024, f[1].toDouble() / 1024, f[2].toDouble() / 1024,
                        f[3].constData(), f[4].constData(), f[5].toDouble() / 1000, f[6].toDouble() / 1024,
                        f[7].toDouble() / 1024);
        }
    }
    QDir(folder).removeRecursively();
    QDir(config).removeRecursively();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && qstrcmp(argv[1], "show-child") == 0)
        return childShow(argc, argv, QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "all") == 0);
    if (argc >= 2 && qstrcmp(argv[1], "program-child") == 0) {
        g_driveTheProgram = true;
        int childArgc = 1;
        return morvex::morvexMain(childArgc, argv);
    }
    const bool wholeProgramMode = argc >= 2 && qstrncmp(argv[1], "--program", 9) == 0;
    QList<int> counts{20, 200, 1000};
    if (wholeProgramMode) {
        if (argv[1][9] == '=') {
            counts.clear();
            for (const QByteArray& n : QByteArray(argv[1] + 10).split(','))
                if (n.toInt() > 0) counts.append(n.toInt());
        }
        --argc;
        ++argv;
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir tmp(QStringLiteral("/tmp/morvex-bench-viewer-XXXXXX"));
    const QString work = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QString self = QCoreApplication::applicationFilePath();
    bench::printMachine();

    std::printf("Preparing 20 photos of 12 megapixels (4000 x 3000 JPEG) in %s ...\n", qPrintable(work));
    const QString photos = work + QStringLiteral("/photos");
    QDir().mkpath(photos);
    QList<QByteArray> bytes;
    qint64 total = 0;
    QString djpegLoop = QStringLiteral("for f in");
    for (int i = 0; i < 20; ++i) {
        bytes.append(photo(i));
        total += bytes.last().size();
        const QString path = photos + QStringLiteral("/foto%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.last());
        djpegLoop += QLatin1Char(' ') + path;
    }
    djpegLoop += QStringLiteral("; do djpeg -outfile /dev/null \"$f\" || exit 1; done");
    std::printf("photos: %.1f MB each on average\n", double(total) / 20 / 1e6);
    if (wholeProgramMode) {
        const int status = wholeProgram(work, bytes, counts);
        QDir(photos).removeRecursively();
        return status;
    }

    std::printf("\n%-18s %10s %10s %12s %12s %8s %14s\n", "archive", "first", "to end", "peak memory",
                "decodes", "placed", "cache peak");
    for (const int count : {20, 200, 1000}) {
        const QString archive = work + QStringLiteral("/Morvex_picture_%1.dat").arg(count);
        writeArchive(archive, bytes, count);
        bench::shell(QStringLiteral("cat %1 > /dev/null").arg(archive)); // in the file cache
        for (int round = 1; round <= 2; ++round) {
            const bench::Run r =
                bench::spawnAndWait({self, QStringLiteral("show-child"), archive, QStringLiteral("first")});
            const QList<QByteArray> f = r.out.trimmed().split(' ');
            std::printf("%-18s %7s ms %7s ms %9.1f MB %12s %8s %11.1f MB%s\n",
                        qPrintable(QStringLiteral("%1 photos (%2)").arg(count).arg(round)),
                        f.value(0).constData(), f.value(1).constData(), r.peakKb / 1024.0,
                        f.value(4).constData(), f.value(3).constData(), f.value(5).toDouble() / 1048576.0,
                        r.status == 0 ? "" : "  (failed)");
        }
        QFile::remove(archive);
    }

    // Seeing all 20 photos, screen by screen from the top, against djpeg.
    const QString archive = work + QStringLiteral("/Morvex_picture_20.dat");
    writeArchive(archive, bytes, 20);
    bench::paired(
        "all 20 photos seen, screen by screen (whole child process) against djpeg of the 20 files", "viewer",
        "djpeg", 5,
        [&] {
            return bench::spawnAndWait({self, QStringLiteral("show-child"), archive, QStringLiteral("all")});
        },
        [&] { return bench::shell(djpegLoop); });
    const bench::Run r =
        bench::spawnAndWait({self, QStringLiteral("show-child"), archive, QStringLiteral("all")});
    std::printf("inside the viewer: first screen %s ms, all 20 seen in %s ms more\n",
                r.out.trimmed().split(' ').value(0).constData(),
                r.out.trimmed().split(' ').value(2).constData());
    // Everything made here goes, also in a work folder given by hand.
    QFile::remove(archive);
    QDir(photos).removeRecursively();
    return 0;
}
