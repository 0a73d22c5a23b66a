#pragma once

// What the group does with the incidents of the desk's table, from the "Incidencias" menu, the
// table's context menu and their shortcuts: open one, change the status of the selected ones
// (one transaction, one history row each), assign them, set their priority, comment on them,
// copy them, give the filtered list out as CSV or PDF, print one incident's report, and answer
// its installer by mail.

#include "lang/lang.h"
#include "platform/services.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>

class QAction;
class QMenu;
class QPoint;

namespace morvex::desk {

class DeskPrompts;
class DeskWindow;

class WorkActions final : public QObject {
    Q_OBJECT
public:
    WorkActions(DeskWindow& window, Lang lang, const Services& services, DeskPrompts& prompts);

    // The "Incidencias" menu, for the menu bar; the context menu holds the same actions.
    QMenu* menu() const { return m_menu; }
    void showContextMenu(const QPoint& globalPos);

    // Each returns false after saying why (or when there was nothing to do or it was cancelled).
    bool changeStatus(const QString& statusWord);
    bool assign();
    bool setPriority(const QString& priorityWord);
    bool comment();
    bool exportCsv();
    bool exportPdf();
    bool printReport();
    bool replyToInstaller();

    // The mailto: address of a reply: the installer's one address, the subject naming the
    // incident; empty when the text is not exactly one plain address (blanks, line breaks, "?",
    // "&" or a second address refuse it).
    static QString replyAddress(const QString& installerMail, const QString& subject);

    QAction* action(const char* name) const;

private:
    QAction* add(QMenu* menu, const char* name, const BiText& text, const QKeySequence& keys = {});
    QList<qint64> chosen() const; // the selected rows' ids, or the shown incident's
    void updateEnabled();
    void failed(const QString& reason);
    void done(const QString& message);

    DeskWindow& m_window;
    Lang m_lang;
    Services m_services;
    DeskPrompts& m_prompts;
    QMenu* m_menu;
    QHash<QString, QAction*> m_actions;
};

} // namespace morvex::desk
