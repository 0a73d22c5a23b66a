// The desk as a working group's daily tool, on real SQLite files: the table (its colours, widths,
// columns, copy and context menu), the detail that follows the filter, typed dates, work on many
// incidents at once (status, assignee, priority, comments), the list given out as CSV and PDF,
// printing and answering the installer, and the duplicates.

#include "desk/column_chooser.h"
#include "desk/desk_window.h"
#include "desk/detail_pane.h"
#include "desk/follow_up_view.h"
#include "desk/import_panel.h"
#include "desk/incident_table_model.h"
#include "desk/list_export.h"
#include "desk/norm_chart.h"
#include "desk/work_actions.h"
#include "desk_fixture.h"
#include "export/export_command.h"
#include "pdf_probe.h"
#include "report/report_printing.h"
#include "scripted_prompts.h"
#include "settings/settings_catalogue.h"
#include "test_services.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>

using namespace morvex;
using namespace morvex::desk;
using test::ScriptedPrompts;

namespace {

constexpr int kIncidents = 300;

int keyAt(const char* key) {
    return 2 + exporting::exportValueIndex(key);
}

// Incident i of the generator with some values changed (its record key changes with them).
exporting::IncidentStore::Incoming changed(int i, const QList<QPair<const char*, QString>>& values) {
    exporting::IncidentStore::Incoming in =
        test::fixtureIncoming(i, QStringLiteral("inbox/incidencia_%1.dat").arg(i));
    for (const auto& [key, v] : values)
        in.cells[keyAt(key)] = v;
    in.cells[1] = QString::fromLatin1(
        QCryptographicHash::hash(in.cells.join(QLatin1Char('\x1f')).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
    return in;
}

bool fill(const QString& path, const QList<exporting::IncidentStore::Incoming>& incidents, QString* error) {
    exporting::IncidentStore store;
    if (!store.open(exporting::DatabaseTarget::sqlite(path), error) || !store.beginImport(error))
        return false;
    for (const auto& in : incidents) {
        QString storedAs;
        if (store.add(in, QStringLiteral("2012-03-05T10:30:00Z"), &storedAs, error) !=
            exporting::IncidentStore::Added::Added)
            return false;
    }
    return store.commitImport(error);
}

QString countText(const DeskWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("deskCount"))->text();
}

void fetchAll(DeskWindow& window) {
    while (window.model()->canFetchMore())
        window.model()->fetchMore();
}

// The rows of one day: incidents 0 and 700 of the generator (700 only in a store of more).
void oneDay(DeskWindow& window, const QDate& day) {
    window.fromEnabled()->setChecked(true);
    window.fromDate()->setDate(day);
    window.toEnabled()->setChecked(true);
    window.toDate()->setDate(day);
    window.applyFilter();
}

} // namespace

class TestDeskWork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cellsAreColouredByTheirOwnVerdict();
    void tableFitsTheScreenInBothLanguages_data();
    void tableFitsTheScreenInBothLanguages();
    void chosenColumnsAreRemembered();
    void ctrlCCopiesTheSelectedRowsUnderTheirTitles();
    void theContextMenuComesFromTheKeyboard();
    void detailFollowsTheFilter();
    void tabsStayPutAsTheHistoryGrows();
    void legendNamesEachLimitByItsOwnLine();
    void typedDatesAreTaken_data();
    void typedDatesAreTaken();
    void manyIncidentsChangeStatusInOneTransaction();
    void assigneeAndPriorityAreKeptAndFiltered();
    void commentsFormAThreadApartFromStatusNotes();
    void theListGoesOutAsCsvAndPdf();
    void oneReportIsPrinted();
    void replyAddress_data();
    void replyAddress();
    void theInstallerIsAnsweredByMail();
    void duplicatesAreFlaggedAndListed();
    void importPanelShowsWholePaths();

private:
    std::unique_ptr<DeskWindow> openWindow(test::TestServices& services, ScriptedPrompts& prompts,
                                           Lang lang = Lang::Spanish, const QString& db = QString());
    QTemporaryDir m_dir;
    QString m_db;
};

void TestDeskWork::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath(QStringLiteral("grupo.db"));
    exporting::IncidentStore store;
    QString error;
    QVERIFY2(store.open(exporting::DatabaseTarget::sqlite(m_db), &error), qPrintable(error));
    QVERIFY2(test::fillFixtureStore(store, kIncidents, &error), qPrintable(error));
}

std::unique_ptr<DeskWindow> TestDeskWork::openWindow(test::TestServices& services, ScriptedPrompts& prompts,
                                                     Lang lang, const QString& db) {
    auto window = std::make_unique<DeskWindow>(lang, services.services(), prompts);
    window->resize(1400, 860);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    if (!window->openDatabase(exporting::DatabaseTarget::sqlite(db.isEmpty() ? m_db : db))) return nullptr;
    return window;
}

