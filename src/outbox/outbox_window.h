#pragma once

// "Incidencias enviadas" / "Incidències enviades": the bundles of the outbox, one row each
// (date, company, town, channels, pictures, when sent), a damaged or foreign file as such. From
// it the installer opens an incident's report, shows the folder, sends a bundle again or starts
// a new incident of the same company. Reading the list changes no file.

#include "lang/lang.h"
#include "outbox/outbox.h"
#include "platform/services.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QTableWidget;

namespace morvex::outbox {

class OutboxWindow final : public QWidget {
    Q_OBJECT
public:
    OutboxWindow(Lang lang, const Services& services, QWidget* parent = nullptr);

    // What the window hands back to the editor: a bundle to send again, the record of the
    // incident whose company starts a new one.
    std::function<void(const QString& bundlePath)> onSendAgain;
    std::function<void(const QByteArray& record)> onNewIncident;

    // Reads the folder again.
    void refresh();
    QTableWidget* table() const { return m_table; }
    const QList<SentIncident>& incidents() const { return m_incidents; }
    // The row chosen, or -1.
    int chosenRow() const;
    void choose(int row);

    // The list as text, one line per row, cells apart by tabs, the header first (Ctrl+C puts it
    // on the clipboard).
    QString listText() const;

    // The buttons' clicks.
    void openReport();
    void showFolder();
    void sendAgain();
    void newIncident();

private:
    void chosenChanged();
    const SentIncident* chosen() const;

    Lang m_lang;
    Services m_services;
    QList<SentIncident> m_incidents;
    QTableWidget* m_table = nullptr;
    QPushButton* m_report = nullptr;
    QPushButton* m_folder = nullptr;
    QPushButton* m_again = nullptr;
    QPushButton* m_new = nullptr;
};

} // namespace morvex::outbox
