#pragma once

// The desk's filter bar: text, dates, province, status, below norm, assignee, priority and the
// button that clears them. It says when the filter changed and how: a choice at once, typing
// and dates after a pause in the keys (so that a word is one query, not one per letter).

#include "desk/incident_filter.h"
#include "lang/lang.h"
#include "platform/services.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimer;

namespace morvex::desk {

class DateBox;

class FilterBar final : public QWidget {
    Q_OBJECT
public:
    // ms after the last key (or date typed) before changed(false).
    static constexpr int kTypingPause = 150;

    FilterBar(Lang lang, const Services& services, QWidget* parent = nullptr);

    IncidentFilter filter() const;

    // The provinces and the assignees to choose from (the first choice, "all", stays; the
    // assignees' second, the unassigned, too). The choice made stays when it is still there,
    // else "all"; neither says changed().
    void setProvinces(const QStringList& provinces);
    void setAssignees(const QStringList& names);

    // Back to every incident: one changed(true).
    void clear();
    // A typed change not yet said (the pause running) is dropped: the caller asks now.
    void settle();
    bool typingPending() const;

    QLineEdit* text() const { return m_text; }
    QComboBox* province() const { return m_province; }
    QComboBox* status() const { return m_status; }
    QCheckBox* belowNorm() const { return m_belowNorm; }
    QComboBox* assignee() const { return m_assignee; }
    QComboBox* priority() const { return m_priority; }
    QCheckBox* fromEnabled() const { return m_useFrom; }
    QCheckBox* toEnabled() const { return m_useTo; }
    DateBox* fromDate() const { return m_from; }
    DateBox* toDate() const { return m_to; }

signals:
    // The filter is another: `countNow` false when it came from typing (the count of every match
    // may wait for a longer pause).
    void changed(bool countNow);
    // Enter in the text: search now and go to the results.
    void searchEntered();

private:
    Lang m_lang;
    QLineEdit* m_text;
    QCheckBox* m_useFrom;
    DateBox* m_from;
    QCheckBox* m_useTo;
    DateBox* m_to;
    QComboBox* m_province;
    QComboBox* m_status;
    QCheckBox* m_belowNorm;
    QComboBox* m_assignee;
    QComboBox* m_priority;
    QTimer* m_typing;
};

} // namespace morvex::desk