void TestDeskWork::cellsAreColouredByTheirOwnVerdict() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    // A level minimum of 60 dBµV puts many incidents below norm by their level alone.
    norm::NormLimits limits = window->limits();
    limits.levelMin = 60;
    window->setLimits(limits);
    fetchAll(*window);
    const QColor red(180, 20, 20);
    int belowWithGoodMer = 0, badMer = 0;
    for (int row = 0; row < window->model()->rowCount(); ++row) {
        const QModelIndex mer = window->model()->index(row, IncidentTableModel::WorstMer);
        const QModelIndex below = window->model()->index(row, IncidentTableModel::BelowNorm);
        const bool merRed = mer.data(Qt::ForegroundRole).value<QBrush>().color() == red;
        const bool belowRed = below.data(Qt::ForegroundRole).value<QBrush>().color() == red;
        const QString shown = mer.data().toString();
        const bool merFails = !shown.isEmpty() && shown.toDouble() < limits.merMin;
        QCOMPARE(merRed, merFails);
        QCOMPARE(belowRed, !below.data().toString().isEmpty());
        if (belowRed && !merRed) ++belowWithGoodMer;
        if (merRed) ++badMer;
    }
    // Both cases are there: a passing MER of an incident below norm, and a failing one.
    QVERIFY(belowWithGoodMer > 10);
    QVERIFY(badMer > 5);
}

void TestDeskWork::tableFitsTheScreenInBothLanguages_data() {
    QTest::addColumn<Lang>("lang");
    QTest::newRow("Spanish") << Lang::Spanish;
    QTest::newRow("Catalan") << Lang::Catalan;
}

void TestDeskWork::tableFitsTheScreenInBothLanguages() {
    QFETCH(Lang, lang);
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, lang);
    QVERIFY(window);
    // A 1366 × 768 screen, less the window manager's frame and panel.
    window->resize(1366, 700);
    QTRY_COMPARE(window->width(), 1366);
    QTest::qWait(0);
    IncidentTableView* table = window->table();
    QHeaderView* header = table->horizontalHeader();
    int used = 0;
    for (int c = 0; c < IncidentTableModel::ColumnCount; ++c) {
        if (table->isColumnHidden(c)) continue;
        used += header->sectionSize(c);
        // Every title whole, beside the sort arrow.
        const QString title = window->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(title) + 16,
                 qPrintable(title));
    }
    QVERIFY2(used <= table->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(used).arg(table->viewport()->width())));
    // The columns of the day's work are there; every company of the made-up ones is whole.
    for (int c : {int(IncidentTableModel::Status), int(IncidentTableModel::BelowNorm),
                  int(IncidentTableModel::Assignee), int(IncidentTableModel::Priority),
                  int(IncidentTableModel::Duplicate)})
        QVERIFY(!table->isColumnHidden(c));
    for (const char* company : test::kFixtureCompanies)
        QVERIFY(header->sectionSize(IncidentTableModel::Company) >=
                table->fontMetrics().horizontalAdvance(QString::fromUtf8(company)) + 8);
}

void TestDeskWork::chosenColumnsAreRemembered() {
    test::TestServices services;
    ScriptedPrompts prompts;
    {
        auto window = openWindow(services, prompts);
        QVERIFY(window);
        QVERIFY(window->table()->isColumnHidden(IncidentTableModel::Signal));
        QMenu* menu = window->columns()->menu();
        for (QAction* a : menu->actions()) {
            if (a->text() == QStringLiteral("Provincia")) a->trigger();
            if (a->text() == QStringLiteral("Tipo de señal")) a->trigger();
        }
        QVERIFY(window->table()->isColumnHidden(IncidentTableModel::Province));
        QVERIFY(!window->table()->isColumnHidden(IncidentTableModel::Signal));
        // A new query keeps the choice.
        window->textFilter()->setText(QStringLiteral("Girona"));
        QVERIFY(window->applyFilter());
        QVERIFY(window->table()->isColumnHidden(IncidentTableModel::Province));
    }
    auto again = openWindow(services, prompts);
    QVERIFY(again);
    QVERIFY(again->table()->isColumnHidden(IncidentTableModel::Province));
    QVERIFY(!again->table()->isColumnHidden(IncidentTableModel::Signal));
    QVERIFY(again->table()->isColumnHidden(IncidentTableModel::Id));
    QCOMPARE(readSetting(*services.settings, setting::DeskHiddenColumns),
             QStringLiteral("provincia,canales"));
}

