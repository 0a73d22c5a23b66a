#pragma once

// The preview of a meter's log before anything of the form changes: the file's columns and the
// box each goes to (changeable), the file's rows with each value as it will be typed into the
// row, which row of the form it goes to, and what cannot be used and why. More than ten rows:
// the user picks which. Modal; the plan is read once it is accepted.

#include "editor/core/meter_rows.h"
#include "lang/lang.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace morvex {

class MeterPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // The table's columns of the rows list: take, line, form row, the five boxes, problems, file.
    enum RowColumn { Take, Line, FormRow, FirstBox, Problems = FirstBox + 5, InFile, RowColumns };

    MeterPreviewDialog(Lang lang, const meter::Table& table, const meter::ColumnMap& map,
                       const QString& fileName, QWidget* parent = nullptr);

    const meter::Plan& plan() const { return m_plan; }
    const meter::ColumnMap& map() const { return m_map; }

    // For the tests, as a user reaches them: the column map's combo boxes ("meterColumnBox(N)",
    // N from 1), the rows table ("meterRows"), the summary ("meterSummary"), the import button
    // ("meterImport").
    void setColumnBox(int column, meter::Box box);

private:
    void replan();
    void fillRows();
    void columnChosen(int column);
    void rowToggled(int fileRow, bool chosen);

    Lang m_lang;
    const meter::Table& m_table;
    meter::ColumnMap m_map;
    std::optional<std::vector<bool>> m_chosen; // once the user has picked rows
    meter::Plan m_plan;
    std::vector<QComboBox*> m_boxes;
    QTableWidget* m_rows = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_import = nullptr;
    bool m_filling = false;
};

} // namespace morvex
