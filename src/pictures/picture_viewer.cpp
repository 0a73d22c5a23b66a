#include "pictures/picture_viewer.h"

#include "pictures/picture_archive.h"
#include "pictures/picture_decoder.h"
#include "pictures/viewer_layout.h"
#include "platform/process_memory.h"
#include "platform/twips.h"

#include <QFile>
#include <QMutex>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>

namespace morvex::pictures {

namespace {

void paintBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Enough of a picture's beginning for a JPEG header with its EXIF block.
constexpr qint64 kHeadBytes = 64 * 1024;

QByteArray readAt(QFile& file, qint64 offset, qint64 length) {
    QByteArray bytes(length, Qt::Uninitialized);
    if (!file.seek(offset) || (length > 0 && file.read(bytes.data(), length) != length)) return QByteArray();
    return bytes;
}

std::atomic<int> g_inFlight{0};

// Counts one decode from the moment it is queued until its task is gone (run or dropped).
struct InFlight {
    InFlight() { ++g_inFlight; }
    ~InFlight() { --g_inFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

} // namespace

// What the worker threads share with the viewer.
struct PictureViewer::Jobs {
    QMutex mutex;
    quint64 generation = 0;
    QSet<int> wanted; // the pictures in view; a queued decode of any other is dropped
    bool closing = false;
};

// ---------------------------------------------------------------------------------------------

PictureSurface::PictureSurface(PictureViewer* viewer, QWidget* parent) : QWidget(parent), m_viewer(viewer) {
    setObjectName(QStringLiteral("picDisp"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kSurfaceWidth, 1);
}

void PictureSurface::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    m_viewer->paintSurface(p, event->rect());
}

// ---------------------------------------------------------------------------------------------

PictureViewer::PictureViewer(QWidget* parent) : QFrame(parent), m_jobs(std::make_shared<Jobs>()) {
    setObjectName(QStringLiteral("picMainCont"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setGeometry(0, 0, twipsToPixels(17775), twipsToPixels(9135));
    paintBackground(this, background());

    // Children are placed in the viewport's inner area, which also cuts them at its edges.
    m_client = new QWidget(this);
    m_client->setGeometry(contentsRect());

    m_surface = new PictureSurface(this, m_client);
    m_surface->move(0, 0);

    m_tmp = new QWidget(m_client);
    m_tmp->setObjectName(QStringLiteral("picTmp"));
    m_tmp->resize(24, 24);
    m_tmp->hide();

    m_scroll = new QScrollBar(Qt::Vertical, m_client);
    m_scroll->setObjectName(QStringLiteral("vsScrollM"));
    m_scroll->setGeometry(1160, 0, twipsToPixels(255), twipsToPixels(9000));
    m_scroll->setRange(1, 1);
    m_scroll->setValue(1);
    m_scroll->setEnabled(false);
    m_scroll->raise();
    // Change and Scroll alike: the surface's top edge follows the value.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_scrollingUp = value < -m_surface->y();
        m_surface->move(0, -value);
        requestVisible();
    });

    // Shown while the first screen is being decoded.
    m_progress = new QProgressBar(m_client);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setGeometry((m_client->width() - 300) / 2, m_client->height() - 40, 300, 20);
    m_progress->hide();

    // Two decoders at most: each holds a whole picture's bytes and pixels while it works.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 2));
    hide();
}

PictureViewer::~PictureViewer() {
    {
        QMutexLocker lock(&m_jobs->mutex);
        m_jobs->closing = true;
    }
    m_pool.clear();
    m_pool.waitForDone();
}

void PictureViewer::wheelEvent(QWheelEvent* event) {
    if (!m_scroll->isEnabled()) {
        event->ignore();
        return;
    }
    // A notch is 120; a fine wheel or a touchpad sends smaller parts that add up.
    m_wheelDelta += event->angleDelta().y();
    const int steps = m_wheelDelta / 120;
    m_wheelDelta -= steps * 120;
    if (steps != 0) m_scroll->setValue(m_scroll->value() - steps * m_scroll->singleStep());
    event->accept();
}

int PictureViewer::decodesInFlight() {
    return g_inFlight.load();
}

int PictureViewer::innerHeight() const {
    return contentsRect().height();
}

QList<QRect> PictureViewer::placed() const {
    QList<QRect> rects;
    rects.reserve(m_slots.size());
    for (const ViewerSlot& s : m_slots)
        rects.append(s.rect);
    return rects;
}

void PictureViewer::reset() {
    {
        QMutexLocker lock(&m_jobs->mutex);
        ++m_jobs->generation;
        m_jobs->wanted.clear();
    }
    m_pool.clear();
    m_slots.clear();
    m_reach.clear();
    m_pictures.clear();
    m_failed.clear();
    m_pending.clear();
    m_cache.clear();
    m_decodes = 0;
    m_surface->resize(kSurfaceWidth, 1);
    m_surface->move(0, 0);
    m_scroll->setRange(1, 1);
    m_scroll->setValue(1);
    m_scroll->setEnabled(false);
    m_tmp->resize(24, 24);
    m_fillingFirstScreen = false;
    m_scrollingUp = false;
    m_progress->hide();
}

PictureViewer::MemoryPlan PictureViewer::planMemory(qint64 budget, qint64 resident, qint64 largestPicture) {
    MemoryPlan plan;
    if (resident < 0) return plan;
    const qint64 perDecoder = std::max<qint64>(largestPicture, 0) + kDecoderWorkingBytes;
    const qint64 left = budget - resident;
    plan.decoders = left - 2 * perDecoder >= kMinimumCacheBytes ? 2 : 1;
    plan.cacheBytes = std::clamp(left - plan.decoders * perDecoder, kMinimumCacheBytes, kDefaultCacheBytes);
    return plan;
}

void PictureViewer::showArchive(const QString& archivePath) {
    reset();
    m_archive = archivePath;
    layOut(archivePath);
    if (m_programBudget > 0) {
        qint64 largest = 0;
        for (const ViewerPicture& p : m_pictures)
            largest = std::max<qint64>(largest, p.dataLength);
        const MemoryPlan plan = planMemory(m_programBudget, residentBytes(), largest);
        m_cache.setLimit(plan.cacheBytes);
        m_pool.setMaxThreadCount(std::min(plan.decoders, std::max(QThread::idealThreadCount(), 1)));
    }
    m_surface->update();
    m_fillingFirstScreen = true;
    requestVisible();
}

// The layout of a surface that keeps its pixels, from the pictures' headers: each picture goes
// where that surface would have drawn it, and each keeps the rows that surface would still
// show at the end.
void PictureViewer::layOut(const QString& archivePath) {
    ArchiveReader reader(archivePath);
    if (!reader.open()) return;
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly)) return;
    ViewerLayout layout(innerHeight());
    QList<int> heights;        // the surface's height when each slot was drawn
    int current = -1;          // the picture in picTmp
    QSize currentSize(24, 24); // picTmp's size
    PictureEntry entry;
    while (reader.next(&entry)) {
        if (entry.name.isEmpty()) continue;
        const qint64 length = entry.dataLength;
        QByteArray data = readAt(file, entry.dataOffset, std::min(length, kHeadBytes));
        PictureProbe probe = probePicture(data);
        if (!probe.trusted && length > kHeadBytes) {
            data = readAt(file, entry.dataOffset, length);
            if (probe.jpeg) probe = probePicture(data); // a header longer than its first bytes
        }
        bool decodes = probe.trusted && !probe.tooLarge;
        QSize size = probe.size;
        if (!probe.trusted) {
            // Not a JPEG: decoding is the only way to know. Small pictures mostly (icons);
            // what was decoded goes to the cache.
            const auto decoded = decodePicture(data, kSurfaceWidth - 1, greyBox());
            ++m_decodes;
            decodes = decoded.has_value();
            if (decodes) {
                size = decoded->size;
                m_cache.insert(int(m_pictures.size()), decoded->pixels, {});
            }
        }
        data.clear();
        if (decodes) {
            m_pictures.append({entry.dataOffset, entry.dataLength, size, 0, current});
            current = int(m_pictures.size()) - 1;
            currentSize = size;
        }
        const PlacedStep step = layout.place(currentSize.width(), currentSize.height());
        if (step.rowBegan) {
            m_surface->resize(kSurfaceWidth, std::max(step.surfaceHeight, 1));
            // The scroll bar's minimum stays 1; a maximum below it leaves the bar at 1..1.
            m_scroll->setMaximum(std::max(step.scrollMaximum, m_scroll->minimum()));
            m_scroll->setEnabled(step.scrollEnabled);
            m_scroll->setPageStep(step.largeChange);
            m_scroll->setSingleStep(step.smallChange);
        }
        m_slots.append({QRect(step.at, currentSize), 0, current});
        heights.append(m_surface->height());
    }
    m_tmp->resize(currentSize);

