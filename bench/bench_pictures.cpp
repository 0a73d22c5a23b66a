// Picture archive benchmark: packing 40 pictures of 5 MB against copying the same bytes with
// cat, and showing an archive of 20 photos of 12 megapixels. Each measured step runs in a child
// process of its own, so that its peak memory (maximum resident set) is its own.
//
//   bench_pictures [WORK_FOLDER]     (default: a temporary folder, removed at the end)

#include "pictures/picture_archive.h"
#include "pictures/picture_viewer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

// Plays both the measuring parent and the measured child: main first looks for a child word in its
// arguments, and without one prepares the pictures and starts its own executable again through
// spawnAndWait. Packing alternates with cat over the same 40 files for three rounds; then an
// archive made in the parent is shown in two child runs. Results come back as exit status, elapsed
// time and peak memory, and for showing also as text in a file. The path in g_peakFile has to be
// set before the first spawn, because GNU time writes its figure there.
extern char** environ;

using namespace morvex::pictures;

namespace {

// The defaults are what remains when a program could not be started; status is also -1 when the
// process waited for was ended by a signal.
struct Run {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

// A child started straight from this process inherits its peak: the kernel counts the memory
// of the process it replaced. GNU time forks a small process of its own and reports the peak of
// the measured program alone; without it the figures include this process's own peak.
QString g_peakFile;

// Starts program with args (stdout to outPath when given) and waits, collecting its usage.
Run spawnAndWait(const QStringList& programArgs, const QString& outPath = QString()) {
    QStringList args = programArgs;
    const bool viaTime = QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable();
    if (viaTime)
        args = QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"),
                           QStringLiteral("-o"), g_peakFile} +
               args;
    // argv holds bare pointers into these byte arrays, so storage is filled completely before the
    // first pointer is taken and has to live until posix_spawn returns.
    std::vector<QByteArray> storage;
    for (const QString& a : args)
        storage.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    // The list must end with a null pointer. argv[0] doubles as the path to run, and posix_spawn
    // does not search PATH, hence the absolute paths in programArgs.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = QFile::encodeName(outPath);
    // Descriptor 1 is the child's stdout; truncating keeps the tail of a longer earlier output
    // from staying behind the new one.
    if (!outPath.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where getrusage would combine the children waited
    // for so far. On Linux ru_maxrss is in kilobytes, the unit of peakKb.
    wait4(pid, &status, 0, &usage);
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    if (viaTime) {
        QFile peak(g_peakFile);
        // GNU time writes a line about a non-zero exit before the figure, so the last line is the
        // one to read: "Command exited with non-zero status 1" followed by 5120 gives 5120.
        if (peak.open(QIODevice::ReadOnly)) run.peakKb = peak.readAll().trimmed().split('\n').last().toLong();
    }
    return run;
}

// Writes chunks of 1 MiB and cuts the last one short: 5,000,000 bytes are four full chunks
// (4,194,304 bytes) and then 805,696. The content is noise, not a JPEG, whatever the name in path
// says.
void writeRandomFile(const QString& path, qint64 size) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += chunk.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        f.write(chunk.constData(), std::min<qint64>(chunk.size(), size - done));
    }
}

// A 4000 x 3000 picture with gradients and grain, so that its JPEG is of photo size.
QByteArray photo(int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 4000, 3000);
    // The seed turns the hue in steps of 37 degrees around the colour circle: seed 10 gives 370 %
    // 360 = 10 at one corner and 490 % 360 = 130 at the other.
    g.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 160, 220));
    g.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 90));
    p.fillRect(image.rect(), g);
    // Painting has to end before the pixels are changed directly through scanLine.
    p.end();
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset from -24 to 23 serves all three channels, so the grain varies brightness
            // rather than tint. Without the clamp below, 250 + 23 = 273 would wrap to 17 in qRgb
            // instead of stopping at 255.
            const int n = int(rng.bounded(48)) - 24;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 92);
    return bytes;
}

// Decimal megabytes: 200,000,000 bytes print as 200.0 MB. The peak memory columns divide kilobytes
// by 1024 instead, so their MB is slightly larger.
QString mb(qint64 bytes) {
    return QString::number(bytes / 1e6, 'f', 1) + QStringLiteral(" MB");
}

int childPack(const QString& dir, const QString& out) {
    return packArchive(dir, listPictureFiles(dir), out).written ? 0 : 1;
}

