// The desk window's pieces on their own: the filter bar (what it asks for, and when), the
// incidents pane (its count and the pause before it), the map pane and the reader that fills it,
// on a real SQLite file of 300 made-up incidents (more than one page of the table).

#include "desk/date_box.h"
#include "desk/desk_imports.h"
#include "desk/detail_pane.h"
#include "desk/filter_bar.h"
#include "desk/incident_table_model.h"
#include "desk/incident_table_view.h"
#include "desk/incidents_pane.h"
#include "desk/map_pane.h"
#include "desk/store_opener.h"
#include "desk_fixture.h"
#include "export/map_reader.h"
#include "norm/norm.h"
#include "platform/settings_store.h"
#include "scripted_prompts.h"
#include "settings/settings_catalogue.h"
#include "test_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace morvex;
using namespace morvex::desk;
using exporting::IncidentStatus;
using exporting::MapDot;

namespace {

constexpr int kIncidents = 300;

QString value(const QStringList& values, const char* key) {
    return values.value(exporting::exportValueIndex(key));
}

// How many of the made-up incidents pass, counted from the generator.
int expectedCount(const std::function<bool(int, const QStringList&)>& pred) {
    int n = 0;
    for (int i = 0; i < kIncidents; ++i)
        if (pred(i, test::fixtureIncoming(i, QString()).cells.mid(2))) ++n;
    return n;
}

// The changed() signals a bar said, as their countNow.
QList<bool> said(const QSignalSpy& spy) {
    QList<bool> out;
    for (const QList<QVariant>& args : spy)
        out.append(args.value(0).toBool());
    return out;
}

// Something done to a filter bar.
using BarAction = std::function<void(FilterBar&)>;

} // namespace

Q_DECLARE_METATYPE(BarAction)

class TestDeskParts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void filterBarSaysWhatIsAsked();
    void choicesAskAtOnceTypingAfterAPause_data();
    void choicesAskAtOnceTypingAfterAPause();
    void listsKeepTheChoiceAndSayNothing();
    void clearingAsksOnceForEverything();

    void countWaitsOnlyWhenItNeedsAQuery();
    void selectingAnIncidentIsNotTheUsersChoice();
    void aFailedQueryEmptiesTheCount();

    void mapReaderGivesTheStoredDots();
    void mapReaderListsCoordinatesThatDoNotParse();
    void mapReaderSaysWhyItCouldNotRead();
    void mapPaneFillsAndNamesItsDots();

    void detailPaneShowsOneIncidentAndSavesItsStatus();

    void theLastDatabaseIsRememberedWithoutItsPassword();
    void aFileThatIsNoDatabaseIsNamedInTheRefusal();

    void importsGoIntoTheOpenStoreAndAreSummed();
    void anEndedImportIsSaid_data();
    void anEndedImportIsSaid();

private:
    QTemporaryDir m_dir;
    QString m_db;
    exporting::IncidentStore m_store;
};

void TestDeskParts::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath(QStringLiteral("partes.db"));
    QString error;
    QVERIFY2(m_store.open(exporting::DatabaseTarget::sqlite(m_db), &error), qPrintable(error));
    QVERIFY2(test::fillFixtureStore(m_store, kIncidents, &error), qPrintable(error));
}

// ---- the filter bar ------------------------------------------------------------------------

