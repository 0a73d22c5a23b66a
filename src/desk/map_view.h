#pragma once

// The map of the filtered incidents: the built-in base layer (coastlines, lake shores, national
// borders) in a plate carrée projection stretched for the latitude of the view's centre, the
// provincial capitals (their names once the view is close enough), a scale bar, and one dot per
// incident coloured by status or by the norm; dots that would cover each other at this zoom are
// one bigger dot with their count, and the incident open in the detail is ringed. A click on a dot, or Enter
// on the dot under the keyboard cursor, asks for that incident. Wheel or +/- zoom, dragging or the arrow keys
// move, Home shows every incident again.

#include "desk/map_places.h"
#include "lang/lang.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace morvex::desk {

struct BaseMap;

struct MapPoint {
    enum class Status { New, InProgress, Closed };
    enum class Norm { Within, Below, NotJudged };
    qint64 id = 0;
    QPointF lonLat; // x longitude, y latitude, degrees
    Status status = Status::New;
    Norm norm = Norm::NotJudged;
    QString label; // shown as the dot's tool tip; empty: asked of the labels source
};

class MapView final : public QWidget {
    Q_OBJECT
public:
    enum class Colouring { ByStatus, ByNorm };

    explicit MapView(Lang lang, QWidget* parent = nullptr);

    void setPoints(QList<MapPoint> points);
    const QList<MapPoint>& points() const { return m_points; }
    void setColouring(Colouring colouring);
    // Where a dot's tool tip comes from when its point has no label (asked only on hover).
    void setLabels(std::function<QString(qint64)> labels) { m_labels = std::move(labels); }
    Colouring colouring() const { return m_colouring; }

    // The view that shows every incident (Spain when there is none).
    void showAll();
    // Widget position of a place, and the incident drawn nearest to a widget position (within a
    // few pixels), for the mouse and for tests.
    QPointF toWidget(QPointF lonLat) const;
    std::optional<qint64> incidentAt(QPointF widgetPos) const;
    double pixelsPerDegree() const { return m_scale; }
    // The incident open in the detail, ringed on the map (nullopt: none).
    void setMarked(std::optional<qint64> id);
    std::optional<qint64> marked() const { return m_marked; }
    // The dots as drawn at this zoom: groups of the points' indexes.
    QList<DotGroup> groups() const;
    ScaleBar scaleBar() const;
    // The capitals whose names the last paint wrote.
    const QStringList& placeNamesShown() const { return m_namesShown; }
    // Zooms to this many pixels per degree around a place (for the keyboard and tests).
    void centreOn(QPointF lonLat, double pixelsPerDegree);

    QSize sizeHint() const override { return {640, 480}; }

signals:
    void incidentActivated(qint64 id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointF toLonLat(QPointF widgetPos) const;
    double xStretch() const;
    void zoomAt(QPointF widgetPos, double factor);
    void paintLegend(class QPainter& painter);
    void paintPlaces(class QPainter& painter);
    void paintScaleBar(class QPainter& painter);

    Lang m_lang;
    const BaseMap& m_base;
    QList<MapPoint> m_points;
    Colouring m_colouring = Colouring::ByStatus;
    std::function<QString(qint64)> m_labels;
    QPointF m_centre{-3.7, 40.0};
    double m_scale = 40.0; // pixels per degree of latitude
    bool m_fitPending = true;
    QPointF m_pressPos;
    QPointF m_lastDragPos;
    bool m_dragging = false;
    int m_cursor = -1; // index of the dot the keyboard points at
    std::optional<qint64> m_marked;
    QStringList m_namesShown;
};

QColor colourOf(const MapPoint& point, MapView::Colouring colouring);

} // namespace morvex::desk
