#pragma once

// The follow-up tab of an incident's detail: the whole status history, the group's comment
// thread (who, when, what; a line to add one) and the other incidents that may be the same one
// (a shared picture, or measured near in place and time), each of which opens with Enter or a
// double click.

#include "export/incident_store.h"
#include "lang/lang.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace morvex::desk {

class FollowUpView final : public QWidget {
    Q_OBJECT
public:
    explicit FollowUpView(Lang lang, QWidget* parent = nullptr);

    void show(const exporting::StoredIncident& incident, const QList<exporting::Duplicate>& duplicates);
    void clear();

    QListWidget* history() const { return m_history; }
    QListWidget* comments() const { return m_comments; }
    QListWidget* duplicates() const { return m_duplicates; }
    QLineEdit* commentBox() const { return m_comment; }

    // The lines of the history, newest first, as the list shows them.
    static QStringList historyLines(Lang lang, const QList<exporting::StatusChange>& history);

signals:
    // A comment typed and confirmed (not yet stored).
    void commentWritten(const QString& text);
    void duplicateActivated(qint64 id);

private:
    Lang m_lang;
    QListWidget* m_history;
    QListWidget* m_comments;
    QLineEdit* m_comment;
    QPushButton* m_add;
    QLabel* m_duplicatesTitle;
    QListWidget* m_duplicates;
};

// "dd/MM/yyyy HH:mm" in local time for a stored UTC time; the text as it is when it is not one.
QString shownTime(const QString& utcIso);

} // namespace morvex::desk
