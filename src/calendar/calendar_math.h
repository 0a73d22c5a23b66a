#pragma once

// Month arithmetic of the date picker. The grid drawing and the hit-testing of a press both go
// through CalendarGrid and weekCell()/dateInCell(), so what is drawn in a cell is what a press
// on that cell chooses. Places and sizes are twips, origin at the grid box's top left.

#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>

namespace morvex {

// Nearest integer, halves to even.
int roundHalfEven(double value);

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1..12.
int DaysInMonth(int month, int year);

// 1 for Sunday to 7 for Saturday.
int weekdayColumn(const QDate& date);

// Where a day stands in its month's grid: week row 0 to 5 (the row of day 1 is 0; a new row
// starts on every Sunday after day 1) and weekday column 1 (Sunday) to 7 (Saturday).
struct WeekCell {
    int row = -1;
    int column = 0;
    friend bool operator==(const WeekCell&, const WeekCell&) = default;
};

WeekCell weekCell(const QDate& date);
// The day of the month shown at a cell, or a null date when the cell is empty.
QDate dateInCell(int year, int month, const WeekCell& cell);

// The seven-by-seven grid of a box of width W and height H: a header row of weekday names,
// then six week rows.
class CalendarGrid {
public:
    CalendarGrid(int width, int height) : m_width(width), m_height(height) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    // A seventh of the box, halves to even.
    int cellWidth() const;
    int cellHeight() const;

    // The cell under a point: column (7x div W) + 1, week row (7y div H) - 1, after rounding
    // 7x, 7y, W and H. Row -1 is the header row.
    WeekCell cellAt(double x, double y) const;

    // Top left of a week row's cell as drawn (the header is screen row 0, week row 0 is screen
    // row 1).
    QPoint cellTopLeft(const WeekCell& cell) const;

private:
    int m_width;
    int m_height;
};

// "DD/MM/YYYY".
QString calendarDateText(const QDate& date);

// Where a window of the given outer size goes for an anchor point (top, left) on a screen of
// the given size, everything in twips. current is the window's place before, kept on an axis
// whose anchor is 0. Both 0: centred on the screen. Otherwise the top edge goes to top, or the
// bottom edge when the window would pass the screen's bottom; likewise the left edge.
QPoint calendarPlacement(QPoint current, int top, int left, QSize window, QSize screen);

} // namespace morvex
