#include "desk/map_view.h"

#include "desk/base_map.h"
#include "lang/desk_texts.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace morvex::desk {
namespace {

namespace t = texts::desk;

constexpr double kPickRadius = 7.0; // pixels around a dot that still hit it
constexpr double kDotRadius = 4.5;
constexpr double kGroupCell = 2 * kDotRadius + 2; // pixels: dots closer than this are one
constexpr double kNamesFrom = 28.0;               // pixels per degree from which capitals are named
const QColor kMarked(200, 0, 200);
const QColor kCapital(60, 60, 60);
constexpr double kMinScale = 4.0;     // pixels per degree: most of the western Mediterranean
constexpr double kMaxScale = 20000.0; // a few streets
// Spain with the Balearic and Canary Islands: the view when there is nothing to show.
const QRectF kSpain(QPointF(-18.5, 27.5), QPointF(4.5, 44.0));

} // namespace

// A norm outside the three cases falls through to the status colours, and a status outside its own
// three gives black. The dots and the legend both take their colours from here, so they agree.
QColor colourOf(const MapPoint& point, MapView::Colouring colouring) {
    if (colouring == MapView::Colouring::ByNorm) {
        switch (point.norm) {
        case MapPoint::Norm::Below:
            return QColor(214, 39, 40);
        case MapPoint::Norm::Within:
            return QColor(44, 160, 44);
        case MapPoint::Norm::NotJudged:
            return QColor(150, 150, 150);
        }
    }
    switch (point.status) {
    case MapPoint::Status::New:
        return QColor(255, 127, 14);
    case MapPoint::Status::InProgress:
        return QColor(31, 119, 180);
    case MapPoint::Status::Closed:
        return QColor(120, 120, 120);
    }
    return Qt::black;
}

