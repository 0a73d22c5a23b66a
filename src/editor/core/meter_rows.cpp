#include "editor/core/meter_rows.h"

#include "editor/core/key_filter_table.h"
#include "lang/meter_texts.h"
#include "record/field_catalogue.h"

#include <algorithm>

namespace morvex::meter {
namespace {

namespace mt = texts::meter;

int boxIndex(Box box) {
    for (std::size_t i = 0; i < std::size(kBoxes); ++i)
        if (kBoxes[i] == box) return int(i);
    return -1;
}

} // namespace

const PlannedValue& PlannedRow::value(Box box) const {
    return values[std::size_t(std::max(0, boxIndex(box)))];
}

int Plan::taken() const {
    return int(std::count_if(rows.begin(), rows.end(), [](const PlannedRow& r) { return r.formRow > 0; }));
}

int Plan::chosenCount() const {
    return int(std::count_if(rows.begin(), rows.end(), [](const PlannedRow& r) { return r.chosen; }));
}

const char* controlOf(int row, Box box) {
    if (row < 1 || row > kFormRows) return "";
    const ChannelRowControls& c = kChannelRows[std::size_t(row - 1)];
    switch (box) {
    case Box::None:
        return "";
    case Box::Channel:
        return c.channel;
    case Box::Level:
        return c.level;
    case Box::Cber:
        return c.cber;
    case Box::Mer:
        return c.mer;
    case Box::CarrierToNoise:
        return c.cn;
    }
    return "";
}

PlannedValue fitValue(const CellValue& value, const QString& cell, int row, Box box) {
    PlannedValue p;
    p.box = box;
    p.cell = cell;
    p.typed = value.typed;
    p.problem = value.problem;
    p.detail = value.detail;
    if (p.problem != ValueProblem::None || p.typed.isEmpty()) return p;
    const char* control = controlOf(row, box);
    const KeyFilter filter = keyFilterOf(txtFieldsIndex(QString::fromLatin1(control)));
    for (QChar c : p.typed) {
        // As a key press would come: a character beyond Latin-1 is no key the filters know.
        const int code = c.unicode() < 256 ? int(c.unicode()) : -1;
        const int passed = code < 0 ? 0 : filterTypedCode(filter, code);
        if (passed != code) {
            p.fit = FitProblem::NotTypable;
            p.detail = QString(c);
            return p;
        }
    }
    const int field = fieldIndexOfControl(control);
    int most = field >= 0 ? kFields[std::size_t(field)].width : 0;
    if (field >= 0 && kFields[std::size_t(field)].typedLimit >= 0)
        most = std::min(most, kFields[std::size_t(field)].typedLimit);
    if (p.typed.size() > most) {
        p.fit = FitProblem::TooLong;
        p.detail = QString::number(most);
    }
    return p;
}

Plan planRows(const Table& table, const ColumnMap& map, const std::optional<std::vector<bool>>& chosen) {
    Plan plan;
    plan.map = map;
    int next = 1;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const Row& r = table.rows[i];
        PlannedRow p;
        p.line = r.line;
        p.cells = r.cells;
        p.extraCells = r.extraCells;
        // Where the row would go, for the checks that depend on it (the channel box of rows 7 to
        // 10 takes letters that those of rows 1 to 6 do not).
        const int at = std::min(next, kFormRows);
        for (std::size_t b = 0; b < std::size(kBoxes); ++b) {
            const Box box = kBoxes[b];
            const auto col = std::find(map.begin(), map.end(), box);
            if (col == map.end()) continue;
            const std::size_t c = std::size_t(col - map.begin());
            const QString cell = r.cells.value(qsizetype(c));
            const Column& column = table.columns[c];
            p.values[b] = fitValue(cellValue(cell, box, column.unit, column.unitText), cell, at, box);
            if (r.cut && cell.size() >= kMaxCellChars) {
                p.values[b].typed.clear();
                p.values[b].problem = ValueProblem::CellCut;
            }
        }
        const PlannedValue& channel = p.value(Box::Channel);
        const bool takeable = r.extraCells == 0 && channel.usable() && !channel.typed.isEmpty();
        if (r.extraCells > 0)
            p.problem = RowProblem::ExtraCells;
        else if (!takeable)
            p.problem = RowProblem::NoChannel;
        p.chosen = chosen ? (i < chosen->size() && (*chosen)[i]) : (takeable && next <= kFormRows);
        if (!p.chosen) {
            if (p.problem == RowProblem::None)
                p.problem = chosen ? RowProblem::NotChosen : RowProblem::BeyondTen;
        } else if (takeable) {
            if (next <= kFormRows) {
                p.formRow = next++;
            } else {
                p.problem = RowProblem::BeyondTen;
            }
        }
        plan.rows.push_back(std::move(p));
    }
    return plan;
}