void TestDeskWork::ctrlCCopiesTheSelectedRowsUnderTheirTitles() {
    const QString db = m_dir.filePath(QStringLiteral("copy.db"));
    QString error;
    QList<exporting::IncidentStore::Incoming> incidents;
    for (int i : {0, 700})
        incidents.append(test::fixtureIncoming(i, QStringLiteral("inbox/incidencia_%1.dat").arg(i)));
    QVERIFY2(fill(db, incidents, &error), qPrintable(error));
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, Lang::Spanish, db);
    QVERIFY(window);
    QCOMPARE(window->model()->rowCount(), 2);
    window->table()->setFocus();
    QTest::keyClick(window->table(), Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->clear();
    QTest::keyClick(window->table(), Qt::Key_C, Qt::ControlModifier);
    // Newest first, the later import first on the same day; the columns shown, in their order.
    QCOMPARE(
        QApplication::clipboard()->text(),
        QStringLiteral("Fecha\tEmpresa\tProvincia\tLocalidad\tPeor MER (dB)\tEstado\tBajo norma\tAsignada\t"
                       "Prioridad\tDuplicada\n"
                       "01/01/2012\tAntenas Martí\tMadrid\tMadrid\t32.0\tNueva\t\t\tNormal\t\n"
                       "01/01/2012\tAntenas Martí\tBarcelona\tBarcelona\t18.2\tNueva\tSí\t\tNormal\t\n"));
    // One row selected (clicked), one row copied.
    QTest::mouseClick(
        window->table()->viewport(), Qt::LeftButton, {},
        window->table()->visualRect(window->model()->index(1, IncidentTableModel::Company)).center());
    QTest::keyClick(window->table(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY2(QApplication::clipboard()->text().endsWith(
                 QStringLiteral("\tBarcelona\t18.2\tNueva\tSí\t\tNormal\t\n")),
             qPrintable(QApplication::clipboard()->text()));
    QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 2);
}

void TestDeskWork::theContextMenuComesFromTheKeyboard() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    window->table()->selectRow(2);
    window->table()->setFocus();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              window->table()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(window->table()->viewport(), &menuKey);
    QMenu* menu = window->work()->menu();
    QTRY_VERIFY(menu->isVisible());
    QStringList shown;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) shown.append(a->text().remove(QLatin1Char('&')));
    QCOMPARE(shown, (QStringList{"Abrir", "Cambiar estado", "Asignar…", "Prioridad", "Comentar…", "Copiar",
                                 "Exportar la lista a CSV…", "Exportar la lista a PDF…",
                                 "Imprimir el informe", "Responder al instalador"}));
    for (QAction* a : menu->actions())
        QVERIFY(a->isEnabled());
    menu->hide();
}

void TestDeskWork::detailFollowsTheFilter() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    window->textFilter()->setText(QStringLiteral("Girona"));
    QVERIFY(window->applyFilter());
    window->table()->selectRow(0);
    const auto shown = window->detail()->incidentShown();
    QVERIFY(shown);
    // Still in the list (even when not among the rows fetched): still shown.
    window->textFilter()->setText(QStringLiteral("Gir"));
    QVERIFY(window->applyFilter());
    QCOMPARE(window->detail()->incidentShown(), shown);
    // Out of the list: the detail is empty.
    window->textFilter()->setText(QStringLiteral("Lleida"));
    QVERIFY(window->applyFilter());
    QVERIFY(!window->detail()->incidentShown());
    QCOMPARE(window->detail()->findChild<QLabel*>(QStringLiteral("deskHeading"))->text(),
             QStringLiteral("Elige una incidencia de la tabla."));
    QVERIFY(
        window->detail()->findChild<QPlainTextEdit*>(QStringLiteral("deskReport"))->toPlainText().isEmpty());
}

void TestDeskWork::tabsStayPutAsTheHistoryGrows() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    window->table()->selectRow(4);
    DetailPane* detail = window->detail();
    const qint64 id = *detail->incidentShown();
    QTest::qWait(0);
    const int top = detail->tabs()->mapTo(detail, QPoint(0, 0)).y();
    auto* status = detail->findChild<QComboBox*>(QStringLiteral("deskStatus"));
    auto* note = detail->findChild<QLineEdit*>(QStringLiteral("deskStatusNote"));
    for (int i = 0; i < 6; ++i) {
        status->setCurrentIndex(i % 3);
        note->setText(
            QStringLiteral("Visita %1: el técnico revisa la antena y el repartidor de la escalera").arg(i));
        QTest::keyClick(note, Qt::Key_Return);
    }
    QCOMPARE(*detail->incidentShown(), id);
    QCOMPARE(detail->shown()->history.size(), 7);
    QTest::qWait(0);
    QCOMPARE(detail->tabs()->mapTo(detail, QPoint(0, 0)).y(), top);
    // The whole story is on the follow-up tab, newest first.
    QListWidget* history = detail->followUp()->history();
    QCOMPARE(history->count(), 7);
    QVERIFY(history->item(0)->text().contains(QStringLiteral("Visita 5")));
}