// m_base is a reference, so the built-in map has to outlive the view.
MapView::MapView(Lang lang, QWidget* parent) : QWidget(parent), m_lang(lang), m_base(BaseMap::builtIn()) {
    setObjectName(QStringLiteral("deskMap"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the hand cursor over a dot
    // would not appear.
    setMouseTracking(true);
    setMinimumSize(240, 200);
    // Qt no longer clears the background first, so paintEvent has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapView::setPoints(QList<MapPoint> points) {
    m_points = std::move(points);
    // The cursor is an index into the list just replaced and would point at an unrelated dot.
    m_cursor = -1;
    m_fitPending = true;
    // showAll divides the widget's size by the area, so without a size the fit stays pending.
    if (width() > 0 && height() > 0) showAll();
    update();
}

void MapView::setMarked(std::optional<qint64> id) {
    if (m_marked == id) return;
    m_marked = id;
    update();
}

void MapView::centreOn(QPointF lonLat, double pixelsPerDegree) {
    m_fitPending = false;
    m_centre = lonLat;
    m_scale = std::clamp(pixelsPerDegree, kMinScale, kMaxScale);
    update();
}

QList<DotGroup> MapView::groups() const {
    QList<QPointF> at;
    at.reserve(m_points.size());
    for (const MapPoint& p : m_points)
        at.append(toWidget(p.lonLat));
    return groupDots(at, kGroupCell);
}

ScaleBar MapView::scaleBar() const {
    return scaleBarFor(m_scale, std::min(140.0, width() / 4.0));
}

void MapView::setColouring(Colouring colouring) {
    m_colouring = colouring;
    update();
}

// A degree of longitude shrinks with the cosine of the latitude: about 0.77 at 40 degrees. The
// clamp keeps the result at 0.17 or more, so toLonLat can divide by it near the poles.
double MapView::xStretch() const {
    return std::cos(std::clamp(m_centre.y(), -80.0, 80.0) * std::numbers::pi / 180.0);
}

// Widget y grows downwards and latitude upwards, hence the minus. With the centre at (-3.7, 40),
// scale 40 and a 640 by 480 widget, the place (-2.7, 41) lands at about (350.6, 200).
QPointF MapView::toWidget(QPointF lonLat) const {
    return QPointF(width() / 2.0 + (lonLat.x() - m_centre.x()) * m_scale * xStretch(),
                   height() / 2.0 - (lonLat.y() - m_centre.y()) * m_scale);
}

// The exact inverse of toWidget, as long as centre, scale and widget size stay the same between
// the two calls.
QPointF MapView::toLonLat(QPointF widgetPos) const {
    return QPointF(m_centre.x() + (widgetPos.x() - width() / 2.0) / (m_scale * xStretch()),
                   m_centre.y() - (widgetPos.y() - height() / 2.0) / m_scale);
}

void MapView::showAll() {
    QRectF area = kSpain;
    if (!m_points.isEmpty()) {
        // Starting from the opposite extremes lets the first point set all four sides.
        double west = 180, east = -180, south = 90, north = -90;
        for (const MapPoint& p : m_points) {
            west = std::min(west, p.lonLat.x());
            east = std::max(east, p.lonLat.x());
            south = std::min(south, p.lonLat.y());
            north = std::max(north, p.lonLat.y());
        }
        area = QRectF(QPointF(west, south), QPointF(east, north));
    }
    // A margin around the dots, and at least a region's width so one dot does not fill the screen.
    area = area.normalized();
    // A single dot has zero width and height, so both become 1 degree and the area 1.1 degrees
    // across; a widget 480 pixels high then shows it at about 436 pixels per degree.
    const double w = std::max(area.width(), 1.0), h = std::max(area.height(), 1.0);
    area = QRectF(area.center() - QPointF(w * 0.55, h * 0.55), QSizeF(w * 1.1, h * 1.1));
    // The centre has to be set before the next line, because xStretch reads its latitude.
    m_centre = area.center();
    const double sx = width() / (area.width() * xStretch()), sy = height() / area.height();
    // The smaller of the two scales fits both directions. For the empty view at 640 by 480, sx is
    // about 31.9 and sy about 26.4, so the height decides.
    m_scale = std::clamp(std::min(sx, sy), kMinScale, kMaxScale);
    m_fitPending = false;
    update();
}

std::optional<qint64> MapView::incidentAt(QPointF widgetPos) const {
    std::optional<qint64> best;
    double bestDistance = kPickRadius * kPickRadius;
    // Later dots are drawn on top, so among equals the last one wins.
    for (const MapPoint& p : m_points) {
        const QPointF d = toWidget(p.lonLat) - widgetPos;
        const double dist = d.x() * d.x() + d.y() * d.y();
        if (dist <= bestDistance) {
            bestDistance = dist;
            best = p.id;
        }
    }
    return best;
}

void MapView::paintEvent(QPaintEvent*) {
    if (m_fitPending) showAll();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(232, 241, 250));

    const QPen coast(QColor(40, 70, 110), 1.2);
    const QPen lake(QColor(70, 130, 200), 1.0);
    QPen border(QColor(120, 110, 100), 1.0, Qt::DashLine);
    for (const BaseMapLine& line : m_base.lines) {
        QPolygonF polyline;
        polyline.reserve(line.points.size());
        for (const QPointF& p : line.points)
            polyline.append(toWidget(p));
        if (!polyline.boundingRect().intersects(QRectF(rect()))) continue;
        painter.setPen(line.kind == BaseMapLine::Kind::Coast       ? coast
                       : line.kind == BaseMapLine::Kind::LakeShore ? lake
                                                                   : border);
        painter.drawPolyline(polyline);
    }

    paintPlaces(painter);

    // One stamp per colour, drawn once; dots that would cover each other are one group, drawn
    // once with their count (tens of thousands of incidents in one town cost one dot).
    QHash<QRgb, QPixmap> stamps;
    const int side = int(2 * kDotRadius + 3);
    auto stampOf = [&](const QColor& colour) -> const QPixmap& {
        auto it = stamps.find(colour.rgb());
        if (it != stamps.end()) return *it;
        QPixmap stamp(side * devicePixelRatio(), side * devicePixelRatio());
        stamp.setDevicePixelRatio(devicePixelRatio());
        stamp.fill(Qt::transparent);
        QPainter p(&stamp);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(30, 30, 30), 1.0));
        p.setBrush(colour);
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), kDotRadius, kDotRadius);
        return *stamps.insert(colour.rgb(), stamp);
    };
    const QRectF visible = QRectF(rect()).adjusted(-20, -20, 20, 20);
    QFont countFont = font();
    countFont.setBold(true);
    countFont.setPointSizeF(std::max(6.0, countFont.pointSizeF() * 0.8));
    for (const DotGroup& g : groups()) {
        if (!visible.contains(g.at)) continue;
        if (g.members.size() == 1) {
            const QColor colour = colourOf(m_points[g.members[0]], m_colouring);
            painter.drawPixmap(g.at.toPoint() - QPoint(side / 2, side / 2), stampOf(colour));
            continue;
        }
        // The group in the colour most of its dots have, its count inside.
        QHash<QRgb, int> colours;
        for (int i : g.members)
            ++colours[colourOf(m_points[i], m_colouring).rgb()];
        QRgb most = colours.constBegin().key();
        for (auto it = colours.constBegin(); it != colours.constEnd(); ++it)
            if (it.value() > colours.value(most)) most = it.key();
        const QString count = QString::number(g.members.size());
        const QFontMetricsF fm(countFont);
        const double radius = std::max(kDotRadius + 3, fm.horizontalAdvance(count) / 2 + 4);
        painter.setPen(QPen(QColor(30, 30, 30), 1.0));
        painter.setBrush(QColor(most));
        painter.drawEllipse(g.at, radius, radius);
        painter.setFont(countFont);
        painter.setPen(qGray(most) < 140 ? Qt::white : Qt::black);
        painter.drawText(QRectF(g.at - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)),
                         Qt::AlignCenter, count);
        painter.setFont(font());
    }
    if (m_marked)
        for (const MapPoint& p : m_points)
            if (p.id == *m_marked) {
                const QPointF at = toWidget(p.lonLat);
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(Qt::white, 5.0));
                painter.drawEllipse(at, kDotRadius + 7, kDotRadius + 7);
                painter.setPen(QPen(kMarked, 3.0));
                painter.drawEllipse(at, kDotRadius + 7, kDotRadius + 7);
                break;
            }
    if (m_cursor >= 0 && m_cursor < m_points.size() && hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().highlight().color(), 2.0));
        painter.drawEllipse(toWidget(m_points[m_cursor].lonLat), kDotRadius + 4, kDotRadius + 4);
    }
    paintLegend(painter);
    paintScaleBar(painter);
}