void TestDeskParts::filterBarSaysWhatIsAsked() {
    test::TestServices services;
    FilterBar bar(Lang::Spanish, services.services());
    QCOMPARE(bar.filter(), IncidentFilter());

    const QString longProvince = QStringLiteral("Santa Cruz de Tenerife y un nombre que no cabe en la lista");
    bar.setProvinces({QStringLiteral("Girona"), longProvince});
    bar.setAssignees({QStringLiteral("marta")});
    bar.text()->setText(QStringLiteral("Telecom"));
    bar.province()->setCurrentIndex(2);
    bar.status()->setCurrentIndex(bar.status()->findData(QStringLiteral("in progress")));
    bar.belowNorm()->setChecked(true);
    bar.priority()->setCurrentIndex(bar.priority()->findData(QStringLiteral("urgent")));
    bar.fromEnabled()->setChecked(true);
    bar.fromDate()->setDate(QDate(2012, 3, 1));

    const IncidentFilter f = bar.filter();
    QCOMPARE(f.text, QStringLiteral("Telecom"));
    // The list shows the name short; the filter asks for it whole.
    QVERIFY(bar.province()->currentText().endsWith(QStringLiteral("…")));
    QCOMPARE(f.province, longProvince);
    QCOMPARE(f.status, std::optional(IncidentStatus::InProgress));
    QVERIFY(f.belowNormOnly);
    QCOMPARE(f.priority, std::optional(exporting::Priority::Urgent));
    QCOMPARE(f.from, QDate(2012, 3, 1));
    QVERIFY(f.to.isNull()); // its check is off: open at that end

    // "All", "unassigned" and a name are three different questions.
    QCOMPARE(f.assignee, std::optional<QString>());
    bar.assignee()->setCurrentIndex(1);
    QCOMPARE(bar.filter().assignee, std::optional<QString>(QString()));
    bar.assignee()->setCurrentIndex(2);
    QCOMPARE(bar.filter().assignee, std::optional<QString>(QStringLiteral("marta")));
}

void TestDeskParts::choicesAskAtOnceTypingAfterAPause_data() {
    QTest::addColumn<BarAction>("act");
    QTest::addColumn<bool>("typed");
    using Act = BarAction;
    QTest::newRow("province") << Act([](FilterBar& b) { b.province()->setCurrentIndex(1); }) << false;
    QTest::newRow("status") << Act([](FilterBar& b) { b.status()->setCurrentIndex(3); }) << false;
    QTest::newRow("assignee") << Act([](FilterBar& b) { b.assignee()->setCurrentIndex(1); }) << false;
    QTest::newRow("priority") << Act([](FilterBar& b) { b.priority()->setCurrentIndex(1); }) << false;
    QTest::newRow("below norm") << Act([](FilterBar& b) { b.belowNorm()->click(); }) << false;
    QTest::newRow("from's check") << Act([](FilterBar& b) { b.fromEnabled()->click(); }) << false;
    QTest::newRow("text") << Act([](FilterBar& b) { QTest::keyClicks(b.text(), QStringLiteral("Reus")); })
                          << true;
    QTest::newRow("date typed") << Act([](FilterBar& b) {
        b.toEnabled()->setChecked(true);
        b.toDate()->setDate(QDate(2012, 5, 31));
    }) << true;
}

void TestDeskParts::choicesAskAtOnceTypingAfterAPause() {
    QFETCH(BarAction, act);
    QFETCH(bool, typed);
    test::TestServices services;
    FilterBar bar(Lang::Spanish, services.services());
    bar.setProvinces({QStringLiteral("Girona")});
    QSignalSpy changed(&bar, &FilterBar::changed);
    act(bar);
    if (!typed) {
        QCOMPARE(said(changed), QList<bool>{true});
        QVERIFY(!bar.typingPending());
        return;
    }
    // Keys (and the check that goes with a date) are not a query each: one, once they stop,
    // saying it came from typing.
    const QList<bool> before = said(changed);
    QVERIFY(!before.contains(false));
    QVERIFY(bar.typingPending());
    QTRY_VERIFY(!bar.typingPending());
    QCOMPARE(said(changed), before + QList<bool>{false});
}

