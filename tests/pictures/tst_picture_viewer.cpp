// The viewer draws lazily from a bounded cache; these tests hold it to what a surface that
// keeps every drawn pixel shows, and to its bounds.

#include "archive_fixtures.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_decoder.h"
#include "pictures/picture_viewer.h"
#include "pictures/viewer_layout.h"
#include "viewer_probe.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

using namespace morvex;
using namespace morvex::pictures;
using namespace morvex::test;

Q_DECLARE_METATYPE(QImageIOHandler::Transformations)

namespace {

// A picture with a different colour in every pixel neighbourhood, so a shifted or cut copy
// does not compare equal.
QImage pattern(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 7 + seed * 40) % 256, (y * 5 + seed * 90) % 256, int(rng.bounded(256)));
    }
    return image;
}

QByteArray encode(const QImage& image, const char* format,
                  QImageIOHandler::Transformations t = QImageIOHandler::TransformationNone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(85);
    writer.setTransformation(t);
    writer.write(image);
    return bytes;
}

// A JPEG whose header runs past its first 64 KB: two comment segments before the picture.
QByteArray withLongHeader(const QByteArray& jpeg) {
    QByteArray comment = QByteArray::fromHex("fffe9c42") + QByteArray(40000, 'c');
    return jpeg.left(2) + comment + comment + jpeg.mid(2);
}

// The whole surface as a surface that keeps its pixels draws it: every picture decoded in full
// and copied in archive order, the surface's height set at each row's first picture (what lies
// below a lower height is lost).
QImage fullSurface(const QString& archive, int innerHeight) {
    ArchiveReader reader(archive);
    if (!reader.open()) return QImage();
    QList<std::pair<QPoint, QImage>> draws;
    QList<int> heights;
    ViewerLayout layout(innerHeight);
    QImage tmp(24, 24, QImage::Format_RGB32);
    tmp.fill(PictureViewer::greyBox());
    PictureEntry entry;
    QByteArray data;
    int height = 1, tallest = 1;
    while (reader.next(&entry)) {
        if (entry.name.isEmpty()) continue;
        reader.readData(entry, &data);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader r(&buffer);
        r.setAutoTransform(true);
        r.setDecideFormatFromContent(true);
        QImage image = r.read();
        if (!image.isNull()) {
            QImage opaque(image.size(), QImage::Format_RGB32);
            opaque.fill(PictureViewer::greyBox());
            QPainter p(&opaque);
            p.drawImage(0, 0, image);
            tmp = opaque;
        }
        const PlacedStep step = layout.place(tmp.width(), tmp.height());
        if (step.rowBegan) height = step.surfaceHeight;
        tallest = std::max(tallest, height);
        draws.append({step.at, tmp});
        heights.append(height);
    }
    QImage surface(kSurfaceWidth, tallest, QImage::Format_RGB32);
    surface.fill(PictureSurface::background());
    int current = 1;
    QPainter p(&surface);
    for (qsizetype i = 0; i < draws.size(); ++i) {
        if (heights[i] < current)
            p.fillRect(QRect(0, heights[i], kSurfaceWidth, current - heights[i]),
                       PictureSurface::background());
        current = heights[i];
        p.setClipRect(QRect(0, 0, kSurfaceWidth, current));
        p.drawImage(draws[i].first, draws[i].second);
    }
    p.end();
    return surface.copy(0, 0, kSurfaceWidth, current);
}

// Where the first differing pixel is, for the failure message.
QString firstDifference(const QImage& a, const QImage& b, int top) {
    if (a.size() != b.size()) return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first difference at %1,%2").arg(x).arg(y + top);
    return QString();
}

} // namespace

// The mouse wheel turned over the viewer by `eighths` eighths of a degree (120 a notch;
// positive: away from the user). The window system hands it to the widget under the mouse and
// on to its parents while they ignore it; an event sent here is not passed on, so it goes to
// the viewer itself.
void turnWheel(QWidget* w, int eighths) {
    const QPointF at(w->width() / 2.0, 10);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

class TestPictureViewer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void lazyDrawingEqualsTheFullSurface();
    void clippedDecodingEqualsFullDecoding_data();
    void clippedDecodingEqualsFullDecoding();
    void cacheStaysWithinItsBound();
    void memoryPlan_data();
    void memoryPlan();
    void programOverItsBudgetStillShowsEveryPicture();
    void scrollingAwayAndBackBeforeDecoding();
    void closingWhileDecodingStopsTheWork();
    void wheelScrollsByRows();

private:
    QTemporaryDir m_dir;
    QString m_archive;
    void writeArchive(const QList<QPair<QByteArray, QByteArray>>& entries) {
        QByteArray bytes = le32(qint32(entries.size()));
        for (qsizetype i = 0; i < entries.size(); ++i)
            bytes += entryBytes(qint32(i), entries[i].first, entries[i].second);
        QVERIFY(writeBytes(m_archive, bytes));
    }
};

