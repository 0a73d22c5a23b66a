#pragma once

// A date box for the filter bar that takes a date typed as DD/MM/YYYY the way it is typed: the
// whole text is replaced by what the keyboard types (reached with Tab or a shortcut, it is all
// selected), and a date is
// taken once the text is a whole valid date ("1/2/2027" too). Up and Down step one day, Page Up
// and Page Down one month; the button beside it opens a calendar. A text that is not a date is
// marked and says so in its tool tip; the date stays what it was.

#include "lang/lang.h"

#include <QDate>
#include <QWidget>

namespace morvex {
class Clock;
}

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace morvex::desk {

class DateBox final : public QWidget {
    Q_OBJECT
public:
    // clock: today, for the arrow keys of a box that holds no date yet.
    DateBox(Lang lang, const Clock& clock, const QDate& date, QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate& date);
    QLineEdit* edit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_button; }
    // Whether the text shown is the date held (false while a typed text is not a date).
    bool textIsDate() const;

    // The check that switches this box on: the box is enabled while it is checked, and its
    // shortcut (Alt and its letter) switches at once and, switched on, goes into the box with
    // the date selected, so that what is typed next replaces it.
    void bindCheck(QCheckBox* check);

    // "DD/MM/YYYY", "D/M/YYYY" and the like: a null date for anything else.
    static QDate parse(const QString& text);

signals:
    void dateChanged(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void textEdited(const QString& text);
    void showCalendar();
    void markInvalid(bool invalid);

    Lang m_lang;
    const Clock& m_clock;
    QDate m_date;
    QLineEdit* m_edit;
    QToolButton* m_button;
    QCheckBox* m_check = nullptr;
};

} // namespace morvex::desk