void TestDeskParts::listsKeepTheChoiceAndSayNothing() {
    test::TestServices services;
    FilterBar bar(Lang::Spanish, services.services());
    bar.setProvinces({QStringLiteral("Girona"), QStringLiteral("Lleida")});
    bar.setAssignees({QStringLiteral("jordi"), QStringLiteral("marta")});
    bar.province()->setCurrentIndex(bar.province()->findData(QStringLiteral("Lleida")));
    bar.assignee()->setCurrentIndex(1); // the unassigned
    QSignalSpy changed(&bar, &FilterBar::changed);

    bar.setProvinces({QStringLiteral("Barcelona"), QStringLiteral("Lleida")});
    bar.setAssignees({QStringLiteral("marta")});
    QCOMPARE(bar.filter().province, QStringLiteral("Lleida"));
    QCOMPARE(bar.filter().assignee, std::optional<QString>(QString()));
    QCOMPARE(bar.assignee()->count(), 3);

    // A choice no longer offered goes back to all.
    bar.setProvinces({QStringLiteral("Barcelona")});
    QCOMPARE(bar.province()->currentIndex(), 0);
    QCOMPARE(bar.filter().province, QString());
    QCOMPARE(changed.count(), 0);
}

void TestDeskParts::clearingAsksOnceForEverything() {
    test::TestServices services;
    FilterBar bar(Lang::Spanish, services.services());
    bar.setProvinces({QStringLiteral("Girona")});
    bar.province()->setCurrentIndex(1);
    bar.belowNorm()->setChecked(true);
    bar.fromEnabled()->setChecked(true);
    bar.priority()->setCurrentIndex(2);
    QTest::keyClicks(bar.text(), QStringLiteral("Sur"));
    QVERIFY(bar.typingPending());
    QSignalSpy changed(&bar, &FilterBar::changed);

    bar.findChild<QPushButton*>(QStringLiteral("deskFilterClear"))->click();
    QCOMPARE(bar.filter(), IncidentFilter());
    QVERIFY(!bar.fromDate()->isEnabled());
    // One query for the whole change, and the typing before it does not ask again.
    QCOMPARE(said(changed), QList<bool>{true});
    QVERIFY(!bar.typingPending());
}

// ---- the incidents pane --------------------------------------------------------------------

void TestDeskParts::countWaitsOnlyWhenItNeedsAQuery() {
    test::TestServices services;
    IncidentsPane pane(Lang::Spanish, services.services());
    const norm::NormLimits limits;
    QLabel* count = pane.countLabel();
    QString error;

    // Every incident, more than one page: while typing, the count of them waits for a pause.
    QVERIFY2(pane.refresh(m_store, limits, false, &error), qPrintable(error));
    QVERIFY(pane.model()->canFetchMore());
    QVERIFY(pane.countPending());
    QCOMPARE(count->text(), QString());
    QTRY_COMPARE(count->text(), QStringLiteral("%1 incidencias").arg(kIncidents));

    // A search whose matches are all on the first page is counted from the rows at once.
    pane.filters()->text()->setText(QStringLiteral("Telecom"));
    QVERIFY(pane.refresh(m_store, limits, false, &error));
    QVERIFY(!pane.countPending());
    const int telecom = expectedCount(
        [](int, const QStringList& v) { return value(v, "Instaladora_empresa") == "Telecom Sur"; });
    QCOMPARE(count->text(), QStringLiteral("%1 incidencias").arg(telecom));

    // Asked for at once (a choice, Enter), it is counted at once, and nothing waits after it.
    pane.filters()->text()->clear();
    QVERIFY(pane.refresh(m_store, limits, true, &error));
    QVERIFY(!pane.countPending());
    QVERIFY(!pane.filters()->typingPending());
    QCOMPARE(count->text(), QStringLiteral("%1 incidencias").arg(kIncidents));
}

