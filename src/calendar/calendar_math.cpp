/*
 * Maps days to the cells of a month grid that starts on Sunday, and points to those same cells.
 * weekCell() holds the one rule for where a day stands, and dateInCell() inverts it by trying each
 * day of the month. A cell without a day therefore gives a null date.
 */
#include "calendar/calendar_math.h"

#include <cmath>

namespace morvex {

// 2.5 gives 2 and 3.5 gives 4. Because of floor, -1.5 splits into -2 and 0.5 and gives -2.
int roundHalfEven(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double result = lower;
    if (fraction > 0.5) {
        result = lower + 1;
    } else if (fraction == 0.5) {
        result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
    }
    return static_cast<int>(result);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

int weekdayColumn(const QDate& date) {
    // Qt counts Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 7.
    return date.dayOfWeek() % 7 + 1;
}

WeekCell weekCell(const QDate& date) {
    if (!date.isValid()) return {};
    const int firstColumn = weekdayColumn(QDate(date.year(), date.month(), 1));
    // In a month that starts on Saturday (column 7), day 1 gives 6 / 7 = row 0, day 2 gives 7 / 7
    // = row 1 and day 31 gives 36 / 7 = row 5.
    return {(firstColumn - 1 + date.day() - 1) / 7, weekdayColumn(date)};
}

QDate dateInCell(int year, int month, const WeekCell& cell) {
    const QDate first(year, month, 1);
    if (!first.isValid()) return {};
    const int days = DaysInMonth(month, year);
    for (int day = 1; day <= days; ++day) {
        const QDate date(year, month, day);
        if (weekCell(date) == cell) return date;
    }
    return {};
}

int CalendarGrid::cellWidth() const {
    return roundHalfEven(m_width / 7.0);
}
int CalendarGrid::cellHeight() const {
    return roundHalfEven(m_height / 7.0);
}

WeekCell CalendarGrid::cellAt(double x, double y) const {
    const int w = roundHalfEven(m_width);
    const int h = roundHalfEven(m_height);
    if (w <= 0 || h <= 0) return {};
    // A point on the right edge gives column 8, which no day has, so dateInCell() finds nothing
    // there.
    const int column = roundHalfEven(7 * x) / w + 1;
    const int row = roundHalfEven(7 * y) / h - 1;
    return {row, column};
}

QPoint CalendarGrid::cellTopLeft(const WeekCell& cell) const {
    return {(cell.column - 1) * cellWidth(), (cell.row + 1) * cellHeight()};
}

QString calendarDateText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QPoint calendarPlacement(QPoint current, int top, int left, QSize window, QSize screen) {
    if (top == 0 && left == 0) {
        return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
    }
    QPoint place = current;
    if (top != 0) place.setY(top + window.height() > screen.height() ? top - window.height() : top);
    if (left != 0) place.setX(left + window.width() > screen.width() ? left - window.width() : left);
    return place;
}

} // namespace morvex
