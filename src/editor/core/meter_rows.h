#pragma once

// What a meter's log puts into the ten channel rows of the form: the rows in the file's order,
// each value as the installer would type it, passed through the same key filter, typed limit and
// record width as typing; whatever does not fit is named, never cut. Core code: the editor's
// preview and `morvex-tool rows import` show the same plan.

#include "lang/lang.h"
#include "meter/meter_file.h"
#include "meter/meter_value.h"

#include <array>
#include <optional>
#include <vector>

namespace morvex::meter {

inline constexpr int kFormRows = 10;

enum class FitProblem {
    None,
    NotTypable, // a character the box's key filter refuses (detail: the character)
    TooLong,    // more characters than the box takes (detail: how many it takes)
};

struct PlannedValue {
    Box box = Box::None;
    QString cell;  // the file's cell
    QString typed; // what the box gets: empty when the cell is empty or cannot be used
    ValueProblem problem = ValueProblem::None;
    FitProblem fit = FitProblem::None;
    QString detail;
    bool usable() const { return problem == ValueProblem::None && fit == FitProblem::None; }
    // What the box gets: the typed text when it can be used, nothing otherwise.
    QString boxText() const { return usable() ? typed : QString(); }
};

enum class RowProblem {
    None,
    NoChannel,  // no channel, or one that cannot be used: the row is not taken
    ExtraCells, // more cells than the header: the columns cannot be trusted (detail: how many)
    BeyondTen,  // chosen after ten others
    NotChosen,  // left out by the user
};

struct PlannedRow {
    int line = 0;
    QStringList cells;
    std::array<PlannedValue, 5> values; // in kBoxes order: channel, level, CBER, MER, C/N
    bool chosen = false;
    int formRow = 0; // 1 to 10 where it goes, 0 when it is not taken
    RowProblem problem = RowProblem::None;
    int extraCells = 0;
    const PlannedValue& value(Box box) const;
};

struct Plan {
    ColumnMap map;
    std::vector<PlannedRow> rows;
    int taken() const; // rows that go into the form
    int chosenCount() const;
    bool tooManyChosen() const { return chosenCount() > kFormRows; }
};

// chosen: one flag per file row; none given: the first ten rows that can be taken.
Plan planRows(const Table& table, const ColumnMap& map, const std::optional<std::vector<bool>>& chosen = {});

// The control behind a box of form row `row` (1 to 10).
const char* controlOf(int row, Box box);

// What the boxes of a row would hold: the key filter, typed limit and record width of the
// control in that row.
PlannedValue fitValue(const CellValue& value, const QString& cell, int row, Box box);

// Wording, in English (the tool) or in a window's language.
QString englishProblem(const PlannedValue& value);
QString englishProblem(const PlannedRow& row);
QString problemText(const PlannedValue& value, Lang lang);
QString problemText(const PlannedRow& row, Lang lang);
QString boxTitle(Box box, Lang lang); // "Canal", "Nivel (dBµV)", ...
QString unitName(Unit unit, const QString& written);

} // namespace morvex::meter