QString unitName(Unit unit, const QString& written) {
    switch (unit) {
    case Unit::Unstated:
        return {};
    case Unit::DbMicroVolt:
        return QStringLiteral("dBµV");
    case Unit::DbMilliVolt:
        return QStringLiteral("dBmV");
    case Unit::DbMilliWatt:
        return QStringLiteral("dBm");
    case Unit::Db:
        return QStringLiteral("dB");
    case Unit::Other:
        return written;
    }
    return written;
}

QString boxTitle(Box box, Lang lang) {
    switch (box) {
    case Box::None:
        return mt::noBox.in(lang);
    case Box::Channel:
        return mt::boxChannel.in(lang);
    case Box::Level:
        return mt::boxLevel.in(lang);
    case Box::Cber:
        return mt::boxCber.in(lang);
    case Box::Mer:
        return mt::boxMer.in(lang);
    case Box::CarrierToNoise:
        return mt::boxCn.in(lang);
    }
    return {};
}

QString englishProblem(const PlannedValue& v) {
    switch (v.problem) {
    case ValueProblem::None:
        break;
    case ValueProblem::Unreadable:
        return QStringLiteral("\"%1\" is not a number").arg(v.detail);
    case ValueProblem::UnitNeedsImpedance:
        return QStringLiteral(
            "dBm is a power: its dBµV depend on the impedance, which the file does not give");
    case ValueProblem::UnitNotConvertible:
        return QStringLiteral("the unit \"%1\" cannot be turned into the box's").arg(v.detail);
    case ValueProblem::CellCut:
        return QStringLiteral("the cell is too long");
    }
    switch (v.fit) {
    case FitProblem::None:
        return {};
    case FitProblem::NotTypable:
        return QStringLiteral("\"%1\": the box does not take the character \"%2\"").arg(v.typed, v.detail);
    case FitProblem::TooLong:
        return QStringLiteral("\"%1\" does not fit: the box takes %2 characters").arg(v.typed, v.detail);
    }
    return {};
}

QString problemText(const PlannedValue& v, Lang lang) {
    switch (v.problem) {
    case ValueProblem::None:
        break;
    case ValueProblem::Unreadable:
        return mt::valueUnreadable.in(lang).arg(v.detail);
    case ValueProblem::UnitNeedsImpedance:
        return mt::valueNeedsImpedance.in(lang);
    case ValueProblem::UnitNotConvertible:
        return mt::valueUnitNotConvertible.in(lang).arg(v.detail, boxTitle(v.box, lang));
    case ValueProblem::CellCut:
        return mt::valueCellCut.in(lang);
    }
    switch (v.fit) {
    case FitProblem::None:
        return {};
    case FitProblem::NotTypable:
        return mt::valueNotTypable.in(lang).arg(v.detail, v.typed);
    case FitProblem::TooLong:
        return mt::valueTooLong.in(lang).arg(v.typed, v.detail);
    }
    return {};
}

QString englishProblem(const PlannedRow& r) {
    switch (r.problem) {
    case RowProblem::None:
        return {};
    case RowProblem::NoChannel:
        return QStringLiteral("no channel that can be used: not taken");
    case RowProblem::ExtraCells:
        return QStringLiteral("%1 cells more than the header (decimal commas without quotes?): not taken")
            .arg(r.extraCells);
    case RowProblem::BeyondTen:
        return QStringLiteral("after ten rows: not taken");
    case RowProblem::NotChosen:
        return QStringLiteral("not chosen");
    }
    return {};
}

QString problemText(const PlannedRow& r, Lang lang) {
    switch (r.problem) {
    case RowProblem::None:
        return {};
    case RowProblem::NoChannel:
        return mt::rowNoChannel.in(lang);
    case RowProblem::ExtraCells:
        return mt::rowExtraCells.in(lang).arg(r.extraCells);
    case RowProblem::BeyondTen:
        return mt::rowBeyondTen.in(lang);
    case RowProblem::NotChosen:
        return mt::rowNotChosen.in(lang);
    }
    return {};
}

} // namespace morvex::meter
