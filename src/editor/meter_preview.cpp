#include "editor/meter_preview.h"

#include "lang/meter_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace morvex {
namespace {

namespace mt = texts::meter;
using meter::Box;
using meter::kBoxes;

const QColor kProblemBackground(255, 220, 215);
const QColor kNotTakenText(130, 130, 130);

QString separatorText(QChar c, Lang lang) {
    if (c == u'\t') return mt::separatorTab.in(lang);
    return QStringLiteral("«") + c + QStringLiteral("»");
}

} // namespace

MeterPreviewDialog::MeterPreviewDialog(Lang lang, const meter::Table& table, const meter::ColumnMap& map,
                                       const QString& fileName, QWidget* parent)
    : QDialog(parent), m_lang(lang), m_table(table), m_map(map) {
    setObjectName(QStringLiteral("meterPreview"));
    setWindowTitle(mt::previewTitle.in(lang));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(mt::previewIntro.in(lang)
                                 .arg(fileName, table.encoding, separatorText(table.separator, lang))
                                 .arg(table.headerLine));
    intro->setObjectName(QStringLiteral("meterFile"));
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);

    // The columns: the file's header, the box it goes to, its unit.
    auto* columnsHeading = new QLabel(mt::columnsHeading.in(lang));
    QFont bold = columnsHeading->font();
    bold.setBold(true);
    columnsHeading->setFont(bold);
    layout->addWidget(columnsHeading);
    auto* columns = new QTableWidget(int(table.columns.size()), 3);
    columns->setObjectName(QStringLiteral("meterColumns"));
    columns->setHorizontalHeaderLabels(
        {mt::columnOfFile.in(lang), mt::columnBox.in(lang), mt::columnUnit.in(lang)});
    columns->verticalHeader()->setVisible(true);
    columns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    columns->setSelectionMode(QAbstractItemView::NoSelection);
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const meter::Column& col = table.columns[c];
        columns->setItem(int(c), 0, new QTableWidgetItem(col.header));
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("meterColumnBox(%1)").arg(c + 1));
        box->addItem(mt::noBox.in(lang), int(Box::None));
        for (Box b : kBoxes)
            box->addItem(meter::boxTitle(b, lang), int(b));
        box->setCurrentIndex(box->findData(int(m_map[c])));
        connect(box, &QComboBox::currentIndexChanged, this, [this, c] { columnChosen(int(c)); });
        columns->setCellWidget(int(c), 1, box);
        m_boxes.push_back(box);
        columns->setItem(int(c), 2, new QTableWidgetItem(meter::unitName(col.unit, col.unitText)));
    }
    columns->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    columns->resizeColumnToContents(1);
    columns->setColumnWidth(1, std::max(columns->columnWidth(1), 150));
    const int columnsHeight =
        columns->horizontalHeader()->height() + 2 * columns->frameWidth() +
        std::min(int(table.columns.size()), 6) * columns->verticalHeader()->defaultSectionSize();
    columns->setFixedHeight(columnsHeight + 2);
    layout->addWidget(columns);

    // The rows.
    auto* rowsHeading = new QLabel(mt::rowsHeading.in(lang));
    rowsHeading->setFont(bold);
    layout->addWidget(rowsHeading);
    m_rows = new QTableWidget(0, RowColumns);
    m_rows->setObjectName(QStringLiteral("meterRows"));
    QStringList headers{mt::take.in(lang), mt::line.in(lang), mt::formRow.in(lang)};
    for (Box b : kBoxes)
        headers.append(meter::boxTitle(b, lang));
    headers << mt::problems.in(lang) << mt::inFile.in(lang);
    m_rows->setHorizontalHeaderLabels(headers);
    m_rows->verticalHeader()->setVisible(false);
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    m_rows->horizontalHeader()->setSectionResizeMode(Problems, QHeaderView::Stretch);
    connect(m_rows, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || item->column() != Take) return;
        rowToggled(item->row(), item->checkState() == Qt::Checked);
    });
    layout->addWidget(m_rows, 1);

    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("meterSummary"));
    layout->addWidget(m_summary);

    auto* buttons = new QDialogButtonBox;
    m_import = buttons->addButton(mt::importButton.in(lang), QDialogButtonBox::AcceptRole);
    m_import->setObjectName(QStringLiteral("meterImport"));
    m_import->setDefault(true);
    QPushButton* cancel = buttons->addButton(mt::cancelButton.in(lang), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("meterCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    replan();
    resize(1000, 560);
}

void MeterPreviewDialog::setColumnBox(int column, Box box) {
    QComboBox* combo = m_boxes.at(std::size_t(column - 1));
    combo->setCurrentIndex(combo->findData(int(box)));
}

void MeterPreviewDialog::columnChosen(int column) {
    const Box box = Box(m_boxes[std::size_t(column)]->currentData().toInt());
    // A box takes one column: the one it had before gives it up.
    for (std::size_t c = 0; c < m_map.size(); ++c) {
        if (int(c) == column || m_map[c] != box || box == Box::None) continue;
        m_map[c] = Box::None;
        const QSignalBlocker block(m_boxes[c]);
        m_boxes[c]->setCurrentIndex(m_boxes[c]->findData(int(Box::None)));
    }
    m_map[std::size_t(column)] = box;
    replan();
}

void MeterPreviewDialog::rowToggled(int fileRow, bool chosen) {
    if (!m_chosen) {
        std::vector<bool> flags;
        for (const meter::PlannedRow& r : m_plan.rows)
            flags.push_back(r.chosen);
        m_chosen = flags;
    }
    (*m_chosen)[std::size_t(fileRow)] = chosen;
    replan();
}

void MeterPreviewDialog::replan() {
    m_plan = meter::planRows(m_table, m_map, m_chosen);
    fillRows();
    QString summary;
    if (m_plan.tooManyChosen())
        summary = mt::chooseAtMostTen.in(m_lang).arg(m_plan.chosenCount());
    else if (m_plan.taken() == 0)
        summary = mt::nothingToTake.in(m_lang);
    else
        summary = mt::willTake.in(m_lang).arg(m_plan.taken());
    m_summary->setText(summary);
    m_import->setEnabled(m_plan.taken() > 0 && !m_plan.tooManyChosen());
}

void MeterPreviewDialog::fillRows() {
    m_filling = true;
    m_rows->setRowCount(int(m_plan.rows.size()));
    const bool mapped[5] = {
        std::find(m_map.begin(), m_map.end(), Box::Channel) != m_map.end(),
        std::find(m_map.begin(), m_map.end(), Box::Level) != m_map.end(),
        std::find(m_map.begin(), m_map.end(), Box::Cber) != m_map.end(),
        std::find(m_map.begin(), m_map.end(), Box::Mer) != m_map.end(),
        std::find(m_map.begin(), m_map.end(), Box::CarrierToNoise) != m_map.end(),
    };
    for (int i = 0; i < int(m_plan.rows.size()); ++i) {
        const meter::PlannedRow& r = m_plan.rows[std::size_t(i)];
        auto* take = new QTableWidgetItem;
        take->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        take->setCheckState(r.chosen ? Qt::Checked : Qt::Unchecked);
        m_rows->setItem(i, Take, take);
        m_rows->setItem(i, Line, new QTableWidgetItem(QString::number(r.line)));
        m_rows->setItem(i, FormRow,
                        new QTableWidgetItem(r.formRow > 0 ? QString::number(r.formRow) : QString()));
        QStringList problems;
        if (const QString p = meter::problemText(r, m_lang); !p.isEmpty()) problems.append(p);
        for (std::size_t b = 0; b < std::size(kBoxes); ++b) {
            const meter::PlannedValue& v = r.values[b];
            auto* item = new QTableWidgetItem(mapped[b] ? v.boxText() : QString());
            if (!v.usable()) {
                const QString p = meter::problemText(v, m_lang);
                item->setBackground(kProblemBackground);
                item->setToolTip(p);
                problems.append(meter::boxTitle(kBoxes[b], m_lang) + QStringLiteral(": ") + p);
            }
            m_rows->setItem(i, FirstBox + int(b), item);
        }
        m_rows->setItem(i, Problems, new QTableWidgetItem(problems.join(QStringLiteral("; "))));
        m_rows->item(i, Problems)->setToolTip(problems.join(u'\n'));
        m_rows->setItem(i, InFile, new QTableWidgetItem(r.cells.join(QStringLiteral(" | "))));
        if (r.formRow == 0)
            for (int c = Line; c < RowColumns; ++c)
                m_rows->item(i, c)->setForeground(kNotTakenText);
    }
    m_rows->resizeColumnsToContents();
    m_rows->horizontalHeader()->setSectionResizeMode(Problems, QHeaderView::Stretch);
    m_filling = false;
}

} // namespace morvex