int childShow(int argc, char** argv, const QString& archive) {
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PictureViewer viewer(nullptr);
    QElapsedTimer t;
    t.start();
    viewer.showArchive(archive);
    // The parent splits this line at the spaces and takes the first and third numbers by position,
    // so the order here and the reading in main have to change together.
    std::printf("%lld %lld %d\n", t.elapsed(), qint64(viewer.placed().size()),
                viewer.surface()->surfaceHeight());
    return viewer.placed().size() == 20 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The child words are tested before any folder or picture is made. The idle child returns at
    // once, so its peak is that of loading the program and its libraries.
    if (argc >= 2 && qstrcmp(argv[1], "idle-child") == 0) return 0;
    if (argc >= 4 && qstrcmp(argv[1], "pack-child") == 0)
        return childPack(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 3 && qstrcmp(argv[1], "show-child") == 0)
        return childShow(argc, argv, QString::fromLocal8Bit(argv[2]));

    QTemporaryDir tmp;
    const QString work = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    // The link gives the absolute path of the running executable even when argv[0] is relative or
    // was found through PATH.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString pics = work + QStringLiteral("/pics");
    g_peakFile = work + QStringLiteral("/peak.txt");
    std::printf("Peak memory measured %s\n", QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable()
                                                 ? "by /usr/bin/time (the measured program alone)"
                                                 : "by wait4 (includes this process's own peak)");
    QDir().mkpath(pics);

    std::printf("Preparing 40 pictures of 5 MB ...\n");
    QStringList catArgs{QStringLiteral("/bin/cat")};
    for (int i = 0; i < 40; ++i) {
        const QString path = pics + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        writeRandomFile(path, 5 * 1000 * 1000);
        catArgs.append(path);
    }
    const QString packed = work + QStringLiteral("/Morvex_picture.dat");
    const QString copied = work + QStringLiteral("/cat.out");
    spawnAndWait(catArgs, copied); // warms the file cache for both

    std::printf("\n%-34s %10s %14s %12s\n", "40 x 5 MB (200 MB)", "time", "peak memory", "output");
    for (int round = 1; round <= 3; ++round) {
        const Run pack = spawnAndWait({self, QStringLiteral("pack-child"), pics, packed});
        const Run cat = spawnAndWait(catArgs, copied);
        std::printf("%-34s %8.3f s %11.1f MB %12s\n",
                    qPrintable(QStringLiteral("pack (round %1)").arg(round)), pack.seconds,
                    pack.peakKb / 1024.0, qPrintable(mb(QFileInfo(packed).size())));
        std::printf("%-34s %8.3f s %11.1f MB %12s\n",
                    qPrintable(QStringLiteral("cat, same bytes (round %1)").arg(round)), cat.seconds,
                    cat.peakKb / 1024.0, qPrintable(mb(QFileInfo(copied).size())));
    }
    const Run idle = spawnAndWait({self, QStringLiteral("idle-child")});
    std::printf("%-34s %10s %11.1f MB   (this program started and ended, for comparison)\n", "idle", "",
                idle.peakKb / 1024.0);
    QFile::remove(copied);
    QFile::remove(packed);
    QDir(pics).removeRecursively();

    std::printf("\nPreparing 20 photos of 12 megapixels (4000 x 3000 JPEG) ...\n");
    const QString photos = work + QStringLiteral("/photos");
    QDir().mkpath(photos);
    qint64 photoBytes = 0;
    for (int i = 0; i < 20; ++i) {
        const QByteArray bytes = photo(i);
        photoBytes += bytes.size();
        QFile f(photos + QStringLiteral("/foto%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    // Packed in the parent, so the figures of the show children leave out the packing.
    const PackOutcome outcome = packArchive(photos, listPictureFiles(photos), packed);
    std::printf("archive: %s for %lld photos (%s each on average)\n", qPrintable(mb(outcome.archiveSize)),
                qint64(outcome.packed.size()), qPrintable(mb(photoBytes / 20)));
    std::printf("\n%-34s %10s %14s\n", "show 20 x 12 MP", "time", "peak memory");
    for (int round = 1; round <= 2; ++round) {
        const Run show =
            spawnAndWait({self, QStringLiteral("show-child"), packed}, work + QStringLiteral("/show.out"));
        QFile f(work + QStringLiteral("/show.out"));
        f.open(QIODevice::ReadOnly);
        // value() returns an empty text for a missing part, so a child that ended before printing
        // leaves gaps in the row. From "850 20 9000" the row takes 850 ms and 9000 px.
        const QList<QByteArray> parts = f.readAll().trimmed().split(' ');
        std::printf("%-34s %8.3f s %11.1f MB   (showArchive itself %s ms, surface %s px high, status %d)\n",
                    qPrintable(QStringLiteral("show (round %1, whole process)").arg(round)), show.seconds,
                    show.peakKb / 1024.0, parts.value(0).constData(), parts.value(2).constData(),
                    show.status);
    }
    return 0;
}
