#include "desk/map_pane.h"

#include "desk/desk_words.h"
#include "export/map_reader.h"
#include "lang/desk_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace morvex::desk {

namespace t = texts::desk;
using exporting::IncidentStatus;
using exporting::MapDot;

MapPane::MapPane(Lang lang, QWidget* parent) : QWidget(parent), m_lang(lang) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    m_map = new MapView(lang);
    m_map->setToolTip(t::mapHelp.in(lang));
    layout->addWidget(m_map, 3);
    auto* unparsedPane = new QWidget;
    auto* unparsedLayout = new QVBoxLayout(unparsedPane);
    unparsedLayout->setContentsMargins(0, 0, 0, 0);
    m_unparsedTitle = new QLabel(t::unparsedCoordinates.in(lang).arg(0));
    m_unparsedTitle->setWordWrap(true);
    m_unparsed = new QListWidget;
    m_unparsed->setObjectName(QStringLiteral("deskUnparsed"));
    m_unparsedTitle->setBuddy(m_unparsed);
    unparsedLayout->addWidget(m_unparsedTitle);
    unparsedLayout->addWidget(m_unparsed, 1);
    layout->addWidget(unparsedPane, 1);

    m_pending = new QTimer(this);
    m_pending->setSingleShot(true);
    m_pending->setInterval(kPause);
    connect(m_pending, &QTimer::timeout, this, &MapPane::due);

    connect(m_map, &MapView::incidentActivated, this, &MapPane::incidentActivated);
    const auto listed = [this](QListWidgetItem* item) {
        emit incidentActivated(item->data(Qt::UserRole).toLongLong());
    };
    connect(m_unparsed, &QListWidget::itemActivated, this, listed);
    connect(m_unparsed, &QListWidget::itemClicked, this, listed);
    m_map->setLabels([this](qint64 id) { return labelOf(id); });
}

void MapPane::schedule() {
    m_pending->start();
}

bool MapPane::pending() const {
    return m_pending->isActive();
}

QString MapPane::labelOf(qint64 id) const {
    if (!m_store || !m_store->isOpen()) return QString();
    QString error;
    const auto label = exporting::readMapLabel(*m_store, id, &error);
    return label ? label->company + QStringLiteral(" — ") + label->town : QString();
}

bool MapPane::refresh(const exporting::IncidentStore& store, const IncidentFilter& filter,
                      const norm::NormLimits& limits, QString* error) {
    m_pending->stop();
    if (!store.isOpen()) return true;
    m_store = &store;
    const bool judged = m_map->colouring() == MapView::Colouring::ByNorm;
    const auto dots = exporting::readMapDots(store, filter, limits, judged, error);
    if (!dots) return false;
    QList<MapPoint> points;
    points.reserve(dots->size());
    for (const MapDot& d : *dots) {
        MapPoint p;
        p.id = d.id;
        p.lonLat = QPointF(d.longitude, d.latitude);
        p.status = d.status == IncidentStatus::Closed       ? MapPoint::Status::Closed
                   : d.status == IncidentStatus::InProgress ? MapPoint::Status::InProgress
                                                            : MapPoint::Status::New;
        p.norm = d.norm == MapDot::Norm::Below    ? MapPoint::Norm::Below
                 : d.norm == MapDot::Norm::Within ? MapPoint::Norm::Within
                                                  : MapPoint::Norm::NotJudged;
        points.append(p);
    }
    m_map->setPoints(std::move(points));

    // The coordinates that say nothing the parser understands, so someone can look at them. The
    // map is what matters: this list failing is not said again.
    QString listError;
    m_unparsedTitle->setText(t::unparsedCoordinates.in(m_lang).arg(
        exporting::countUnparsed(store, filter, limits, &listError).value_or(0)));
    m_unparsed->clear();
    const auto unparsed = exporting::readUnparsed(store, filter, limits, kUnparsedShown, &listError);
    if (!unparsed) return true;
    for (const exporting::UnparsedCoordinates& u : *unparsed) {
        auto* item =
            new QListWidgetItem(shortened(u.company, 30) + QStringLiteral(": ") + shortened(u.text, 60));
        item->setData(Qt::UserRole, u.id);
        item->setToolTip(shortened(u.text, 400));
        m_unparsed->addItem(item);
    }
    return true;
}

} // namespace morvex::desk
