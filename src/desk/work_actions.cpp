#include "desk/work_actions.h"

#include "desk/desk_prompts.h"
#include "desk/desk_window.h"
#include "desk/desk_words.h"
#include "desk/detail_pane.h"
#include "desk/incident_table_model.h"
#include "desk/list_export.h"
#include "export/export_rows.h"
#include "lang/desk_texts.h"
#include "lang/file_reasons.h"
#include "lang/report_texts.h"
#include "report/report_printing.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QUrl>

namespace morvex::desk {

namespace t = texts::desk;
namespace rt = texts::report;
using exporting::IncidentStatus;
using exporting::Priority;

namespace {

QString plain(const BiText& text, Lang lang) {
    return text.in(lang).remove(QLatin1Char('&')).remove(QStringLiteral("…"));
}

ListOrder tableOrder(const IncidentTableModel& model) {
    ListOrder order;
    order.clause = model.orderClause(&order.binds);
    return order;
}

} // namespace

QString WorkActions::replyAddress(const QString& installerMail, const QString& subject) {
    // One plain address: letters, digits and . _ + - before the @, a dotted domain after it.
    static const QRegularExpression one(
        QStringLiteral("^[\\p{L}\\p{N}._+-]+@[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?(?:\\.[\\p{L}"
                       "\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?)+$"));
    const QString address = installerMail.trimmed();
    if (!one.match(address).hasMatch() || address.startsWith(QLatin1Char('.')) ||
        address.contains(QStringLiteral("..")))
        return {};
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+")) +
           QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
}

WorkActions::WorkActions(DeskWindow& window, Lang lang, const Services& services, DeskPrompts& prompts)
    : QObject(&window), m_window(window), m_lang(lang), m_services(services), m_prompts(prompts),
      m_menu(new QMenu(t::menuIncidents.in(lang), &window)) {
    m_menu->setObjectName(QStringLiteral("deskIncidentsMenu"));
    add(m_menu, "open", t::actionOpenIncident);
    QMenu* status = m_menu->addMenu(t::actionChangeStatus.in(lang));
    status->setObjectName(QStringLiteral("deskStatusMenu"));
    for (IncidentStatus s : {IncidentStatus::New, IncidentStatus::InProgress, IncidentStatus::Closed}) {
        const QString word = exporting::statusWord(s);
        QAction* a = status->addAction(statusText(lang, word));
        a->setObjectName(QStringLiteral("deskStatus_") +
                         QString(word).replace(QLatin1Char(' '), QLatin1Char('_')));
        connect(a, &QAction::triggered, this, [this, word] { changeStatus(word); });
    }
    add(m_menu, "assign", t::actionAssign, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    QMenu* priority = m_menu->addMenu(t::actionPriority.in(lang));
    priority->setObjectName(QStringLiteral("deskPriorityMenu"));
    for (Priority p : {Priority::Urgent, Priority::High, Priority::Normal, Priority::Low}) {
        const QString word = exporting::priorityWord(p);
        QAction* a = priority->addAction(priorityText(lang, word));
        a->setObjectName(QStringLiteral("deskPriority_") + word);
        connect(a, &QAction::triggered, this, [this, word] { setPriority(word); });
    }
    add(m_menu, "comment", t::actionComment, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    m_menu->addSeparator();
    add(m_menu, "copy", t::actionCopy, QKeySequence::Copy);
    add(m_menu, "exportCsv", t::actionExportCsv, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    add(m_menu, "exportPdf", t::actionExportPdf, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    m_menu->addSeparator();
    add(m_menu, "print", t::actionPrint, QKeySequence::Print);
    add(m_menu, "reply", t::actionReply, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));

    connect(action("open"), &QAction::triggered, this, [this] {
        const QList<qint64> ids = chosen();
        if (ids.isEmpty()) return;
        m_window.openIncident(ids.first());
        m_window.detail()->tabs()->setFocus();
    });
    connect(action("assign"), &QAction::triggered, this, &WorkActions::assign);
    connect(action("comment"), &QAction::triggered, this, &WorkActions::comment);
    // The table copies itself; the line boxes keep their own Ctrl+C.
    action("copy")->setShortcutContext(Qt::WidgetShortcut);
    m_window.table()->addAction(action("copy"));
    connect(action("copy"), &QAction::triggered, this, [this] { m_window.table()->copySelection(); });
    connect(action("exportCsv"), &QAction::triggered, this, &WorkActions::exportCsv);
    connect(action("exportPdf"), &QAction::triggered, this, &WorkActions::exportPdf);
    connect(action("print"), &QAction::triggered, this, &WorkActions::printReport);
    connect(action("reply"), &QAction::triggered, this, &WorkActions::replyToInstaller);
    connect(m_menu, &QMenu::aboutToShow, this, &WorkActions::updateEnabled);
    connect(m_window.table(), &IncidentTableView::menuRequested, this, &WorkActions::showContextMenu);
}

QAction* WorkActions::add(QMenu* menu, const char* name, const BiText& text, const QKeySequence& keys) {
    QAction* a = menu->addAction(text.in(m_lang));
    a->setObjectName(QStringLiteral("desk_") + QLatin1String(name));
    if (!keys.isEmpty()) a->setShortcut(keys);
    m_actions.insert(QLatin1String(name), a);
    return a;
}

QAction* WorkActions::action(const char* name) const {
    return m_actions.value(QLatin1String(name));
}

void WorkActions::showContextMenu(const QPoint& globalPos) {
    updateEnabled();
    m_menu->popup(globalPos);
}

void WorkActions::updateEnabled() {
    const bool open = m_window.store().isOpen();
    const bool some = !chosen().isEmpty();
    for (QAction* a : m_menu->actions())
        a->setEnabled(open && (some || a->objectName().startsWith(QLatin1String("desk_export"))));
}

QList<qint64> WorkActions::chosen() const {
    QList<qint64> ids = m_window.table()->selectedIds();
    if (ids.isEmpty())
        if (const auto shown = m_window.detail()->incidentShown()) ids.append(*shown);
    return ids;
}

void WorkActions::failed(const QString& reason) {
    m_services.dialogs->message(storeProblem(m_lang, reason), MsgIcon::Critical, MsgButtons::Ok,
                                t::windowTitle.in(m_lang));
}

void WorkActions::done(const QString& message) {
    m_window.statusBar()->showMessage(message, 8000);
}

// After a change: the table asks again, and the shown incident is read again.
static void refreshAfterChange(DeskWindow& window, const QList<qint64>& ids) {
    const auto shown = window.detail()->incidentShown();
    window.applyFilter();
    if (shown && window.detail()->incidentShown() == shown) window.openIncident(*shown);
    // The rows worked on stay selected where they still are.
    QItemSelection keep;
    for (qint64 id : ids) {
        const int row = window.model()->rowOf(id);
        if (row >= 0)
            keep.select(window.model()->index(row, 0),
                        window.model()->index(row, window.model()->columnCount() - 1));
    }
    if (!keep.isEmpty()) window.table()->selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect);
}

bool WorkActions::changeStatus(const QString& statusWord) {
    const auto status = exporting::statusFromWord(statusWord);
    const QList<qint64> ids = chosen();
    if (!status || ids.isEmpty() || !m_window.store().isOpen())
        return done(t::nothingSelected.in(m_lang)), false;
    const QString shown = statusText(m_lang, statusWord);
    const auto note = m_prompts.statusNote(&m_window, int(ids.size()), shown);
    if (!note) return false;
    QString error;
    const QString when = m_services.clock->now().toUTC().toString(Qt::ISODate);
    if (!m_window.store().setStatus(ids, *status, *note, when, &error)) return failed(error), false;
    refreshAfterChange(m_window, ids);
    done(t::bulkStatusSaved.in(m_lang).arg(ids.size()).arg(shown));
    return true;
}

bool WorkActions::assign() {
    const QList<qint64> ids = chosen();
    if (ids.isEmpty() || !m_window.store().isOpen()) return done(t::nothingSelected.in(m_lang)), false;
    QString error;
    const auto names = m_window.store().assignableNames(&error);
    if (!names) return failed(error), false;
    const auto who = m_prompts.assignee(&m_window, int(ids.size()), *names);
    if (!who) return false;
    if (!m_window.store().assign(ids, *who, &error)) return failed(error), false;
    refreshAfterChange(m_window, ids);
    done(t::assignSaved.in(m_lang).arg(ids.size()).arg(who->isEmpty() ? t::unassigned.in(m_lang) : *who));
    m_window.reloadAssignees();
    return true;
}

bool WorkActions::setPriority(const QString& priorityWord) {
    const auto priority = exporting::priorityFromWord(priorityWord);
    const QList<qint64> ids = chosen();
    if (!priority || ids.isEmpty() || !m_window.store().isOpen())
        return done(t::nothingSelected.in(m_lang)), false;
    QString error;
    if (!m_window.store().setPriority(ids, *priority, &error)) return failed(error), false;
    refreshAfterChange(m_window, ids);
    done(t::prioritySaved.in(m_lang).arg(ids.size()).arg(priorityText(m_lang, priorityWord).toLower()));
    return true;
}

bool WorkActions::comment() {
    const QList<qint64> ids = chosen();
    if (ids.isEmpty() || !m_window.store().isOpen()) return done(t::nothingSelected.in(m_lang)), false;
    const auto text = m_prompts.comment(&m_window, int(ids.size()));
    if (!text || text->trimmed().isEmpty()) return false;
    QString error;
    const QString when = m_services.clock->now().toUTC().toString(Qt::ISODate);
    if (!m_window.store().addComment(ids, *text, when, &error)) return failed(error), false;
    refreshAfterChange(m_window, ids);
    done(t::commentSaved.in(m_lang));
    return true;
}

bool WorkActions::exportCsv() {
    if (!m_window.store().isOpen()) return done(t::noDatabase.in(m_lang)), false;
    QString path = m_prompts.exportFile(
        &m_window, plain(t::actionExportCsv, m_lang), t::csvFilter.in(m_lang),
        QDir(m_services.folders->homeFolder()).filePath(QStringLiteral("incidencias.csv")));
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    int count = 0;
    QString error;
    const IncidentTableModel& model = *m_window.model();
    if (!writeListCsv(m_window.store(), model.filter(), m_window.limits(), tableOrder(model), path, &count,
                      &error)) {
        m_services.dialogs->message(
            t::exportFailed.in(m_lang).arg(QDir::toNativeSeparators(path), texts::reasonIn(error, m_lang)),
            MsgIcon::Critical, MsgButtons::Ok, t::windowTitle.in(m_lang));
        return false;
    }
    done(t::exportDone.in(m_lang).arg(count).arg(QDir::toNativeSeparators(path)));
    return true;
}

bool WorkActions::exportPdf() {
    if (!m_window.store().isOpen()) return done(t::noDatabase.in(m_lang)), false;
    QString path = m_prompts.exportFile(
        &m_window, plain(t::actionExportPdf, m_lang), t::pdfFilter.in(m_lang),
        QDir(m_services.folders->homeFolder()).filePath(QStringLiteral("incidencias.pdf")));
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    int count = 0;
    QString error;
    const IncidentTableModel& model = *m_window.model();
    if (!writeListPdf(m_lang, m_window.store(), model.filter(), m_window.limits(), tableOrder(model),
                      m_services.clock->now(), path, &count, &error)) {
        m_services.dialogs->message(
            t::exportFailed.in(m_lang).arg(QDir::toNativeSeparators(path), texts::reasonIn(error, m_lang)),
            MsgIcon::Critical, MsgButtons::Ok, t::windowTitle.in(m_lang));
        return false;
    }
    done(t::exportDone.in(m_lang).arg(count).arg(QDir::toNativeSeparators(path)));
    return true;
}

bool WorkActions::printReport() {
    const QList<qint64> ids = chosen();
    if (ids.isEmpty() || !m_window.store().isOpen()) return done(t::nothingSelected.in(m_lang)), false;
    const qint64 id = m_window.detail()->incidentShown().value_or(ids.first());
    QString error;
    const auto incident = m_window.store().incident(id, &error);
    if (!incident) return failed(error), false;
    const QString report =
        reportOfStored(m_lang, incident->values, *m_services.settings, m_services.clock->now());
    Printers& printers = *m_services.printers;
    for (const QString& line : printedReportLines(report))
        printers.printLine(line);
    const PrintResult printed = printers.endDocument();
    if (!printed.printed()) {
        m_services.dialogs->message(
            rt::printFailed.in(m_lang).arg(printers.current(), rt::printProblem(printed, m_lang)),
            MsgIcon::Critical, MsgButtons::Ok, rt::printFailedTitle.in(m_lang));
        return false;
    }
    if (printed.printerStopped) {
        QString text = rt::printerStopped.in(m_lang).arg(printers.current());
        if (!printed.serviceMessage.isEmpty())
            text += QStringLiteral("\n\n") + rt::printServiceSays.in(m_lang).arg(printed.serviceMessage);
        m_services.dialogs->message(text, MsgIcon::Exclamation, MsgButtons::Ok,
                                    rt::printerStoppedTitle.in(m_lang));
    }
    done(t::printSent.in(m_lang).arg(printers.current()));
    return true;
}

bool WorkActions::replyToInstaller() {
    const QList<qint64> ids = chosen();
    if (ids.isEmpty() || !m_window.store().isOpen()) return done(t::nothingSelected.in(m_lang)), false;
    const qint64 id = m_window.detail()->incidentShown().value_or(ids.first());
    QString error;
    const auto incident = m_window.store().incident(id, &error);
    if (!incident) return failed(error), false;
    auto value = [&](const char* key) {
        return incident->values.value(exporting::exportValueIndex(key)).trimmed();
    };
    const QString subject =
        t::replySubject.in(m_lang).arg(value("Ubicacion_Fecha"), value("Instaladora_localidad"),
                                       value("Instaladora_empresa"), QString::number(id));
    const QString mail = value("Instaladora_electronico");
    const QString address = replyAddress(mail, subject);
    if (address.isEmpty()) {
        m_services.dialogs->message(t::replyNoAddress.in(m_lang).arg(mail.simplified()), MsgIcon::Exclamation,
                                    MsgButtons::Ok, plain(t::actionReply, m_lang));
        return false;
    }
    if (!m_services.shell->openMail(address)) {
        m_services.dialogs->message(t::replyNoMail.in(m_lang), MsgIcon::Exclamation, MsgButtons::Ok,
                                    plain(t::actionReply, m_lang));
        return false;
    }
    return true;
}

} // namespace morvex::desk