void TestPictureViewer::init() {
    QVERIFY(m_dir.isValid());
    m_archive = m_dir.filePath(QStringLiteral("Morvex_picture.dat"));
}

void TestPictureViewer::lazyDrawingEqualsTheFullSurface() {
    QImage alpha(50, 50, QImage::Format_ARGB32);
    alpha.fill(QColor(255, 0, 0, 90));
    const QByteArray cut = encode(pattern(320, 240, 9), "jpg");
    writeArchive({
        {"tall.jpg", encode(pattern(100, 500, 1), "jpg")},
        {"flat.jpg", encode(pattern(1100, 10, 2), "jpg")}, // ends the row low
        {"alpha.png", encode(alpha, "png")},               // a lower surface: tall.jpg is cut
        {"bad.jpg", "not a picture"},                      // alpha.png again
        {"turned.jpg", encode(pattern(300, 200, 3), "jpg", QImageIOHandler::TransformationRotate90)},
        {"wide.jpg", encode(pattern(120, 1500, 4), "jpg", QImageIOHandler::TransformationRotate270)},
        {"", "passed over"},
        {"d.jpg", encode(pattern(640, 400, 5), "jpg")},
        {"e.jpg", encode(pattern(320, 240, 6), "jpg")},
        {"f.jpg", encode(pattern(320, 240, 7), "jpg")},
        {"short.jpg", cut.left(cut.size() / 2)}, // a JPEG that ends early
        {"g.jpg", encode(pattern(700, 600, 8), "jpg")},
        {"h.jpg", withLongHeader(encode(pattern(500, 300, 10), "jpg"))},
        {"i.jpg", encode(pattern(1229, 350, 11), "jpg")},
    });
    PictureViewer v(nullptr);
    // Small enough that the pictures of the first screen are gone by the end.
    v.setCacheLimit(2 * 1024 * 1024);
    v.showArchive(m_archive);
    const QImage full = fullSurface(m_archive, v.innerHeight());
    QCOMPARE(v.surface()->surfaceHeight(), full.height());
    QVERIFY(v.scrollBar()->isEnabled());

    QScrollBar* bar = v.scrollBar();
    // As opened (the surface at the top), then down in thirds to the end, and back to the top.
    for (const int value : {0, bar->maximum() / 3, 2 * bar->maximum() / 3, bar->maximum(), 1}) {
        if (value > 0) bar->setValue(value);
        const QRect area = v.visibleArea();
        QCOMPARE(area.top(), value);
        const QImage seen = seenSurface(&v);
        const QImage expected = full.copy(area);
        QVERIFY2(seen == expected, qPrintable(QStringLiteral("at %1: ").arg(value) +
                                              firstDifference(seen, expected, area.top())));
    }
    // The top screen was drawn again from pictures decoded anew.
    QVERIFY(v.decodeCount() > v.pictures().size());
}

void TestPictureViewer::clippedDecodingEqualsFullDecoding_data() {
    QTest::addColumn<QImageIOHandler::Transformations>("transformation");
    QTest::newRow("none") << QImageIOHandler::Transformations(QImageIOHandler::TransformationNone);
    QTest::newRow("mirror") << QImageIOHandler::Transformations(QImageIOHandler::TransformationMirror);
    QTest::newRow("flip") << QImageIOHandler::Transformations(QImageIOHandler::TransformationFlip);
    QTest::newRow("rotate 180") << QImageIOHandler::Transformations(QImageIOHandler::TransformationRotate180);
    QTest::newRow("rotate 90") << QImageIOHandler::Transformations(QImageIOHandler::TransformationRotate90);
    QTest::newRow("mirror, rotate 90")
        << QImageIOHandler::Transformations(QImageIOHandler::TransformationMirrorAndRotate90);
    QTest::newRow("flip, rotate 90") << QImageIOHandler::Transformations(
        QImageIOHandler::TransformationFlipAndRotate90);
    QTest::newRow("rotate 270") << QImageIOHandler::Transformations(QImageIOHandler::TransformationRotate270);
}

void TestPictureViewer::clippedDecodingEqualsFullDecoding() {
    QFETCH(QImageIOHandler::Transformations, transformation);
    const QByteArray data = encode(pattern(900, 700, 3), "jpg", transformation);
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage whole = reader.read().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!whole.isNull());
    const auto decoded = decodePicture(data, 333, Qt::white);
    QVERIFY(decoded);
    QCOMPARE(decoded->size, whole.size());
    QCOMPARE(decoded->pixels.size(), QSize(333, whole.height()));
    const QImage expected = whole.copy(0, 0, 333, whole.height());
    QVERIFY2(decoded->pixels == expected, qPrintable(firstDifference(decoded->pixels, expected, 0)));
    // The header alone gives the same size.
    const PictureProbe probe = probePicture(data.left(4096));
    QVERIFY(probe.trusted);
    QCOMPARE(probe.size, whole.size());
}

