#pragma once

// The detail of one incident: its status (changeable: new, in progress, closed, with a note),
// the report text exactly as morvex-tool report prints it, the channel rows judged against the
// norm with their bar chart, and the pictures as a contact sheet (a click shows one at full size).

#include "export/incident_store.h"
#include "lang/lang.h"
#include "platform/services.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace morvex::desk {

class NormChart;

// The report of a stored incident: its record rebuilt from the 118 values and given to the
// report builder, as the tool does with the data file.
QString reportOfStored(Lang lang, const QStringList& values, const SettingsStore& settings,
                       const QDateTime& printedAt);

class DetailPane final : public QWidget {
    Q_OBJECT
public:
    DetailPane(Lang lang, const Services& services, QWidget* parent = nullptr);

    // Shows an incident of the store; false with the reason when it could not be read (the pane
    // is emptied then).
    bool showIncident(exporting::IncidentStore& store, qint64 id, const norm::NormLimits& limits,
                      QString* error);
    void showNothing();
    std::optional<qint64> incidentShown() const { return m_id; }

    QTabWidget* tabs() const { return m_tabs; }
    class FollowUpView* followUp() const {
        return m_followUp;
    }
    // The incident shown as read for it (nullopt when none is shown).
    const std::optional<exporting::StoredIncident>& shown() const { return m_shown; }

signals:
    // The status of the shown incident changed (saved in the database).
    void statusChanged(qint64 id);
    // A comment was stored for the shown incident.
    void commentAdded(qint64 id);
    // A duplicate listed in the follow-up tab is to be opened.
    void openRequested(qint64 id);
    // Something failed while working on the database; the window says so.
    void databaseFailed(const QString& reason);

private:
    void saveStatus();
    void openPicture(QListWidgetItem* item);
    void fillChannels(const QStringList& values, const norm::NormLimits& limits);
    void fillPictures(const exporting::StoredIncident& incident);
    void fillHistory(const exporting::StoredIncident& incident);

    Lang m_lang;
    Services m_services;
    exporting::IncidentStore* m_store = nullptr;
    std::optional<qint64> m_id;
    std::optional<exporting::StoredIncident> m_shown;
    void addComment(const QString& text);
    void fillWork(const exporting::StoredIncident& incident, QString* error);

    QLabel* m_heading;
    QComboBox* m_status;
    QLineEdit* m_note;
    QPushButton* m_saveStatus;
    QLabel* m_history;
    class FollowUpView* m_followUp;
    QTabWidget* m_tabs;
    QPlainTextEdit* m_report;
    QTableWidget* m_channels;
    NormChart* m_chart;
    QListWidget* m_pictures;
    QPointer<QWidget> m_pictureDialog;
};

} // namespace morvex::desk
