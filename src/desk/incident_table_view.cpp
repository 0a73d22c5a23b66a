#include "desk/incident_table_view.h"

#include "desk/incident_table_model.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace morvex::desk {

namespace {

// A typical value of each column, for its width: long enough for most, not for the longest.
QString typicalValue(int column) {
    switch (column) {
    case IncidentTableModel::Date:
        return QStringLiteral("00/00/0000");
    case IncidentTableModel::Company:
        return QStringLiteral("Instalaciones Telecom Pérez");
    case IncidentTableModel::Province:
        return QStringLiteral("Illes Balears");
    case IncidentTableModel::Town:
        return QStringLiteral("Sant Feliu de Guíxols");
    case IncidentTableModel::Signal:
        return QStringLiteral("Digital (TDT)");
    case IncidentTableModel::Channels:
        return QStringLiteral("10");
    case IncidentTableModel::WorstMer:
        return QStringLiteral("00.0");
    case IncidentTableModel::Status:
        return QStringLiteral("En curso");
    default:
        return QStringLiteral("Sí");
    }
}

// Columns that give up width first when the table is narrow, and how far.
int narrowest(int column, int wanted) {
    switch (column) {
    case IncidentTableModel::Company:
        return std::min(wanted, 130);
    case IncidentTableModel::Town:
    case IncidentTableModel::Province:
        return std::min(wanted, 80);
    default:
        return wanted;
    }
}

QString cellText(const QAbstractItemModel* model, int row, int column) {
    QString text = model->index(row, column).data(Qt::DisplayRole).toString();
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    return text;
}

} // namespace

IncidentTableView::IncidentTableView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting && isVisible() && QApplication::mouseButtons() != Qt::NoButton) m_userWidths = true;
    });
}

QList<qint64> IncidentTableView::selectedIds() const {
    const auto* incidents = qobject_cast<const IncidentTableModel*>(model());
    QList<qint64> ids;
    if (!incidents || !selectionModel()) return ids;
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        ids.append(incidents->idAt(row));
    return ids;
}

QString IncidentTableView::selectionAsText() const {
    if (!model() || !selectionModel()) return {};
    QList<int> columns;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical)) columns.append(logical);
    }
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty()) return {};
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    QStringList titles;
    for (int c : columns)
        titles.append(model()->headerData(c, Qt::Horizontal).toString());
    lines.append(titles.join(QLatin1Char('\t')));
    for (int r : rows) {
        QStringList cells;
        for (int c : columns)
            cells.append(cellText(model(), r, c));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void IncidentTableView::copySelection() {
    const QString text = selectionAsText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void IncidentTableView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void IncidentTableView::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex at = indexAt(event->pos());
        if (!at.isValid()) return;
        if (!selectionModel()->isRowSelected(at.row(), {})) {
            selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
        }
        emit menuRequested(event->globalPos());
        return;
    }
    // From the keyboard: beside the current row.
    const QModelIndex current = currentIndex();
    const QRect cell = current.isValid() ? visualRect(current) : QRect();
    emit menuRequested(viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(8, 8)));
}

void IncidentTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (!m_userWidths) fitColumns();
}

void IncidentTableView::fitColumns() {
    if (!model()) return;
    QHeaderView* header = horizontalHeader();
    const QFontMetrics cells = fontMetrics();
    QFont bold = header->font();
    const QFontMetrics titles(bold);
    QList<int> shown;
    QHash<int, int> wanted;
    int total = 0;
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        shown.append(c);
        // The title with room for the sort arrow; the value with the cell's margins.
        const int title = titles.horizontalAdvance(model()->headerData(c, Qt::Horizontal).toString()) + 20;
        const int value = cells.horizontalAdvance(typicalValue(c)) + 12;
        wanted[c] = std::max(title, value);
        total += wanted[c];
    }
    const int room = viewport()->width() - 2;
    if (total > room) {
        // Company, town and province give up width, in that order, down to their least.
        for (int c : {int(IncidentTableModel::Company), int(IncidentTableModel::Town),
                      int(IncidentTableModel::Province)}) {
            if (!wanted.contains(c) || total <= room) continue;
            const int least = narrowest(c, wanted[c]);
            const int give = std::min(wanted[c] - least, total - room);
            wanted[c] -= give;
            total -= give;
        }
    } else if (wanted.contains(IncidentTableModel::Company)) {
        wanted[IncidentTableModel::Company] += room - total;
    }
    m_fitting = true;
    for (int c : shown)
        header->resizeSection(c, wanted[c]);
    m_fitting = false;
}

} // namespace morvex::desk