void TestDeskWork::legendNamesEachLimitByItsOwnLine() {
    NormChart chart(Lang::Spanish);
    QList<ChartRow> rows;
    ChartRow failing;
    failing.channel = QStringLiteral("34");
    failing.level = 40;
    failing.mer = 18;
    failing.levelFails = failing.merFails = true;
    rows.append(failing);
    chart.setRows(rows, ChartLimits{47, 70, 21});
    const QList<LegendEntry>& legend = chart.legend();
    QStringList names;
    for (const LegendEntry& e : legend)
        names.append(e.name);
    QCOMPARE(names, (QStringList{"Nivel (dBµV)", "MER (dB)", "Nivel fuera de norma", "MER fuera de norma",
                                 "Nivel mínimo 47 dBµV", "Nivel máximo 70 dBµV", "MER mínima 21 dB"}));
    // Each limit its own line: three samples that differ from each other, drawn as lines (not
    // filled), in the pens of the chart's lines.
    const QList<QAbstractSeries*> series = chart.chart()->series();
    for (int i = 4; i < 7; ++i) {
        for (int j = i + 1; j < 7; ++j)
            QVERIFY2(legend[i].sample != legend[j].sample, qPrintable(names[i] + " / " + names[j]));
        QCOMPARE(legend[i].sample.pixelColor(legend[i].sample.width() / 2, 0).alpha(), 0);
        auto* line = qobject_cast<QLineSeries*>(series.value(i - 3));
        QVERIFY(line);
        QCOMPARE(line->name(), names[i]);
        QCOMPARE(line->pen().style(), legend[i].line);
    }
    // The failing bars' colours, filled, as the bars have them.
    auto* bars = qobject_cast<QBarSeries*>(series.value(0));
    QVERIFY(bars);
    const QImage& levelFails = legend[2].sample;
    QCOMPARE(levelFails.pixelColor(levelFails.width() / 2, levelFails.height() / 2),
             bars->barSets()[0]->selectedColor());
    const QImage& merFails = legend[3].sample;
    QCOMPARE(merFails.pixelColor(merFails.width() / 2, merFails.height() / 2),
             bars->barSets()[1]->selectedColor());
    QVERIFY(bars->barSets()[0]->isBarSelected(0));
}

void TestDeskWork::typedDatesAreTaken_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("taken");
    QTest::addColumn<bool>("marked");
    QTest::newRow("whole") << "01/01/2027" << QDate(2027, 1, 1) << false;
    QTest::newRow("short day and month") << "1/2/2027" << QDate(2027, 2, 1) << false;
    QTest::newRow("no such day") << "31/02/2027" << QDate(2012, 2, 5) << true;
    QTest::newRow("not a date") << "ayer mismo" << QDate(2012, 2, 5) << true;
}

void TestDeskWork::typedDatesAreTaken() {
    QFETCH(QString, typed);
    QFETCH(QDate, taken);
    QFETCH(bool, marked);
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    QVERIFY(window->fromEnabled()->isChecked());
    // The shortcut goes into the date, and typing as a user does replaces it whole.
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("deskFilterFromText"));
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, typed);
    QCOMPARE(window->currentFilter().from, taken);
    QCOMPARE(!edit->toolTip().isEmpty(), marked);
    // The arrows step a day; leaving the box shows the date held.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(window->currentFilter().from, taken.addDays(1));
    QCOMPARE(edit->text(), taken.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
}

