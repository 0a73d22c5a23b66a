#include "pictures/picture_viewer.h"

#include "pictures/picture_archive.h"
#include "pictures/viewer_layout.h"
#include "platform/twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace morvex::pictures {

namespace {
void paintBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

// ---------------------------------------------------------------------------------------------

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picDisp"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    clear();
}

void PictureSurface::clear() {
    m_bands.clear();
    m_height = 0;
    setSurfaceHeight(1);
}

void PictureSurface::fill(int fromY, int toY) {
    for (int band = fromY / kBandHeight; band < m_bands.size() && band * kBandHeight < toY; ++band) {
        const int top = band * kBandHeight;
        QPainter p(&m_bands[band]);
        p.fillRect(QRect(0, std::max(fromY, top) - top, kSurfaceWidth,
                         std::min(toY, top + kBandHeight) - std::max(fromY, top)),
                   background());
    }
}

void PictureSurface::setSurfaceHeight(int height) {
    height = std::max(height, 1);
    if (height < m_height) fill(height, m_height);
    const int bands = (height + kBandHeight - 1) / kBandHeight;
    while (m_bands.size() > bands)
        m_bands.removeLast();
    while (m_bands.size() < bands) {
        QImage band(kSurfaceWidth, kBandHeight, QImage::Format_RGB32);
        band.fill(background());
        m_bands.append(std::move(band));
    }
    m_height = height;
    resize(kSurfaceWidth, height);
    update();
}

void PictureSurface::drawPicture(const QPoint& at, const QImage& pixels) {
    const QRect target = QRect(at, pixels.size()).intersected(QRect(0, 0, kSurfaceWidth, m_height));
    if (target.isEmpty()) return;
    for (int band = target.top() / kBandHeight; band * kBandHeight <= target.bottom(); ++band) {
        const int top = band * kBandHeight;
        QPainter p(&m_bands[band]);
        p.setClipRect(target.translated(0, -top));
        p.drawImage(at.x(), at.y() - top, pixels);
    }
    update(target);
}

QColor PictureSurface::pixel(int x, int y) const {
    if (x < 0 || x >= kSurfaceWidth || y < 0 || y >= m_height) return QColor();
    return m_bands.at(y / kBandHeight).pixelColor(x, y % kBandHeight);
}

void PictureSurface::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect().intersected(QRect(0, 0, kSurfaceWidth, m_height));
    if (r.isEmpty()) return;
    for (int band = r.top() / kBandHeight; band * kBandHeight <= r.bottom(); ++band) {
        const int top = band * kBandHeight;
        const QRect part = r.intersected(QRect(0, top, kSurfaceWidth, kBandHeight));
        p.drawImage(part.topLeft(), m_bands.at(band), part.translated(0, -top));
    }
}

// ---------------------------------------------------------------------------------------------

DecodeBox::DecodeBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picTmp"));
    hide();
    reset();
}

void DecodeBox::reset() {
    m_picture.size = QSize(24, 24);
    m_picture.pixels = QImage(24, 24, QImage::Format_RGB32);
    m_picture.pixels.fill(background());
    resize(m_picture.size);
}

bool DecodeBox::load(const QByteArray& data) {
    ++m_decodes;
    auto decoded = decodePicture(data, kSurfaceWidth - 1, background());
    if (!decoded) return false;
    m_picture = std::move(*decoded);
    resize(m_picture.size);
    return true;
}

void DecodeBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background());
    p.drawImage(0, 0, m_picture.pixels);
}

// ---------------------------------------------------------------------------------------------

PictureViewer::PictureViewer(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("picMainCont"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setGeometry(0, 0, twipsToPixels(17775), twipsToPixels(9135));
    paintBackground(this, background());

    // Children are placed in the viewport's inner area, which also cuts them at its edges.
    m_client = new QWidget(this);
    m_client->setGeometry(contentsRect());

    m_surface = new PictureSurface(m_client);
    m_surface->move(0, 0);

    m_tmp = new DecodeBox(m_client);

    m_scroll = new QScrollBar(Qt::Vertical, m_client);
    m_scroll->setObjectName(QStringLiteral("vsScrollM"));
    m_scroll->setGeometry(1160, 0, twipsToPixels(255), twipsToPixels(9000));
    m_scroll->setRange(1, 1);
    m_scroll->setValue(1);
    m_scroll->setEnabled(false);
    m_scroll->raise();
    // Change and Scroll alike: the surface's top edge follows the value.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) { m_surface->move(0, -value); });
    hide();
}

int PictureViewer::innerHeight() const {
    return contentsRect().height();
}

void PictureViewer::showArchive(const QString& archivePath) {
    m_surface->clear();
    m_surface->move(0, 0);
    m_scroll->setRange(1, 1);
    m_scroll->setValue(1);
    m_scroll->setEnabled(false);
    m_tmp->reset();
    m_placed.clear();
    ViewerLayout layout(innerHeight());
    ArchiveReader reader(archivePath);
    if (!reader.open()) return;
    PictureEntry entry;
    QByteArray data;
    while (reader.next(&entry)) {
        if (entry.name.isEmpty()) continue;
        // A picture whose bytes cannot be read counts as one that cannot be decoded.
        if (reader.readData(entry, &data)) m_tmp->load(data);
        data.clear();
        const QSize size = m_tmp->pictureSize();
        const PlacedStep step = layout.place(size.width(), size.height());
        if (step.rowBegan) {
            m_surface->setSurfaceHeight(step.surfaceHeight);
            // The scroll bar's minimum stays 1; a maximum below it leaves the bar at 1..1.
            m_scroll->setMaximum(std::max(step.scrollMaximum, m_scroll->minimum()));
            m_scroll->setEnabled(step.scrollEnabled);
            m_scroll->setPageStep(step.largeChange);
            m_scroll->setSingleStep(step.smallChange);
        }
        m_surface->drawPicture(step.at, m_tmp->pixels());
        m_placed.append(QRect(step.at, size));
    }
}

} // namespace morvex::pictures
