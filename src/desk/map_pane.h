#pragma once

// The desk's map piece: the map of the filtered incidents and, beside it, the list of those
// whose coordinates say nothing the parser reads, filled from the store (export/map_reader.h).
// A change of filter asks for it after a pause (schedule()), since it reads every match.

#include "desk/incident_filter.h"
#include "desk/map_view.h"
#include "lang/lang.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QTimer;

namespace morvex::desk {

class MapPane final : public QWidget {
    Q_OBJECT
public:
    // Coordinates that do not parse, listed at most.
    static constexpr int kUnparsedShown = 1000;
    // ms after the last change of filter before due().
    static constexpr int kPause = 400;

    explicit MapPane(Lang lang, QWidget* parent = nullptr);

    MapView* view() const { return m_map; }
    QListWidget* unparsedList() const { return m_unparsed; }
    QLabel* unparsedTitle() const { return m_unparsedTitle; }

    // Fills the map and the list for this filter, coloured as the view is (by the norm's verdict
    // or by status). False with the database's reason when the dots could not be read (the map
    // keeps what it showed); the list is only emptied when its query fails. Nothing is read
    // from a store that is not open. The dots' words on hover come from this store until
    // forgetStore().
    bool refresh(const exporting::IncidentStore& store, const IncidentFilter& filter,
                 const norm::NormLimits& limits, QString* error);
    // The store given to refresh() is going away.
    void forgetStore() { m_store = nullptr; }

    // The words over a dot: "company — town"; empty when the store cannot say.
    QString labelOf(qint64 id) const;

    // Asks for a refresh after kPause (restarted by each call): due() then.
    void schedule();
    bool pending() const;

signals:
    void due();
    // A dot was double-clicked, or an incident of the list clicked or activated.
    void incidentActivated(qint64 id);

private:
    Lang m_lang;
    const exporting::IncidentStore* m_store = nullptr;
    MapView* m_map;
    QLabel* m_unparsedTitle;
    QListWidget* m_unparsed;
    QTimer* m_pending;
};

} // namespace morvex::desk