void TestPictureViewer::cacheStaysWithinItsBound() {
    // Twelve rows of one 1000 x 400 picture each (1.6 MB decoded); the viewport shows two rows.
    QList<QPair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < 12; ++i)
        entries.append(
            {QByteArray("p") + QByteArray::number(i) + ".jpg", encode(pattern(1000, 400, i), "jpg")});
    writeArchive(entries);
    PictureViewer v(nullptr);
    const qint64 limit = 4 * 1000 * 400 * 4; // four pictures
    v.setCacheLimit(limit);
    v.showArchive(m_archive);
    QScrollBar* bar = v.scrollBar();
    QCOMPARE(bar->maximum(), 12 * 401 + 2 - v.innerHeight());
    for (int value = 1; value < bar->maximum(); value += 200) {
        bar->setValue(value);
        QVERIFY(waitForIdle(&v));
    }
    bar->setValue(bar->maximum());
    QVERIFY(waitForIdle(&v));
    QCOMPARE(v.decodeCount(), 12); // each once on the way down, the next ones ahead of the view
    QVERIFY(v.cache().peakBytes() <= limit);
    QCOMPARE(v.cache().count(), 4);
    // The first rows were let go: the two in view are decoded again (nothing lies above them).
    bar->setValue(1);
    const QImage seen = seenSurface(&v);
    QVERIFY(waitForIdle(&v));
    QCOMPARE(v.decodeCount(), 14);
    QVERIFY(v.cache().peakBytes() <= limit);
    QCOMPARE(seen, fullSurface(m_archive, v.innerHeight()).copy(v.visibleArea()));
}

void TestPictureViewer::memoryPlan_data() {
    constexpr qint64 MB = 1024 * 1024;
    QTest::addColumn<qint64>("resident");
    QTest::addColumn<qint64>("largestPicture");
    QTest::addColumn<qint64>("cacheBytes");
    QTest::addColumn<int>("decoders");
    // Budget 120 MB; each decoder holds the largest picture and 2 MB beside it.
    QTest::newRow("resident size unknown") << qint64(-1) << 5 * MB << 64 * MB << 2;
    QTest::newRow("room to spare: the cache at its most") << 30 * MB << 5 * MB << 64 * MB << 2;
    QTest::newRow("the rest after two decoders") << 70 * MB << 5 * MB << 36 * MB << 2;
    QTest::newRow("one decoder keeps the cache its least") << 80 * MB << 5 * MB << 33 * MB << 1;
    QTest::newRow("over the budget already") << 200 * MB << 5 * MB << 32 * MB << 1;
    QTest::newRow("one huge picture") << 40 * MB << 60 * MB << 32 * MB << 1;
}

void TestPictureViewer::memoryPlan() {
    QFETCH(qint64, resident);
    QFETCH(qint64, largestPicture);
    QFETCH(qint64, cacheBytes);
    QFETCH(int, decoders);
    const auto plan = PictureViewer::planMemory(120 * 1024 * 1024, resident, largestPicture);
    QCOMPARE(plan.cacheBytes, cacheBytes);
    QCOMPARE(plan.decoders, decoders);
}

// A program already past its budget gets the least cache and one decoder, and the viewer still
// shows what a surface keeping every pixel shows, screen by screen.
void TestPictureViewer::programOverItsBudgetStillShowsEveryPicture() {
    QList<QPair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < 6; ++i)
        entries.append(
            {QByteArray("p") + QByteArray::number(i) + ".jpg", encode(pattern(1300, 900, i), "jpg")});
    writeArchive(entries);
    PictureViewer v(nullptr);
    v.setProgramMemoryBudget(1);
    v.showArchive(m_archive);
    QCOMPARE(v.cache().limit(), PictureViewer::kMinimumCacheBytes);
    QCOMPARE(v.decoderCount(), 1);
    const QImage full = fullSurface(m_archive, v.innerHeight());
    QScrollBar* bar = v.scrollBar();
    for (int value = 1;; value = std::min(bar->maximum(), value + v.innerHeight())) {
        bar->setValue(value);
        const QImage seen = seenSurface(&v);
        QCOMPARE(seen, full.copy(v.visibleArea()));
        if (value == bar->maximum()) break;
    }
    QVERIFY(v.cache().peakBytes() <= PictureViewer::kMinimumCacheBytes);
}