void TestDeskWork::manyIncidentsChangeStatusInOneTransaction() {
    const QString db = m_dir.filePath(QStringLiteral("many.db"));
    QVERIFY(QFile::copy(m_db, db));
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, Lang::Spanish, db);
    QVERIFY(window);
    window->provinceFilter()->setCurrentIndex(window->provinceFilter()->findData(QStringLiteral("Girona")));
    window->belowNormFilter()->setChecked(true);
    fetchAll(*window);
    const int n = window->model()->rowCount();
    QVERIFY(n >= 2);
    QList<qint64> ids;
    for (int r = 0; r < n; ++r)
        ids.append(window->model()->idAt(r));
    window->table()->selectAll();
    services.clock.time = QDateTime(QDate(2012, 3, 6), QTime(9, 15), Qt::UTC);
    prompts.notes = {QStringLiteral("Revisadas en la reunión del lunes")};
    QVERIFY(window->work()->changeStatus(QStringLiteral("in progress")));
    QCOMPARE(prompts.asked, QStringList{QStringLiteral("note %1 En curso").arg(n)});
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("%1 incidencias pasan a «En curso».").arg(n));
    for (qint64 id : ids) {
        QString error;
        const auto stored = window->store().incident(id, &error);
        QVERIFY2(stored, qPrintable(error));
        QCOMPARE(stored->history.size(), 2);
        QCOMPARE(stored->history.last().status, exporting::IncidentStatus::InProgress);
        QCOMPARE(stored->history.last().note, QStringLiteral("Revisadas en la reunión del lunes"));
        QCOMPARE(stored->history.last().changedAt, QStringLiteral("2012-03-06T09:15:00Z"));
    }
    // The status filter sees them all.
    window->statusFilter()->setCurrentIndex(window->statusFilter()->findData(QStringLiteral("in progress")));
    QCOMPARE(countText(*window), QStringLiteral("%1 incidencias").arg(n));
    // All or none: an incident that is gone fails the whole change, and nothing is written.
    QString error;
    QVERIFY(!window->store().setStatus(QList<qint64>{ids[0], 999999}, exporting::IncidentStatus::Closed,
                                       QString(), QStringLiteral("2012-03-07T09:00:00Z"), &error));
    QCOMPARE(error, QStringLiteral("there is no incident 999999"));
    QCOMPARE(window->store().incident(ids[0], &error)->history.size(), 2);
    // Cancelling the note changes nothing.
    window->table()->selectAll();
    prompts.notes = {std::nullopt};
    QVERIFY(!window->work()->changeStatus(QStringLiteral("closed")));
    QCOMPARE(window->store().incident(ids[0], &error)->history.size(), 2);
}

void TestDeskWork::assigneeAndPriorityAreKeptAndFiltered() {
    const QString db = m_dir.filePath(QStringLiteral("assign.db"));
    QVERIFY(QFile::copy(m_db, db));
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, Lang::Catalan, db);
    QVERIFY(window);
    window->textFilter()->setText(QStringLiteral("Lleida"));
    QVERIFY(window->applyFilter());
    fetchAll(*window);
    const int n = window->model()->rowCount();
    window->table()->selectAll();
    prompts.assignees = {QStringLiteral("Marta Soler")};
    QVERIFY(window->work()->assign());
    QCOMPARE(prompts.asked.size(), 1);
    QVERIFY2(prompts.asked[0].startsWith(QStringLiteral("assignee %1 ").arg(n)),
             qPrintable(prompts.asked[0]));
    QCOMPARE(window->model()->index(0, IncidentTableModel::Assignee).data().toString(),
             QStringLiteral("Marta Soler"));
    // The name joins the list kept in the database, and the filter offers it.
    QString error;
    QVERIFY(window->store().assignableNames(&error)->contains(QStringLiteral("Marta Soler")));
    window->work()->setPriority(QStringLiteral("urgent"));
    QCOMPARE(window->model()->index(0, IncidentTableModel::Priority).data().toString(),
             QStringLiteral("Urgent"));
    window->textFilter()->clear();
    const int who = window->assigneeFilter()->findData(QStringLiteral("Marta Soler"));
    QVERIFY(who > 0);
    window->assigneeFilter()->setCurrentIndex(who);
    QVERIFY(window->applyFilter());
    QCOMPARE(countText(*window), QStringLiteral("%1 incidències").arg(n));
    window->assigneeFilter()->setCurrentIndex(window->assigneeFilter()->findData(QString(QLatin1String(""))));
    QCOMPARE(countText(*window), QStringLiteral("%1 incidències").arg(kIncidents - n));
    window->assigneeFilter()->setCurrentIndex(0);
    window->priorityFilter()->setCurrentIndex(window->priorityFilter()->findData(QStringLiteral("urgent")));
    QCOMPARE(countText(*window), QStringLiteral("%1 incidències").arg(n));
    // The next time the list offers the name.
    window->table()->selectRow(0);
    prompts.assignees = {QString()};
    QVERIFY(window->work()->assign());
    QVERIFY(prompts.asked[1].contains(QStringLiteral("Marta Soler")));
    QCOMPARE(window->store()
                 .incident(window->table()->selectedIds().value(0, window->model()->idAt(0)), &error)
                 ->assignedTo,
             QString());
}