    // A slot keeps the rows above the lowest height the surface had from its drawing on.
    int lowest = std::numeric_limits<int>::max();
    for (qsizetype i = m_slots.size() - 1; i >= 0; --i) {
        lowest = std::min(lowest, heights.at(i));
        m_slots[i].bottom = lowest;
    }
    int reach = 0;
    for (ViewerSlot& s : m_slots) {
        if (s.picture >= 0) {
            ViewerPicture& p = m_pictures[s.picture];
            p.keepWidth = std::max(p.keepWidth, std::max(kSurfaceWidth - s.rect.x(), 1));
        }
        reach = std::max(reach, std::min(s.rect.bottom() + 1, s.bottom));
        m_reach.append(reach);
    }
}

template <typename F> void PictureViewer::forSlotsIn(const QRect& area, F&& f) const {
    // Slots stand in rows from top to bottom; m_reach tells where the first one reaching into
    // the area can be.
    const auto first = std::upper_bound(m_reach.begin(), m_reach.end(), area.top());
    for (qsizetype i = first - m_reach.begin(); i < m_slots.size(); ++i) {
        const ViewerSlot& s = m_slots.at(i);
        if (s.rect.top() > area.bottom()) break;
        const QRect drawn = s.rect.intersected(QRect(0, 0, kSurfaceWidth, s.bottom));
        if (drawn.intersects(area)) f(s, drawn);
    }
}

int PictureViewer::shownPicture(int picture) const {
    while (picture >= 0 && m_failed.contains(picture))
        picture = m_pictures.at(picture).previous;
    return picture;
}

QSet<int> PictureViewer::picturesIn(const QRect& area) const {
    QSet<int> pictures;
    forSlotsIn(area, [&](const ViewerSlot& s, const QRect&) {
        const int p = shownPicture(s.picture);
        if (p >= 0) pictures.insert(p);
    });
    return pictures;
}

QRect PictureViewer::visibleArea() const {
    const QRect inClient = QRect(QPoint(0, 0), m_client->size()).translated(-m_surface->pos());
    return inClient.intersected(QRect(0, 0, kSurfaceWidth, m_surface->height()));
}

bool PictureViewer::screenComplete() const {
    const QSet<int> visible = picturesIn(visibleArea());
    return std::all_of(visible.begin(), visible.end(), [this](int p) { return m_cache.contains(p); });
}

qint64 PictureViewer::decodedCost(int picture) const {
    const ViewerPicture& p = m_pictures.at(picture);
    return qint64(std::min(p.size.width(), p.keepWidth)) * p.size.height() * 4;
}

QList<std::pair<int, int>> PictureViewer::wantedPictures() const {
    const QRect visible = visibleArea();
    QList<std::pair<int, int>> wanted;
    QSet<int> seen;
    qint64 budget = m_cache.limit();
    bool screenDrawn = true;
    for (const int p : picturesIn(visible)) {
        wanted.append({p, 2});
        seen.insert(p);
        budget -= decodedCost(p);
        screenDrawn = screenDrawn && m_cache.contains(p);
    }
    // The screen first: nothing ahead takes a decoder from it.
    if (!screenDrawn) return wanted;
    // Then what the next scrolling brings, in the direction of the last scroll: two screens on,
    // and at least the next two pictures (so two decoders have work while large photos scroll
    // by), while the cache can hold them beside the pictures in view.
    const int screen = std::max(m_client->height(), 1);
    const auto from = std::upper_bound(m_reach.begin(), m_reach.end(), visible.top()) - m_reach.begin();
    const qsizetype step = m_scrollingUp ? -1 : 1;
    int ahead = 0;
    for (qsizetype i = m_scrollingUp ? from - 1 : from; i >= 0 && i < m_slots.size(); i += step) {
        const ViewerSlot& s = m_slots.at(i);
        const QRect drawn = s.rect.intersected(QRect(0, 0, kSurfaceWidth, s.bottom));
        if (drawn.isEmpty()) continue;
        const int distance = m_scrollingUp ? visible.top() - drawn.bottom() : drawn.top() - visible.bottom();
        if (distance <= 0) continue; // in view
        if (distance > 2 * screen && ahead >= 2) break;
        const int p = shownPicture(s.picture);
        if (p < 0 || seen.contains(p)) continue;
        if (budget < decodedCost(p)) break;
        seen.insert(p);
        budget -= decodedCost(p);
        wanted.append({p, 1});
        ++ahead;
    }
    return wanted;
}

void PictureViewer::requestVisible() {
    const QList<std::pair<int, int>> wanted = wantedPictures();
    {
        QMutexLocker lock(&m_jobs->mutex);
        m_jobs->wanted.clear();
        for (const auto& w : wanted)
            m_jobs->wanted.insert(w.first);
    }
    // The pictures about to be decoded take their room in the cache's bound now.
    QSet<int> keep;
    qint64 coming = 0;
    for (const auto& w : wanted) {
        keep.insert(w.first);
        if (!m_cache.contains(w.first)) coming += decodedCost(w.first);
    }
    m_cache.makeRoom(coming, keep);
    const quint64 generation = m_jobs->generation;
    for (const auto& [p, priority] : wanted) {
        if (m_cache.contains(p) || m_pending.contains(p)) continue;
        m_pending.insert(p);
        const ViewerPicture picture = m_pictures.at(p);
        auto jobs = m_jobs;
        auto inFlight = std::make_shared<InFlight>();
        const QString path = m_archive;
        m_pool.start(
            [this, jobs, inFlight, generation, p = p, picture, path] {
                auto report = [this, generation, p](DecodeOutcome outcome, QImage pixels = QImage()) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, generation, p, outcome, pixels] { decoded(generation, p, outcome, pixels); },
                        Qt::QueuedConnection);
                };
                {
                    QMutexLocker lock(&jobs->mutex);
                    if (jobs->closing) return;
                    // Scrolled away before its turn: asked for again when seen.
                    if (jobs->generation != generation || !jobs->wanted.contains(p))
                        return report(DecodeOutcome::Dropped);
                }
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly)) return report(DecodeOutcome::Unread);
                const QByteArray data = readAt(file, picture.dataOffset, picture.dataLength);
                if (data.size() != picture.dataLength) return report(DecodeOutcome::Unread);
                auto result = decodePicture(data, picture.keepWidth, greyBox());
                if (!result) return report(DecodeOutcome::Failed);
                report(DecodeOutcome::Decoded, std::move(result->pixels));
            },
            priority);
    }
    updateProgress();
}