void MapView::paintPlaces(QPainter& painter) {
    m_namesShown.clear();
    const bool named = m_scale >= kNamesFrom;
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.85));
    painter.setFont(small);
    const QFontMetrics fm(small);
    for (const MapPlace& place : provincialCapitals()) {
        const QPointF at = toWidget(QPointF(place.longitude, place.latitude));
        if (!QRectF(rect()).adjusted(-4, -4, 4, 4).contains(at)) continue;
        painter.setPen(QPen(Qt::white, 1.0));
        painter.setBrush(kCapital);
        painter.drawRect(QRectF(at - QPointF(2.5, 2.5), QSizeF(5, 5)));
        if (!named) continue;
        const QString name = QString::fromUtf8(place.name);
        const QPointF text = at + QPointF(5, fm.ascent() / 2.0 - 1);
        // A white halo, so the name reads over coasts and borders.
        painter.setPen(QColor(255, 255, 255, 200));
        for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
            painter.drawText(text + d, name);
        painter.setPen(kCapital);
        painter.drawText(text, name);
        m_namesShown.append(name);
    }
    painter.setFont(font());
}

void MapView::paintScaleBar(QPainter& painter) {
    const ScaleBar bar = scaleBar();
    if (bar.pixels < 10) return;
    const QFontMetrics fm(font());
    const double right = width() - 14, bottom = height() - 12;
    const QRectF box(right - bar.pixels - 8, bottom - fm.height() - 10, bar.pixels + 16, fm.height() + 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(QPen(QColor(30, 30, 30), 2.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(right - bar.pixels, bottom), QPointF(right, bottom));
    painter.drawLine(QPointF(right - bar.pixels, bottom - 5), QPointF(right - bar.pixels, bottom));
    painter.drawLine(QPointF(right, bottom - 5), QPointF(right, bottom));
    painter.drawText(QRectF(right - bar.pixels - 4, bottom - fm.height() - 6, bar.pixels + 8, fm.height()),
                     Qt::AlignCenter, bar.label);
}

void MapView::paintLegend(QPainter& painter) {
    struct Entry {
        QColor colour;
        QString text;
        int count;
    };
    QList<Entry> entries;
    // Counts run over the whole list, including dots outside the current view.
    auto countIf = [this](auto pred) { return int(std::count_if(m_points.begin(), m_points.end(), pred)); };
    if (m_colouring == Colouring::ByStatus) {
        for (auto [status, text] : {std::pair{MapPoint::Status::New, &t::statusNew},
                                    std::pair{MapPoint::Status::InProgress, &t::statusInProgress},
                                    std::pair{MapPoint::Status::Closed, &t::statusClosed}}) {
            MapPoint sample;
            sample.status = status;
            entries.append({colourOf(sample, m_colouring), text->in(m_lang),
                            countIf([s = status](const MapPoint& p) { return p.status == s; })});
        }
    } else {
        for (auto [norm, text] : {std::pair{MapPoint::Norm::Below, &t::normBelow},
                                  std::pair{MapPoint::Norm::Within, &t::normWithin},
                                  std::pair{MapPoint::Norm::NotJudged, &t::normNotJudged}}) {
            MapPoint sample;
            sample.norm = norm;
            entries.append({colourOf(sample, m_colouring), text->in(m_lang),
                            countIf([n = norm](const MapPoint& p) { return p.norm == n; })});
        }
    }
    const QFontMetrics fm(font());
    int textWidth = 0;
    for (const Entry& e : entries)
        textWidth =
            std::max(textWidth, fm.horizontalAdvance(QStringLiteral("%1 (%2)").arg(e.text).arg(e.count)));
    const int lineHeight = fm.height() + 4;
    // Anchored 8 pixels from the left and bottom edges. With three entries and a line height of 20
    // in a widget 480 high, the box starts at 404 and is 68 high.
    const QRect box(8, height() - 8 - lineHeight * int(entries.size()) - 8, textWidth + 40,
                    lineHeight * int(entries.size()) + 8);
    painter.setPen(QColor(160, 160, 160));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(box, 4, 4);
    int y = box.top() + 4;
    for (const Entry& e : entries) {
        painter.setPen(QPen(QColor(30, 30, 30), 1.0));
        painter.setBrush(e.colour);
        painter.drawEllipse(QPointF(box.left() + 14, y + lineHeight / 2.0), kDotRadius, kDotRadius);
        painter.setPen(palette().text().color());
        painter.drawText(QRect(box.left() + 28, y, textWidth + 8, lineHeight), Qt::AlignVCenter,
                         QStringLiteral("%1 (%2)").arg(e.text).arg(e.count));
        y += lineHeight;
    }
}

void MapView::resizeEvent(QResizeEvent*) {
    if (m_fitPending) showAll();
}

void MapView::zoomAt(QPointF widgetPos, double factor) {
    // Taken before the scale changes; afterwards the old position could no longer be worked out.
    const QPointF before = toLonLat(widgetPos);
    m_scale = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    // Keep the place under the cursor where it is (twice: the stretch follows the centre).
    for (int i = 0; i < 2; ++i)
        m_centre += before - toLonLat(widgetPos);
    update();
}

void MapView::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120 units. One notch zooms by 1.25, a touchpad's 60 units by about
    // 1.12, and a notch back undoes a notch forward unless a limit was reached.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) zoomAt(event->position(), std::pow(1.25, steps));
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    m_pressPos = m_lastDragPos = event->position();
    m_dragging = false;
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        setCursor(incidentAt(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    // Less than 4 pixels of movement still counts as a click, so a slightly unsteady hand can open
    // an incident.
    if (!m_dragging && (event->position() - m_pressPos).manhattanLength() < 4) return;
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    // m_lastDragPos has not moved during those first pixels, so the first step includes them and
    // the map stays under the pointer.
    const QPointF d = event->position() - m_lastDragPos;
    m_lastDragPos = event->position();
    // The centre moves against the pointer: dragging right shows what lies west, dragging down
    // what lies north.
    m_centre -= QPointF(d.x() / (m_scale * xStretch()), -d.y() / m_scale);
    update();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A drag ends here, without opening the dot that happens to lie under the pointer.
    if (m_dragging) {
        m_dragging = false;
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (const auto id = incidentAt(event->position())) {
        // The keyboard cursor follows the click, so Tab goes on from this dot. If an id occurs
        // twice, the later one is taken.
        for (int i = 0; i < m_points.size(); ++i)
            if (m_points[i].id == *id) m_cursor = i;
        update();
        emit incidentActivated(*id);
    }
}

void MapView::keyPressEvent(QKeyEvent* event) {
    // Divided by the scale, so a key press moves the same distance on screen at any zoom: at 40
    // pixels per degree, Up moves 1.5 degrees.
    const double step = 60.0; // pixels
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAt(rect().center(), 1.5);
        break;
    case Qt::Key_Minus:
        zoomAt(rect().center(), 1 / 1.5);
        break;
    case Qt::Key_Left:
        m_centre.rx() -= step / (m_scale * xStretch());
        break;
    case Qt::Key_Right:
        m_centre.rx() += step / (m_scale * xStretch());
        break;
    case Qt::Key_Up:
        m_centre.ry() += step / m_scale;
        break;
    case Qt::Key_Down:
        m_centre.ry() -= step / m_scale;
        break;
    case Qt::Key_Home:
        showAll();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab walks the dots (event() lets the focus leave past the last one).
        if (m_points.isEmpty()) return QWidget::keyPressEvent(event);
        // From no dot (-1), Tab starts at index 0 and Backtab at the last. The upper end is not
        // checked here: event() keeps a Tab on the last dot from arriving.
        m_cursor = event->key() == Qt::Key_Tab ? m_cursor + 1
                                               : (m_cursor < 0 ? int(m_points.size()) - 1 : m_cursor - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_cursor >= 0 && m_cursor < m_points.size()) emit incidentActivated(m_points[m_cursor].id);
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    update();
}

bool MapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto id = incidentAt(help->pos())) {
            for (const MapPoint& p : m_points)
                if (p.id == *id)
                    QToolTip::showText(help->globalPos(),
                                       p.label.isEmpty() && m_labels ? m_labels(p.id) : p.label, this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    // Tab belongs to the dots while the map has the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool forward = key->key() == Qt::Key_Tab, backward = key->key() == Qt::Key_Backtab;
        // Past the last dot (or before the first) the focus moves on as usual.
        const bool leaving = (forward && m_cursor == int(m_points.size()) - 1) || (backward && m_cursor == 0);
        if ((forward || backward) && !m_points.isEmpty() && !leaving) {
            keyPressEvent(key);
            return true;
        }
        if (leaving) m_cursor = -1;
    }
    return QWidget::event(event);
}

} // namespace morvex::desk
