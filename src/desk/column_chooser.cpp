#include "desk/column_chooser.h"

#include "desk/incident_table_model.h"
#include "lang/desk_texts.h"
#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace morvex::desk {

namespace t = texts::desk;
using Model = IncidentTableModel;

namespace {

constexpr const char* kKeys[] = {"id",       "fecha",     "empresa",  "provincia", "localidad",
                                 "senal",    "canales",   "peormer",  "estado",    "bajonorma",
                                 "asignada", "prioridad", "duplicada"};
static_assert(std::size(kKeys) == Model::ColumnCount);

} // namespace

QString ColumnChooser::columnKey(int column) {
    return column >= 0 && column < Model::ColumnCount ? QString::fromLatin1(kKeys[column]) : QString();
}

ColumnChooser::ColumnChooser(Lang lang, QTableView* table, SettingsStore& settings, QObject* parent)
    : QObject(parent), m_table(table), m_settings(settings),
      m_menu(new QMenu(t::menuColumns.in(lang), table)) {
    m_menu->setObjectName(QStringLiteral("deskColumnsMenu"));
    const QStringList hidden =
        readSetting(settings, setting::DeskHiddenColumns).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int c = Model::Id + 1; c < Model::ColumnCount; ++c)
        if (hidden.contains(columnKey(c))) m_hidden.insert(c);
    const QAbstractItemModel* model = table->model();
    for (int c = Model::Id + 1; c < Model::ColumnCount; ++c) {
        QAction* check = m_menu->addAction(model->headerData(c, Qt::Horizontal).toString());
        check->setCheckable(true);
        check->setChecked(!m_hidden.contains(c));
        check->setData(c);
        connect(check, &QAction::toggled, this, [this, c](bool on) { setShown(c, on); });
    }
    QHeaderView* header = table->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& at) { m_menu->popup(header->mapToGlobal(at)); });
    apply();
}

bool ColumnChooser::isShown(int column) const {
    return column != Model::Id && !m_hidden.contains(column);
}

void ColumnChooser::setShown(int column, bool shown) {
    if (column <= Model::Id || column >= Model::ColumnCount) return;
    // The last column shown stays.
    if (!shown && !m_hidden.contains(column) && m_hidden.size() == Model::ColumnCount - 2) {
        for (QAction* a : m_menu->actions())
            if (a->data().toInt() == column) {
                const QSignalBlocker block(a);
                a->setChecked(true);
            }
        return;
    }
    if (shown == !m_hidden.contains(column)) return;
    if (shown)
        m_hidden.remove(column);
    else
        m_hidden.insert(column);
    for (QAction* a : m_menu->actions())
        if (a->data().toInt() == column && a->isChecked() != shown) {
            const QSignalBlocker block(a);
            a->setChecked(shown);
        }
    apply();
    save();
    emit changed();
}

void ColumnChooser::apply() {
    m_table->setColumnHidden(Model::Id, true);
    for (int c = Model::Id + 1; c < Model::ColumnCount; ++c)
        m_table->setColumnHidden(c, m_hidden.contains(c));
}

void ColumnChooser::save() {
    QStringList keys;
    for (int c = Model::Id + 1; c < Model::ColumnCount; ++c)
        if (m_hidden.contains(c)) keys.append(columnKey(c));
    // An empty list is a choice too: "-" keeps it apart from the never-chosen default.
    writeSetting(m_settings, setting::DeskHiddenColumns,
                 keys.isEmpty() ? QStringLiteral("-") : keys.join(QLatin1Char(',')));
}

} // namespace morvex::desk