void TestDeskParts::selectingAnIncidentIsNotTheUsersChoice() {
    test::TestServices services;
    IncidentsPane pane(Lang::Spanish, services.services());
    QString error;
    QVERIFY(pane.refresh(m_store, norm::NormLimits(), true, &error));
    QSignalSpy chosen(&pane, &IncidentsPane::incidentChosen);

    const qint64 third = pane.model()->idAt(2);
    QVERIFY(pane.selectIncident(third, true));
    QCOMPARE(pane.table()->selectedIds(), QList<qint64>{third});
    QCOMPARE(chosen.count(), 0);
    // An incident not among the rows fetched is not selected.
    QVERIFY(!pane.selectIncident(pane.model()->idAt(pane.model()->rowCount() - 1) + 100000, false));
    QCOMPARE(pane.table()->selectedIds(), QList<qint64>{third});

    // The user's row is the user's choice.
    pane.table()->setCurrentIndex(pane.model()->index(5, IncidentTableModel::Company));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().value(0).toLongLong(), pane.model()->idAt(5));

    // Enter from the search: the table, on the row already chosen.
    pane.enterTable();
    QCOMPARE(pane.table()->selectedIds(), QList<qint64>{pane.model()->idAt(5)});
}

void TestDeskParts::aFailedQueryEmptiesTheCount() {
    test::TestServices services;
    IncidentsPane pane(Lang::Spanish, services.services());
    QString error;
    QVERIFY(pane.refresh(m_store, norm::NormLimits(), true, &error));
    QVERIFY(!pane.countLabel()->text().isEmpty());
    exporting::IncidentStore closed;
    QVERIFY(!pane.refresh(closed, norm::NormLimits(), true, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(pane.countLabel()->text(), QString());
    QCOMPARE(pane.model()->rowCount(), 0);
    // Going to the empty table does nothing.
    pane.enterTable();
    QVERIFY(!pane.table()->selectionModel()->hasSelection());
}

// ---- the map -------------------------------------------------------------------------------

void TestDeskParts::mapReaderGivesTheStoredDots() {
    QString error;
    // Two incidents leave "new": their dots say so.
    const qint64 closedId = 2, inProgressId = 3;
    QVERIFY(m_store.setStatus(closedId, IncidentStatus::Closed, QString(),
                              QStringLiteral("2012-04-01T10:00:00Z"), &error));
    QVERIFY(m_store.setStatus(inProgressId, IncidentStatus::InProgress, QString(),
                              QStringLiteral("2012-04-01T10:00:00Z"), &error));
    const norm::NormLimits limits;
    const auto dots = exporting::readMapDots(m_store, IncidentFilter(), limits, true, &error);
    QVERIFY2(dots, qPrintable(error));
    // Every 7th made-up incident gives an address, not coordinates.
    QCOMPARE(dots->size(), qsizetype(expectedCount([](int i, const QStringList&) { return i % 7 != 0; })));
    int below = 0;
    for (const MapDot& d : *dots) {
        const auto incident = m_store.incident(d.id, &error);
        QVERIFY2(incident, qPrintable(error));
        const bool judgedBelow = norm::belowNorm(norm::judgeChannels(incident->values, limits));
        QCOMPARE(d.norm == MapDot::Norm::Below, judgedBelow);
        below += judgedBelow;
        QCOMPARE(d.status, d.id == closedId       ? IncidentStatus::Closed
                           : d.id == inProgressId ? IncidentStatus::InProgress
                                                  : IncidentStatus::New);
        // Latitude and longitude each where they belong (Spain: 27° to 44° N, 19° W to 5° E).
        QVERIFY2(d.latitude > 27 && d.latitude < 44.5, qPrintable(QString::number(d.latitude)));
        QVERIFY2(d.longitude > -19 && d.longitude < 5, qPrintable(QString::number(d.longitude)));
    }
    QVERIFY(below > 0);

    // Coloured by status, nothing is judged.
    const auto plain = exporting::readMapDots(m_store, IncidentFilter(), limits, false, &error);
    QVERIFY(plain);
    QCOMPARE(plain->size(), dots->size());
    for (const MapDot& d : *plain)
        QVERIFY(d.norm != MapDot::Norm::Below);

    // The filter is the table's.
    IncidentFilter closedOnly;
    closedOnly.status = IncidentStatus::Closed;
    const auto one = exporting::readMapDots(m_store, closedOnly, limits, true, &error);
    QVERIFY(one);
    QCOMPARE(one->size(), 1);
    QCOMPARE(one->first().id, closedId);
    QVERIFY(m_store.setStatus({closedId, inProgressId}, IncidentStatus::New, QString(),
                              QStringLiteral("2012-04-01T11:00:00Z"), &error));
}

void TestDeskParts::mapReaderListsCoordinatesThatDoNotParse() {
    QString error;
    const norm::NormLimits limits;
    const int addresses = expectedCount([](int i, const QStringList&) { return i % 7 == 0; });
    QCOMPARE(exporting::countUnparsed(m_store, IncidentFilter(), limits, &error),
             std::optional<qint64>(addresses));
    // At most `most`, the first by id, each with the box as typed.
    const auto first = exporting::readUnparsed(m_store, IncidentFilter(), limits, 5, &error);
    QVERIFY2(first, qPrintable(error));
    QCOMPARE(first->size(), 5);
    qint64 previous = 0;
    for (const exporting::UnparsedCoordinates& u : *first) {
        QVERIFY(u.id > previous);
        previous = u.id;
        const auto incident = m_store.incident(u.id, &error);
        QVERIFY(incident);
        QCOMPARE(u.text, value(incident->values, "Instaladora_observaciones"));
        QCOMPARE(u.company, value(incident->values, "Instaladora_empresa"));
        QVERIFY(u.text.startsWith(QStringLiteral("Calle Mayor")));
    }
    IncidentFilter girona;
    girona.province = QStringLiteral("Girona");
    const int inGirona = expectedCount([](int i, const QStringList& v) {
        return i % 7 == 0 && value(v, "Instaladora_provincia") == "Girona";
    });
    QCOMPARE(exporting::countUnparsed(m_store, girona, limits, &error), std::optional<qint64>(inGirona));
    QCOMPARE(exporting::readUnparsed(m_store, girona, limits, 1000, &error)->size(), inGirona);

    // A dot's words; an id that is not there has none, and that is no failure.
    const auto label = exporting::readMapLabel(m_store, first->first().id, &error);
    QVERIFY(label);
    QCOMPARE(label->company, first->first().company);
    QVERIFY(!label->town.isEmpty());
    error = QStringLiteral("before");
    QVERIFY(!exporting::readMapLabel(m_store, 999999, &error));
    QCOMPARE(error, QString());
}

void TestDeskParts::mapReaderSaysWhyItCouldNotRead() {
    exporting::IncidentStore closed;
    const norm::NormLimits limits;
    QString dots, label, count, list;
    QVERIFY(!exporting::readMapDots(closed, IncidentFilter(), limits, true, &dots));
    QVERIFY(!exporting::readMapLabel(closed, 1, &label));
    QVERIFY(!exporting::countUnparsed(closed, IncidentFilter(), limits, &count));
    QVERIFY(!exporting::readUnparsed(closed, IncidentFilter(), limits, 10, &list));
    for (const QString& reason : {dots, label, count, list})
        QVERIFY2(!reason.isEmpty(), "a failure without its reason");
}

void TestDeskParts::mapPaneFillsAndNamesItsDots() {
    MapPane pane(Lang::Spanish);
    pane.resize(900, 400);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QSignalSpy activated(&pane, &MapPane::incidentActivated);
    IncidentFilter lleida;
    lleida.province = QStringLiteral("Lleida");
    const int inLleida = expectedCount(
        [](int, const QStringList& v) { return value(v, "Instaladora_provincia") == "Lleida"; });
    const int addresses = expectedCount([](int i, const QStringList& v) {
        return i % 7 == 0 && value(v, "Instaladora_provincia") == "Lleida";
    });
    QVERIFY(addresses > 0);

    // A change of filter asks after a pause; the refresh it asks for ends the wait.
    QSignalSpy due(&pane, &MapPane::due);
    pane.schedule();
    QVERIFY(pane.pending());
    QVERIFY(due.wait(5000));
    QVERIFY(!pane.pending());
    pane.schedule();
    QString error;
    QVERIFY2(pane.refresh(m_store, lleida, norm::NormLimits(), &error), qPrintable(error));
    QVERIFY(!pane.pending());
    QCOMPARE(due.count(), 1);

    QCOMPARE(pane.view()->points().size(), qsizetype(inLleida - addresses));
    QCOMPARE(pane.unparsedList()->count(), addresses);
    QVERIFY(pane.unparsedTitle()->text().contains(QString::number(addresses)));
    const MapPoint dot = pane.view()->points().first();
    QVERIFY(pane.labelOf(dot.id).endsWith(QStringLiteral(" — Lleida")));

    // The list's incidents open with a click, as the dots do.
    QListWidgetItem* item = pane.unparsedList()->item(0);
    QTest::mouseClick(pane.unparsedList()->viewport(), Qt::LeftButton, {},
                      pane.unparsedList()->visualItemRect(item).center());
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.first().value(0).toLongLong(), item->data(Qt::UserRole).toLongLong());

    // A store that went away names nothing; one that is not open changes nothing.
    exporting::IncidentStore closed;
    QVERIFY(pane.refresh(closed, lleida, norm::NormLimits(), &error));
    QCOMPARE(pane.view()->points().size(), qsizetype(inLleida - addresses));
    pane.forgetStore();
    QCOMPARE(pane.labelOf(dot.id), QString());
}

// ---- the detail ----------------------------------------------------------------------------

void TestDeskParts::detailPaneShowsOneIncidentAndSavesItsStatus() {
    test::TestServices services;
    DetailPane pane(Lang::Spanish, services.services());
    QSignalSpy changed(&pane, &DetailPane::statusChanged);
    auto* heading = pane.findChild<QLabel*>(QStringLiteral("deskHeading"));
    auto* save = pane.findChild<QPushButton*>(QStringLiteral("deskSaveStatus"));
    QVERIFY(!save->isEnabled());

    QString error;
    const qint64 id = 12;
    const auto stored = m_store.incident(id, &error);
    QVERIFY2(stored, qPrintable(error));
    QVERIFY2(pane.showIncident(m_store, id, norm::NormLimits(), &error), qPrintable(error));
    QCOMPARE(pane.incidentShown(), std::optional<qint64>(id));
    QVERIFY(heading->text().startsWith(value(stored->values, "Instaladora_empresa") + QStringLiteral(" — ")));
    QVERIFY(!pane.findChild<QPlainTextEdit*>(QStringLiteral("deskReport"))->toPlainText().isEmpty());

    // Its status, saved from the pane alone: stored with the note, said once.
    auto* status = pane.findChild<QComboBox*>(QStringLiteral("deskStatus"));
    status->setCurrentIndex(status->findData(QStringLiteral("in progress")));
    pane.findChild<QLineEdit*>(QStringLiteral("deskStatusNote"))
        ->setText(QStringLiteral("  Visita el lunes "));
    save->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().value(0).toLongLong(), id);
    const auto after = m_store.incident(id, &error);
    QVERIFY(after);
    QCOMPARE(after->history.last().status, IncidentStatus::InProgress);
    QCOMPARE(after->history.last().note, QStringLiteral("Visita el lunes"));
    QVERIFY(m_store.setStatus(id, IncidentStatus::New, QString(), QStringLiteral("2012-04-01T12:00:00Z"),
                              &error));

    // An incident that is not there empties the pane: nothing left to save into.
    QVERIFY(!pane.showIncident(m_store, 999999, norm::NormLimits(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(pane.incidentShown(), std::nullopt);
    QVERIFY(!save->isEnabled());
    QVERIFY(pane.findChild<QPlainTextEdit*>(QStringLiteral("deskReport"))->toPlainText().isEmpty());
}

// ---- opening -------------------------------------------------------------------------------

void TestDeskParts::theLastDatabaseIsRememberedWithoutItsPassword() {
    test::TestServices services;
    test::ScriptedPrompts prompts;
    StoreOpener opener(Lang::Spanish, services.services(), prompts);
    QVERIFY(!opener.last());

    // A file by its absolute path, and its folder for the next question.
    opener.remember(exporting::DatabaseTarget::sqlite(QStringLiteral("grupo.db")));
    const auto file = opener.last();
    QVERIFY(file);
    QCOMPARE(file->sqliteFile(), QDir::current().absoluteFilePath(QStringLiteral("grupo.db")));
    QCOMPARE(opener.lastFolder(), QDir::current().absolutePath());
    QCOMPARE(opener.lastConnection(), QString());

    // A server by its connection text, every value whole (quotes, backslashes, blanks), the
    // password nowhere.
    QString error;
    const auto server = exporting::DatabaseTarget::postgres(
        QStringLiteral("host=db1 port=5433 dbname='mesa de l\\'equip' user=marta password='x\\'y\\\\z w'"),
        &error);
    QVERIFY2(server, qPrintable(error));
    opener.remember(*server);
    const QString stored = readSetting(*services.settings, setting::DeskLastDatabase);
    QVERIFY(!stored.contains(QStringLiteral("password")));
    QVERIFY(!stored.contains(QStringLiteral("z w")));
    const auto again = opener.last();
    QVERIFY(again);
    auto withoutPassword = server->postgresOptions();
    withoutPassword.removeIf([](const auto& option) { return option.first == QLatin1String("password"); });
    QCOMPARE(again->postgresOptions(), withoutPassword);
    QVERIFY(again->postgresOptions().contains({QStringLiteral("dbname"), QStringLiteral("mesa de l'equip")}));
    QCOMPARE(opener.lastConnection(), StoreOpener::connectionText(*server, false));
    QCOMPARE(opener.lastFolder(), services.folders->homeFolder());

    // A remembered text that is no longer one is no database.
    writeSetting(*services.settings, setting::DeskLastDatabase, QStringLiteral("postgres:host='db1"));
    QVERIFY(!opener.last());
}

void TestDeskParts::aFileThatIsNoDatabaseIsNamedInTheRefusal() {
    test::TestServices services;
    test::ScriptedPrompts prompts; // no password is asked for a file
    StoreOpener opener(Lang::Spanish, services.services(), prompts);
    const QString path = m_dir.filePath(QStringLiteral("notas.txt"));
    QFile notes(path);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("Esto no es una base de datos, son las notas de la semana.\n");
    notes.close();
    QString error;
    QVERIFY(!opener.open(nullptr, exporting::DatabaseTarget::sqlite(path), &error));
    QVERIFY2(error.startsWith(QStringLiteral("No se pudo abrir")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("notas.txt")), qPrintable(error));
    const auto store = opener.open(nullptr, exporting::DatabaseTarget::sqlite(m_db), &error);
    QVERIFY2(store && store->isOpen(), qPrintable(error));
}

// ---- imports -------------------------------------------------------------------------------

void TestDeskParts::importsGoIntoTheOpenStoreAndAreSummed() {
    test::TestServices services;
    DeskImports imports(Lang::Spanish, services.services());
    QSignalSpy messages(&imports, &DeskImports::message);
    QSignalSpy added(&imports, &DeskImports::added);

    // Nothing open: the box says so, and nothing runs.
    services.dialogs.script = {MsgAnswer::Ok};
    imports.importPaths({m_dir.path()});
    QCOMPARE(services.dialogs.shown.size(), 1);
    QVERIFY(services.dialogs.shown[0].text.startsWith(QStringLiteral("Ninguna base de datos abierta")));
    QVERIFY(!imports.panel()->busy());

    QTemporaryDir dir;
    QString error;
    exporting::IncidentStore store;
    QVERIFY2(store.open(exporting::DatabaseTarget::sqlite(dir.filePath(QStringLiteral("nueva.db"))), &error),
             qPrintable(error));
    const QString drop = dir.filePath(QStringLiteral("recibidas"));
    QVERIFY(QDir().mkpath(drop));
    QVERIFY(test::writeFixtureFile(1, drop + QStringLiteral("/una.dat")));
    QVERIFY(test::writeFixtureFile(2, drop + QStringLiteral("/otra.dat")));
    QFile junk(drop + QStringLiteral("/rota.dat"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("no es un registro");
    junk.close();

    imports.setStore(&store);
    imports.importPaths({drop});
    QVERIFY(added.wait(30000));
    QCOMPARE(messages.last().value(0).toString(),
             QStringLiteral("3 archivos leídos, 2 incidencias añadidas, 0 ya estaban, 1 no importados"));
    QCOMPARE(services.dialogs.shown.size(), 1);

    // The same files again add nothing (the two already stored are not failures), and the
    // numbers add up to the files read.
    imports.importPaths({drop});
    QTRY_VERIFY_WITH_TIMEOUT(messages.size() == 2 && !imports.panel()->busy(), 30000);
    QCOMPARE(messages.last().value(0).toString(),
             QStringLiteral("3 archivos leídos, 0 incidencias añadidas, 2 ya estaban, 1 no importados"));
    QCOMPARE(added.size(), 1);
    imports.stop();
}

void TestDeskParts::anEndedImportIsSaid_data() {
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("inbox");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("box");
    const QString failed =
        QStringLiteral("La importación en \"mesa.db\" se detuvo después de 4 archivos: disk I/O error");
    QTest::newRow("failed") << true << false << false << 9 << failed << true;
    // The inbox tries again at its next look: a box every few seconds would help nobody.
    QTest::newRow("failed, inbox") << true << false << true << 9 << failed << false;
    QTest::newRow("stopped") << false << true << false << 9
                             << QStringLiteral("Importación detenida: 4 de 9 archivos leídos, 2 incidencias "
                                               "añadidas, 1 ya estaban, 1 no importados")
                             << false;
    QTest::newRow("done") << false << false << false << 4
                          << QStringLiteral(
                                 "4 archivos leídos, 2 incidencias añadidas, 1 ya estaban, 1 no importados")
                          << false;
    QTest::newRow("nothing found") << false << false << true << 0 << QString() << false;
}

void TestDeskParts::anEndedImportIsSaid() {
    QFETCH(bool, failed);
    QFETCH(bool, cancelled);
    QFETCH(bool, inbox);
    QFETCH(int, total);
    QFETCH(QString, said);
    QFETCH(bool, box);
    test::TestServices services;
    DeskImports imports(Lang::Spanish, services.services());
    QSignalSpy messages(&imports, &DeskImports::message);
    ImportResult result;
    result.job.target = exporting::DatabaseTarget::sqlite(QStringLiteral("mesa.db"));
    result.job.inbox = inbox;
    result.summary.failed = failed;
    result.summary.cancelled = cancelled;
    result.summary.error = QStringLiteral("disk I/O error");
    result.summary.total = total;
    result.summary.read = total == 0 ? 0 : 4;
    result.summary.added = total == 0 ? 0 : 2;
    result.summary.already = total == 0 ? 0 : 1;
    result.summary.skipped = total == 0 ? 0 : 1;
    if (box) services.dialogs.script = {MsgAnswer::Ok};
    // As the panel's worker ends it.
    emit imports.panel()->finished(result);
    QCOMPARE(messages.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) QCOMPARE(messages.first().value(0).toString(), said);
    QCOMPARE(services.dialogs.shown.size(), box ? 1 : 0);
    if (box) QCOMPARE(services.dialogs.shown[0].text, said);
}

QTEST_MAIN(TestDeskParts)
#include "tst_desk_parts.moc"
