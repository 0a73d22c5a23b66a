#pragma once

// The incidents table as the desk shows it: whole rows selected (several with Shift and Ctrl),
// Ctrl+C copying the selected rows as tab-separated text under a line of column titles (the
// columns shown, in the order shown), and column widths that fit the window until the user
// sets his own.

#include <QTableView>

namespace morvex::desk {

class IncidentTableView final : public QTableView {
    Q_OBJECT
public:
    explicit IncidentTableView(QWidget* parent = nullptr);

    // The selected rows' ids, in the table's order.
    QList<qint64> selectedIds() const;
    // The selected rows as the clipboard gets them.
    QString selectionAsText() const;
    void copySelection();
    // Widths for the columns shown that fit the table's width: each column as wide as its title
    // and a typical value; what is left goes to the company. Done again when the table is
    // resized, until the user resizes a column himself.
    void fitColumns();
    bool userSetWidths() const { return m_userWidths; }
    void setUserSetWidths(bool set) { m_userWidths = set; }

signals:
    // The context menu was asked for, over a row or with the keyboard (the selection is set).
    void menuRequested(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool m_userWidths = false;
    bool m_fitting = false;
};

} // namespace morvex::desk