void TestPictureViewer::scrollingAwayAndBackBeforeDecoding() {
    // Sixteen pictures on the first screen, more below: most wait their turn at the workers.
    QList<QPair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < 40; ++i)
        entries.append(
            {QByteArray("p") + QByteArray::number(i) + ".jpg", encode(pattern(300, 140, i), "jpg")});
    writeArchive(entries);
    PictureViewer v(nullptr);
    v.showArchive(m_archive);
    QScrollBar* bar = v.scrollBar();
    bar->setValue(bar->maximum());
    // The workers pass over the pictures no longer in view while this thread runs no event loop:
    // their "dropped" answers wait, queued, until after the scroll back.
    QDeadlineTimer deadline(10000);
    while (PictureViewer::decodesInFlight() > 0 && !deadline.hasExpired())
        QThread::usleep(500);
    QCOMPARE(PictureViewer::decodesInFlight(), 0);
    bar->setValue(1);
    const QImage seen = seenSurface(&v);
    QCOMPARE(seen, fullSurface(m_archive, v.innerHeight()).copy(v.visibleArea()));
}

void TestPictureViewer::closingWhileDecodingStopsTheWork() {
    QList<QPair<QByteArray, QByteArray>> entries;
    const QByteArray photo = encode(pattern(1600, 1200, 1), "jpg");
    for (int i = 0; i < 6; ++i)
        entries.append({QByteArray("p") + QByteArray::number(i) + ".jpg", photo});
    writeArchive(entries);
    // This thread may be preempted just after the work is queued, long enough for the workers to
    // finish what they were given; each case is tried again until the close meets work in
    // flight, as it does at once almost always.
    constexpr int kAttempts = 20;
    bool closedMidWork = false;
    for (int attempt = 0; attempt < kAttempts && !closedMidWork; ++attempt) {
        auto v = std::make_unique<PictureViewer>(nullptr);
        v->show();
        v->showArchive(m_archive);
        closedMidWork = PictureViewer::decodesInFlight() > 0;
        QVERIFY(v->progress()->isVisible()); // the first screen is being filled
        v.reset();
        QCOMPARE(PictureViewer::decodesInFlight(), 0);
    }
    QVERIFY2(closedMidWork, "the first screen was never being decoded when the viewer closed");
    // The same once the first screen is there: the progress bar goes, scrolling starts more,
    // and closing then stops that too.
    closedMidWork = false;
    for (int attempt = 0; attempt < kAttempts && !closedMidWork; ++attempt) {
        PictureViewer v(nullptr);
        v.show();
        v.showArchive(m_archive);
        QVERIFY(waitForScreen(&v));
        QTRY_VERIFY(!v.progress()->isVisible());
        QVERIFY(waitForIdle(&v));
        v.scrollBar()->setValue(v.scrollBar()->maximum());
        QVERIFY(!v.idle());
        closedMidWork = PictureViewer::decodesInFlight() > 0;
    }
    QVERIFY2(closedMidWork, "scrolling never started work that the close could stop");
    QCOMPARE(PictureViewer::decodesInFlight(), 0);
}

void TestPictureViewer::wheelScrollsByRows() {
    // Four rows of three 320 x 240 pictures: more than the viewport shows.
    QList<QPair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < 12; ++i)
        entries.append(
            {QByteArray("p") + QByteArray::number(i) + ".png", encode(pattern(320, 240, i), "png")});
    writeArchive(entries);
    PictureViewer v(nullptr);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.showArchive(m_archive);
    QScrollBar* bar = v.scrollBar();
    QVERIFY(bar->isEnabled());
    const int top = bar->value();
    // Over a picture: one notch towards the user is one row down, as the bar's arrow.
    turnWheel(&v, -120);
    QCOMPARE(bar->value(), top + 242);
    QCOMPARE(v.visibleArea().top(), bar->value());
    turnWheel(&v, -5 * 120);
    QCOMPARE(bar->value(), bar->maximum());
    turnWheel(&v, 120);
    QCOMPARE(bar->value(), bar->maximum() - 242);
    // Half notches add up.
    const int before = bar->value();
    turnWheel(&v, -60);
    QCOMPARE(bar->value(), before);
    turnWheel(&v, -60);
    QCOMPARE(bar->value(), before + 242);

    // One row fits: the bar stays disabled and the wheel moves nothing.
    writeArchive(entries.mid(0, 3));
    v.showArchive(m_archive);
    QVERIFY(!bar->isEnabled());
    const QRect shown = v.visibleArea();
    turnWheel(&v, -120);
    QCOMPARE(v.visibleArea(), shown);
}

QTEST_MAIN(TestPictureViewer)
#include "tst_picture_viewer.moc"
