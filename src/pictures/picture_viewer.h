#pragma once

// The viewer of the picture window: the viewport picMainCont with the display surface picDisp,
// the scroll bar vsScrollM and the hidden decoding box picTmp.
//
// The surface has the size and the layout of a surface that keeps every picture drawn on it,
// but it keeps no pixels of its own: it knows where each picture of the archive stands and
// draws what the viewport shows from a bounded cache of decoded pictures. Pictures are decoded
// on worker threads when they come into view, each only as wide as the surface can show.

#include "pictures/picture_cache.h"

#include <QFrame>
#include <QList>
#include <QRect>
#include <QSet>
#include <QThreadPool>

#include <memory>
#include <optional>

class QProgressBar;
class QScrollBar;
class QWheelEvent;

namespace morvex::pictures {

struct DecodedPicture;
class PictureViewer;

// One placed entry of the archive: where it stands and which picture is drawn there.
struct ViewerSlot {
    QRect rect;       // the picture's place and full size on the surface
    int bottom = 0;   // rows from here down were lost when the surface later became lower
    int picture = -1; // index into PictureViewer::pictures(); -1 draws the light grey box
};

// A picture of the archive that decodes: its bytes in the archive and its size.
struct ViewerPicture {
    qint64 dataOffset = 0;
    qint32 dataLength = 0;
    QSize size;
    int keepWidth = 0; // the columns that can be seen, from its leftmost place to the right edge
    int previous = -1; // the picture drawn before it, shown in its place if decoding fails
};

// picDisp.
class PictureSurface final : public QWidget {
    Q_OBJECT
public:
    PictureSurface(PictureViewer* viewer, QWidget* parent);

    static QColor background() { return QColor(155, 201, 255); }
    int surfaceHeight() const { return height(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureViewer* m_viewer;
};

class PictureViewer final : public QFrame {
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent);
    // Stops the decoding: queued pictures are dropped, the running ones are waited for.
    ~PictureViewer() override;

    static QColor background() { return QColor(223, 238, 255); }
    static QColor greyBox() { return QColor(224, 224, 224); }
    static constexpr qint64 kDefaultCacheBytes = 64LL * 1024 * 1024;
    // What the whole program may take while the viewer shows photos, and the least the cache
    // gets whatever the rest of the program holds.
    static constexpr qint64 kProgramMemoryBudget = 120LL * 1024 * 1024;
    static constexpr qint64 kMinimumCacheBytes = 32LL * 1024 * 1024;
    // Beside a picture's bytes, what one decoder holds while it works (the JPEG library's
    // lines and tables).
    static constexpr qint64 kDecoderWorkingBytes = 2LL * 1024 * 1024;

    // The cache's bound and the number of decoders for one show: the cache gets what the
    // budget leaves beside the program's resident memory and the decoders' working memory
    // (each holds the largest picture's bytes), within [kMinimumCacheBytes, kDefaultCacheBytes];
    // two decoders when that leaves the cache its minimum, one otherwise. A resident size
    // below 0 (unknown) gives the default bound and two decoders.
    struct MemoryPlan {
        qint64 cacheBytes = kDefaultCacheBytes;
        int decoders = 2;
    };
    static MemoryPlan planMemory(qint64 budget, qint64 resident, qint64 largestPicture);
    // With a budget (bytes, > 0) each show plans its cache and decoders from it and from the
    // process's resident memory at that moment; without one the cache keeps setCacheLimit's
    // bound.
    void setProgramMemoryBudget(qint64 bytes) { m_programBudget = bytes; }
    int decoderCount() const { return m_pool.maxThreadCount(); }

    // Lays out every picture of the archive (entries with an empty name are passed over) and
    // starts decoding those in view. With no archive the viewer stays empty.
    void showArchive(const QString& archivePath);

    PictureSurface* surface() const { return m_surface; }
    QScrollBar* scrollBar() const { return m_scroll; }
    QWidget* decodeBox() const { return m_tmp; }
    QProgressBar* progress() const { return m_progress; }
    // Where each picture of the last show went, in archive order.
    QList<QRect> placed() const;
    const QList<ViewerSlot>& places() const { return m_slots; }
    const QList<ViewerPicture>& pictures() const { return m_pictures; }
    int innerHeight() const;

    // The part of the surface the viewport shows.
    QRect visibleArea() const;
    // Every picture of the visible area is decoded (or known not to decode) and drawn.
    bool screenComplete() const;
    // No decode queued or running.
    bool idle() const { return m_pending.isEmpty(); }
    // Decodes finished since the show, the cache of decoded pictures.
    int decodeCount() const { return m_decodes; }
    const PictureCache& cache() const { return m_cache; }
    void setCacheLimit(qint64 bytes) { m_cache.setLimit(bytes); }

    // Decodes queued or running in any viewer of the process.
    static int decodesInFlight();

    // Draws the surface's area (surface coordinates) as far as it is decoded.
    void paintSurface(QPainter& painter, const QRect& area);

protected:
    // The wheel moves the pictures one row (the scroll bar's small change) per notch.
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Jobs;

    void reset();
    void layOut(const QString& archivePath);
    // The picture drawn for p, following failed decodes back to what stood before.
    int shownPicture(int picture) const;
    QSet<int> picturesIn(const QRect& area) const;
    template <typename F> void forSlotsIn(const QRect& area, F&& f) const;
    // The pictures to decode, with their priority: those in view, then those scrolling brings.
    QList<std::pair<int, int>> wantedPictures() const;
    qint64 decodedCost(int picture) const;
    void requestVisible();
    enum class DecodeOutcome { Dropped, Unread, Failed, Decoded };
    void decoded(quint64 generation, int picture, DecodeOutcome outcome, const QImage& pixels);
    void updateProgress();

    QWidget* m_client;
    PictureSurface* m_surface;
    QScrollBar* m_scroll;
    int m_wheelDelta = 0; // eighths of a degree not yet turned into a step
    QWidget* m_tmp;
    QProgressBar* m_progress;

    QString m_archive;
    QList<ViewerSlot> m_slots;
    QList<int> m_reach; // m_reach[i]: the lowest bottom edge among slots 0..i
    QList<ViewerPicture> m_pictures;
    QSet<int> m_failed;
    QSet<int> m_pending;
    PictureCache m_cache{kDefaultCacheBytes};
    int m_decodes = 0;
    bool m_fillingFirstScreen = false;
    bool m_scrollingUp = false;
    int m_firstScreenTotal = 0;
    qint64 m_programBudget = 0;

    std::shared_ptr<Jobs> m_jobs;
    QThreadPool m_pool;
};

} // namespace morvex::pictures
