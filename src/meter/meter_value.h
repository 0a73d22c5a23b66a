#pragma once

// One cell of a meter's log as the text a box would get: the number as the installer types it
// (a decimal point, "E" for the exponent, "<" or ">" for the meter's floor or ceiling), in the
// box's unit. A unit is converted only where the conversion is exact (dBmV + 60 = dBµV); any
// other is refused with its name, and nothing is guessed from a cell that is not a number.

#include "meter/meter_file.h"

#include <QString>

namespace morvex::meter {

enum class ValueProblem {
    None,
    Unreadable,         // not a number (detail: the cell)
    UnitNeedsImpedance, // dBm: a power, whose dBµV depend on the input's impedance
    UnitNotConvertible, // another unit than the box's (detail: the unit)
    CellCut,            // the file's cell was longer than the reader keeps
};

struct CellValue {
    QString typed; // empty when the cell is empty or cannot be used
    ValueProblem problem = ValueProblem::None;
    QString detail;
};

// columnUnit: the unit the column's header states, as written in columnUnitText (a unit in the
// cell itself counts first).
CellValue cellValue(const QString& cell, Box box, Unit columnUnit, const QString& columnUnitText = {});

// The unit a text names ("dBµV", "dbuv", "dBmV", "dBm", "dB"), Other for any other text,
// Unstated for an empty one.
Unit unitOf(QStringView text);

} // namespace morvex::meter
