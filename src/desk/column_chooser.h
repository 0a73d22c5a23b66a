#pragma once

// Which columns of the incidents table are shown: a menu of the columns with a check each (the
// table's header gives it on a right click, the View menu as a submenu), remembered in the
// settings by the columns' stored names, so that a new column in a later version does not
// scramble the choice.

#include "lang/lang.h"

#include <QObject>
#include <QSet>

class QMenu;
class QTableView;

namespace morvex {
class SettingsStore;
}

namespace morvex::desk {

class ColumnChooser final : public QObject {
    Q_OBJECT
public:
    ColumnChooser(Lang lang, QTableView* table, SettingsStore& settings, QObject* parent = nullptr);

    // The menu of checks; it stays with the chooser.
    QMenu* menu() const { return m_menu; }
    // Shows or hides a column, and remembers it.
    void setShown(int column, bool shown);
    bool isShown(int column) const;
    // Hides again what the settings hide (a new query may give the header its sections anew).
    void apply();

    // The name a column is remembered by.
    static QString columnKey(int column);

signals:
    void changed();

private:
    void save();

    QTableView* m_table;
    SettingsStore& m_settings;
    QMenu* m_menu;
    QSet<int> m_hidden;
};

} // namespace morvex::desk