void TestDeskWork::commentsFormAThreadApartFromStatusNotes() {
    const QString db = m_dir.filePath(QStringLiteral("comments.db"));
    QVERIFY(QFile::copy(m_db, db));
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, Lang::Spanish, db);
    QVERIFY(window);
    window->table()->selectRow(1);
    DetailPane* detail = window->detail();
    const qint64 id = *detail->incidentShown();
    FollowUpView* followUp = detail->followUp();
    QCOMPARE(followUp->comments()->item(0)->text(), QStringLiteral("Sin comentarios."));
    services.clock.time = QDateTime(QDate(2012, 3, 6), QTime(11, 0), Qt::UTC);
    QTest::keyClicks(followUp->commentBox(), QStringLiteral("Llamado el instalador: vuelve el jueves."));
    QTest::keyClick(followUp->commentBox(), Qt::Key_Return);
    QString error;
    const auto stored = window->store().incident(id, &error);
    QCOMPARE(stored->comments.size(), 1);
    QCOMPARE(stored->comments[0].text, QStringLiteral("Llamado el instalador: vuelve el jueves."));
    QCOMPARE(stored->comments[0].writtenBy, window->store().actingUser());
    QCOMPARE(stored->comments[0].writtenAt, QStringLiteral("2012-03-06T11:00:00Z"));
    QCOMPARE(stored->history.size(), 1);
    QCOMPARE(followUp->comments()->count(), 1);
    QCOMPARE(followUp->comments()->item(0)->text(),
             QStringLiteral("%1  %2:\nLlamado el instalador: vuelve el jueves.")
                 .arg(shownTime(QStringLiteral("2012-03-06T11:00:00Z")), window->store().actingUser()));
    QVERIFY(followUp->commentBox()->text().isEmpty());
    // On several at once, from the menu.
    window->table()->selectionModel()->clearSelection();
    window->table()->selectRow(2);
    window->table()->selectionModel()->select(window->model()->index(3, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    prompts.comments = {QStringLiteral("Mismo repetidor.")};
    QVERIFY(window->work()->comment());
    for (int row : {2, 3})
        QCOMPARE(window->store().incident(window->model()->idAt(row), &error)->comments.value(0).text,
                 QStringLiteral("Mismo repetidor."));
}

void TestDeskWork::theListGoesOutAsCsvAndPdf() {
    const QString db = m_dir.filePath(QStringLiteral("list.db"));
    QString error;
    // A hostile company name among them: a formula to a spreadsheet.
    QVERIFY2(fill(db,
                  {test::fixtureIncoming(0, QStringLiteral("inbox/incidencia_0.dat")),
                   changed(700, {{"Instaladora_empresa", QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")}}),
                   test::fixtureIncoming(1, QStringLiteral("inbox/incidencia_1.dat"))},
                  &error),
             qPrintable(error));
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, Lang::Spanish, db);
    QVERIFY(window);
    oneDay(*window, QDate(2012, 1, 1));
    QCOMPARE(window->model()->rowCount(), 2);
    const QString csv = m_dir.filePath(QStringLiteral("lista.csv"));
    const QString pdf = m_dir.filePath(QStringLiteral("lista"));
    prompts.exportFiles = {csv, pdf};
    QVERIFY(window->work()->exportCsv());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("2 incidencias exportadas a %1").arg(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray expected = exporting::csvLine(listCsvColumns()).toUtf8();
    auto row = [](exporting::IncidentStore::Incoming in, const char* below) {
        return exporting::csvLine(in.cells +
                                  QStringList{"2012-03-05T10:30:00Z", "0", "new", "", "normal", below})
            .toUtf8();
    };
    expected +=
        row(changed(700, {{"Instaladora_empresa", QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")}}), "0");
    expected += row(test::fixtureIncoming(0, QStringLiteral("inbox/incidencia_0.dat")), "1");
    QCOMPARE(file.readAll(), expected);
    QVERIFY(expected.contains("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""));

    QVERIFY(window->work()->exportPdf());
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("2 incidencias exportadas a %1.pdf").arg(pdf));
    int count = 0;
    ListOrder order;
    order.clause = window->model()->orderClause(&order.binds);
    const QStringList lines = listLines(Lang::Spanish, window->store(), window->model()->filter(),
                                        window->limits(), order, services.clock.now(), &count, &error);
    QCOMPARE(lines,
             (QStringList{
                 "Incidencias: desde 01/01/2012, hasta 01/01/2012 — 2 incidencias — 05/03/2012 10:30", "",
                 "01/01/2012 · =HYPERLINK(\"http://x\",\"y\") · Madrid (Madrid) · Nueva · MER 32.0 dB · "
                 "Prioridad normal",
                 "01/01/2012 · Antenas Martí · Barcelona (Barcelona) · Nueva · MER 18.2 dB · bajo norma · "
                 "Prioridad normal"}));
    if (!test::havePdfTools())
        QSKIP("pdftotext is not installed (bash build.sh test installs poppler-utils)");
    const QString text = test::pdfText(pdf + QStringLiteral(".pdf"));
    QVERIFY2(text.contains(QStringLiteral("Incidencias: desde 01/01/2012, hasta 01/01/2012 — 2 incidencias")),
             qPrintable(text));
    QVERIFY(text.contains(
        QStringLiteral("Antenas Martí · Barcelona (Barcelona) · Nueva · MER 18.2 dB · bajo norma")));
    QCOMPARE(test::pdfPages(pdf + QStringLiteral(".pdf")), 1);
}

void TestDeskWork::oneReportIsPrinted() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    window->table()->selectRow(0);
    QVERIFY(window->work()->printReport());
    QCOMPARE(services.printers.documents.size(), 1);
    const QString report =
        window->detail()->findChild<QPlainTextEdit*>(QStringLiteral("deskReport"))->toPlainText();
    QCOMPARE(services.printers.documents[0], printedReportLines(report));
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Informe enviado a la impresora Printer A."));
    // A printer that refuses the job is named with the reason, in a box.
    services.printers.result.problem = PrintResult::Problem::NotAccepting;
    services.dialogs.script = {MsgAnswer::Ok};
    QVERIFY(!window->work()->printReport());
    QCOMPARE(services.dialogs.shown.size(), 1);
    QVERIFY(services.dialogs.shown[0].text.contains(QStringLiteral("Printer A")));
}

void TestDeskWork::replyAddress_data() {
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("address");
    QTest::newRow("one address") << " ana.puig+tdt@antenes-nord.cat "
                                 << "mailto:ana.puig+tdt@antenes-nord.cat?subject=Incidencia%20n.%C2%BA%207";
    QTest::newRow("two addresses") << "ana@a.es pere@b.es"
                                   << "";
    QTest::newRow("a list") << "ana@a.es,pere@b.es"
                            << "";
    QTest::newRow("a header after a line break") << "ana@a.es\nBcc: pere@b.es"
                                                 << "";
    QTest::newRow("a query") << "ana@a.es?cc=pere@b.es"
                             << "";
    QTest::newRow("an ampersand") << "ana@a.es&body=x"
                                  << "";
    QTest::newRow("no domain") << "ana@"
                               << "";
    QTest::newRow("no address") << ""
                                << "";
}

void TestDeskWork::replyAddress() {
    QFETCH(QString, mail);
    QFETCH(QString, address);
    QCOMPARE(WorkActions::replyAddress(mail, QStringLiteral("Incidencia n.º 7")), address);
}

void TestDeskWork::theInstallerIsAnsweredByMail() {
    const QString db = m_dir.filePath(QStringLiteral("reply.db"));
    QString error;
    QVERIFY2(
        fill(db,
             {changed(2, {{"Instaladora_electronico", QStringLiteral("taller@senyalnord.cat")}}),
              changed(3, {{"Instaladora_electronico", QStringLiteral("taller@senyalnord.cat?bcc=x@y.es")}})},
             &error),
        qPrintable(error));
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, Lang::Catalan, db);
    QVERIFY(window);
    window->textFilter()->setText(QStringLiteral("Lleida"));
    QVERIFY(window->applyFilter());
    window->table()->selectRow(0);
    const qint64 id = *window->detail()->incidentShown();
    QVERIFY(window->work()->replyToInstaller());
    QCOMPARE(services.shell.requests.size(), 1);
    QCOMPARE(services.shell.requests[0].kind, test::RecordingShell::Kind::Mail);
    const QUrl url(services.shell.requests[0].target);
    QCOMPARE(url.path(), QStringLiteral("taller@senyalnord.cat"));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Incidència núm. %1 del 03/01/2012 a Lleida (Instalaciones Pérez)").arg(id));
    // An address that would add a header is refused, and said.
    window->textFilter()->setText(QStringLiteral("Reus"));
    QVERIFY(window->applyFilter());
    window->table()->selectRow(0);
    services.dialogs.script = {MsgAnswer::Ok};
    QVERIFY(!window->work()->replyToInstaller());
    QCOMPARE(services.shell.requests.size(), 1);
    QCOMPARE(services.dialogs.shown.size(), 1);
    QCOMPARE(services.dialogs.shown[0].text,
             QStringLiteral(
                 "La incidència no porta cap adreça de correu de l'instal·lador que es pugui fer servir: "
                 "«taller@senyalnord.cat?bcc=x@y.es»."));
}

void TestDeskWork::duplicatesAreFlaggedAndListed() {
    const QString db = m_dir.filePath(QStringLiteral("duplicates.db"));
    QString error;
    // 0 and 1 carry the same photo; 2 and 3 were measured 45 m and 10 days apart; 4 is 150 m from 2.
    auto withPicture = [](int i, const QByteArray& bytes) {
        exporting::IncidentStore::Incoming in =
            test::fixtureIncoming(i, QStringLiteral("inbox/incidencia_%1.zip").arg(i));
        in.pictures.append({QStringLiteral("antena_%1.jpg").arg(i), bytes});
        return in;
    };
    QVERIFY2(fill(db,
                  {withPicture(0, "the same bytes"), withPicture(1, "the same bytes"),
                   changed(2, {{"Instaladora_observaciones", QStringLiteral("41.5000,2.1000")},
                               {"Ubicacion_Fecha", QStringLiteral("01/06/2012")}}),
                   changed(3, {{"Instaladora_observaciones", QStringLiteral("41.5004,2.1000")},
                               {"Ubicacion_Fecha", QStringLiteral("11/06/2012")}}),
                   changed(4, {{"Instaladora_observaciones", QStringLiteral("41.5000,2.1018")},
                               {"Ubicacion_Fecha", QStringLiteral("02/06/2012")}}),
                   withPicture(5, "other bytes")},
                  &error),
             qPrintable(error));
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, Lang::Spanish, db);
    QVERIFY(window);
    QCOMPARE(window->model()->rowCount(), 6);
    QSet<qint64> flagged;
    for (int r = 0; r < 6; ++r)
        if (window->model()->index(r, IncidentTableModel::Duplicate).data().toString() ==
            QStringLiteral("Sí"))
            flagged.insert(window->model()->idAt(r));
    QCOMPARE(flagged, (QSet<qint64>{1, 2, 3, 4}));
    window->openIncident(1);
    QListWidget* listed = window->detail()->followUp()->duplicates();
    QCOMPARE(listed->count(), 1);
    QVERIFY2(listed->item(0)->text().endsWith(QStringLiteral(": la misma foto (antena_0.jpg)")),
             qPrintable(listed->item(0)->text()));
    QCOMPARE(listed->item(0)->data(Qt::UserRole).toLongLong(), 2);
    window->openIncident(3);
    QCOMPARE(listed->count(), 1);
    QCOMPARE(listed->item(0)->text(), QStringLiteral("Senyal Nord — Reus — 11/06/2012: a 44 m y 10 días"));
    // Enter on it opens that one.
    listed->setCurrentRow(0);
    QTest::keyClick(listed, Qt::Key_Return);
    QCOMPARE(window->detail()->incidentShown(), std::optional<qint64>(4));
    window->openIncident(5);
    QCOMPARE(listed->item(0)->text(),
             QStringLiteral("Ninguna otra incidencia comparte fotos ni lugar y fecha."));
}

void TestDeskWork::importPanelShowsWholePaths() {
    const QString db = m_dir.filePath(QStringLiteral("imports.db"));
    QVERIFY(QFile::copy(m_db, db));
    const QString folder = m_dir.filePath(
        QStringLiteral("recibidas/2012/marzo/grupo de ingeniería de la zona nordeste/pendientes de revisar"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("incidencia_figueres_0345.dat"));
    QVERIFY(test::writeFixtureFile(4321, file));
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, Lang::Spanish, db);
    QVERIFY(window);
    // "Importar una carpeta…": the folder is walked.
    prompts.importFolders = {QDir(m_dir.filePath(QStringLiteral("recibidas"))).absolutePath()};
    QAction* importFolder = nullptr;
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Importar una car&peta…")) importFolder = a;
    QVERIFY(importFolder);
    QCOMPARE(importFolder->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    importFolder->trigger();
    QTreeWidget* list = window->imports()->list();
    QTRY_COMPARE(list->topLevelItemCount(), 1);
    QTRY_VERIFY(!window->imports()->busy());
    const QTreeWidgetItem* item = list->topLevelItem(0);
    // The whole path, its middle left out where the column is too narrow (the file name stays).
    QCOMPARE(item->text(1), QDir::toNativeSeparators(file));
    QCOMPARE(item->toolTip(1), QDir::toNativeSeparators(file));
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    const QString shown =
        list->fontMetrics().elidedText(item->text(1), list->textElideMode(), list->columnWidth(1));
    QVERIFY2(shown.endsWith(QStringLiteral("incidencia_figueres_0345.dat")), qPrintable(shown));
    QVERIFY(list->columnWidth(1) > list->columnWidth(0));
}

QTEST_MAIN(TestDeskWork)
#include "tst_desk_work.moc"
