// Viewer benchmark: archives of 20, 200 and 1000 photos of 12 megapixels (4000 x 3000 JPEG),
// shown in the viewer in a child process each: time to the first screen, time to the end
// (the scroll bar dragged to its maximum), time to see all 20 photos screen by screen against
// djpeg decoding the same 20 files to /dev/null one after the other, and peak memory.
//
//   bench_viewer [WORK_FOLDER]     (default: a temporary folder under /tmp, removed at the end)
//
// The photos are made at run time; the larger archives repeat the 20 photos under other names.

#include "bench_common.h"
#include "pictures/picture_viewer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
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
    QApplication app(argc, argv);
    PictureViewer v(nullptr);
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

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && qstrcmp(argv[1], "show-child") == 0)
        return childShow(argc, argv, QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "all") == 0);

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
    return 0;
}