void PictureViewer::decoded(quint64 generation, int picture, DecodeOutcome outcome, const QImage& pixels) {
    if (generation != m_jobs->generation) return;
    m_pending.remove(picture);
    switch (outcome) {
    case DecodeOutcome::Dropped: // asked for again if it came back into view meanwhile
        requestVisible();
        return;
    case DecodeOutcome::Unread: // the archive changed or went away: tried again on the next scroll
        updateProgress();
        return;
    case DecodeOutcome::Failed: // the header promised a picture the data does not hold
        ++m_decodes;
        m_failed.insert(picture);
        break;
    case DecodeOutcome::Decoded:
        ++m_decodes;
        m_cache.insert(picture, pixels, picturesIn(visibleArea()));
        break;
    }
    m_surface->update(visibleArea());
    requestVisible();
}

void PictureViewer::updateProgress() {
    if (!m_fillingFirstScreen) return;
    const QSet<int> visible = picturesIn(visibleArea());
    int done = 0;
    for (const int p : visible)
        if (m_cache.contains(p)) ++done;
    if (done == visible.size()) {
        m_fillingFirstScreen = false;
        m_progress->hide();
        return;
    }
    m_progress->setRange(0, int(visible.size()));
    m_progress->setValue(done);
    m_progress->show();
    m_progress->raise();
}

void PictureViewer::paintSurface(QPainter& painter, const QRect& area) {
    painter.fillRect(area, PictureSurface::background());
    bool missing = false;
    forSlotsIn(area, [&](const ViewerSlot& s, const QRect& drawn) {
        const QRect target = drawn.intersected(area);
        const int p = shownPicture(s.picture);
        if (p < 0) {
            painter.fillRect(target, greyBox());
            return;
        }
        const QImage image = m_cache.find(p);
        if (image.isNull()) {
            missing = true;
            return;
        }
        const QRect source = target.translated(-s.rect.topLeft()).intersected(image.rect());
        painter.drawImage(s.rect.topLeft() + source.topLeft(), image, source);
    });
    // Something in view was let go of the cache: decode it again.
    if (missing) QMetaObject::invokeMethod(this, &PictureViewer::requestVisible, Qt::QueuedConnection);
}

} // namespace morvex::pictures
