// morvex-desk's window on a real SQLite database of 1000 made-up incidents: the table, its
// filters, the detail of one incident, its status, the map, imports, and bad input.

#include "bundle/bundle_writer.h"
#include "desk/desk_prompts.h"
#include "desk/desk_window.h"
#include "desk/detail_pane.h"
#include "desk/incident_table_model.h"
#include "desk/map_view.h"
#include "desk/norm_chart.h"
#include "desk_fixture.h"
#include "lang/desk_texts.h"
#include "norm/norm.h"
#include "pictures/picture_archive.h"
#include "scripted_prompts.h"
#include "settings/settings_catalogue.h"
#include "test_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace morvex;
using namespace morvex::desk;

namespace {

// Sets both the size of the shared database and the range expectedCount walks. The label texts
// below spell out 1000 themselves, so they have to change with it.
constexpr int kIncidents = 1000;

using test::ScriptedPrompts;

// What the made-up incidents are, counted straight from the generator (not from the database).
int expectedCount(const std::function<bool(int, const QStringList&)>& pred) {
    // The predicate gets the incident's number and its field values only: mid(2) cuts off the file
    // name and the hash, so positions agree with exportValueIndex. The file name can be empty
    // because no predicate sees it.
    int n = 0;
    for (int i = 0; i < kIncidents; ++i)
        if (pred(i, test::fixtureIncoming(i, QString()).cells.mid(2))) ++n;
    return n;
}

// QStringList::value gives an empty string for an index outside the list, so a key without a
// position compares as empty text instead of stopping the run.
QString value(const QStringList& values, const char* key) {
    return values.value(exporting::exportValueIndex(key));
}

} // namespace

class TestDesk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensTheDatabaseAndCountsEveryIncident();
    void filtersNarrowTheTable_data();
    void filtersNarrowTheTable();
    void typingFiltersAfterAPause();
    void sortingAsksTheDatabase();
    void detailShowsTheToolsReportChannelsAndChart();
    void statusChangeIsStoredWithWhoAndNote();
    void mapShowsParsedIncidentsAndListsTheOthers();
    void bundlePicturesShowAsAContactSheet();
    void coordinatesOfTenThousandCharactersAreListedShort();
    void anotherProgramsDatabaseIsRefused();
    void aConnectionTextThatIsNotOneIsSaid_data();
    void aConnectionTextThatIsNotOneIsSaid();
    void aLostConnectionIsNamedAndTheWindowSurvives();
    void geometryAndLastDatabaseAreRemembered();
    void catalanWindowSpeaksCatalan();

private:
    std::unique_ptr<DeskWindow> openWindow(test::TestServices& services, ScriptedPrompts& prompts,
                                           Lang lang = Lang::Spanish);
    // Holds the shared database for the whole run; QTemporaryDir deletes the folder with its
    // contents when the test object goes.
    QTemporaryDir m_dir;
    QString m_db;
};

// Runs once before the other slots. If a check fails here, Qt Test runs none of them, so they can
// take the filled database for granted. The store is local, so it is gone before the first window
// opens the file.
void TestDesk::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath(QStringLiteral("grupo.db"));
    exporting::IncidentStore store;
    QString error;
    QVERIFY2(store.open(exporting::DatabaseTarget::sqlite(m_db), &error), qPrintable(error));
    QVERIFY2(test::fillFixtureStore(store, kIncidents, &error), qPrintable(error));
}

// Gives null on failure because QVERIFY returns without a value and cannot be used in a function
// that returns one; callers check the pointer themselves. They declare services and prompts before
// the window, so both outlive it. The window is shown and exposed before the database opens, as
// tests of focus and clicks need a real window on screen.
std::unique_ptr<DeskWindow> TestDesk::openWindow(test::TestServices& services, ScriptedPrompts& prompts,
                                                 Lang lang) {
    auto window = std::make_unique<DeskWindow>(lang, services.services(), prompts);
    window->resize(1400, 860);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    if (!window->openDatabase(exporting::DatabaseTarget::sqlite(m_db))) return nullptr;
    return window;
}

void TestDesk::opensTheDatabaseAndCountsEveryIncident() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("deskCount"))->text(),
             QStringLiteral("1000 incidencias"));
    // Fetched on demand: the first screenful, not the thousand.
    QVERIFY(window->model()->rowCount() < kIncidents);
    QVERIFY(window->model()->canFetchMore());
    QCOMPARE(window->model()->headerData(IncidentTableModel::WorstMer, Qt::Horizontal).toString(),
             QStringLiteral("Peor MER (dB)"));
    // Newest measurement first, shown as the form writes dates.
    const QString first = window->model()->index(0, IncidentTableModel::Date).data().toString();
    const QString second = window->model()->index(1, IncidentTableModel::Date).data().toString();
    QVERIFY(QDate::fromString(first, QStringLiteral("dd/MM/yyyy")) >=
            QDate::fromString(second, QStringLiteral("dd/MM/yyyy")));
    // The flag and the worst MER agree with the norm's judgement of the same rows.
    for (int row = 0; row < 40; ++row) {
        const qint64 id = window->model()->idAt(row);
        QString error;
        const auto incident = window->store().incident(id, &error);
        QVERIFY2(incident, qPrintable(error));
        const bool below = norm::belowNorm(norm::judgeChannels(incident->values));
        QCOMPARE(window->model()->index(row, IncidentTableModel::BelowNorm).data().toString(),
                 below ? QStringLiteral("Sí") : QString());
    }
}

void TestDesk::filtersNarrowTheTable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("province");
    QTest::addColumn<bool>("belowNorm");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("expected");
    auto company = [](const char* c) {
        return expectedCount([c](int, const QStringList& v) {
            return value(v, "Instaladora_empresa") == QString::fromUtf8(c);
        });
    };
    QTest::newRow("company, any case") << "antenas martí"
                                       << "" << false << QDate() << QDate() << company("Antenas Martí");
    // % and _ are searched as themselves, not as wildcards.
    QTest::newRow("percent sign") << "100%"
                                  << "" << false << QDate() << QDate() << company("Antenistes 100%");
    QTest::newRow("underscore") << "_"
                                << "" << false << QDate() << QDate()
                                << expectedCount([](int, const QStringList&) {
                                       return true;
                                   }); // every file name has one
    QTest::newRow("quote") << "o'"
                           << "" << false << QDate() << QDate() << 0;
    QTest::newRow("province") << ""
                              << "Girona" << false << QDate() << QDate()
                              << expectedCount([](int, const QStringList& v) {
                                     return value(v, "Instaladora_provincia") == "Girona";
                                 });
    QTest::newRow("below norm") << ""
                                << "" << true << QDate() << QDate()
                                << expectedCount([](int, const QStringList& v) {
                                       return norm::belowNorm(norm::judgeChannels(v));
                                   });
    QTest::newRow("date range") << ""
                                << "" << false << QDate(2012, 6, 1) << QDate(2012, 6, 30)
                                << expectedCount([](int, const QStringList& v) {
                                       const QDate d =
                                           QDate::fromString(value(v, "Ubicacion_Fecha"), "dd/MM/yyyy");
                                       return d >= QDate(2012, 6, 1) && d <= QDate(2012, 6, 30);
                                   });
    QTest::newRow("all at once") << "Senyal"
                                 << "Barcelona" << true << QDate() << QDate()
                                 << expectedCount([](int, const QStringList& v) {
                                        return value(v, "Instaladora_empresa") == "Senyal Nord" &&
                                               value(v, "Instaladora_provincia") == "Barcelona" &&
                                               norm::belowNorm(norm::judgeChannels(v));
                                    });
}

void TestDesk::filtersNarrowTheTable() {
    QFETCH(QString, text);
    QFETCH(QString, province);
    QFETCH(bool, belowNorm);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, expected);
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    window->textFilter()->setText(text);
    // Looks the province up by the data behind the item and not by its label. The empty province
    // has to be found as well, as the choice that does not narrow; an index of -1 would clear the
    // box instead.
    const int at = window->provinceFilter()->findData(province);
    QVERIFY2(at >= 0, "the province is not offered");
    window->provinceFilter()->setCurrentIndex(at);
    window->belowNormFilter()->setChecked(belowNorm);
    // One check serves both ends, since the data rows give two dates or none.
    if (from.isValid()) {
        window->fromEnabled()->setChecked(true);
        window->fromDate()->setDate(from);
        window->toEnabled()->setChecked(true);
        window->toDate()->setDate(to);
    }
    // Queries at once instead of waiting for the typing pause, so the label and the model can be
    // read on the next lines. It returns false when the query fails, which keeps a stale count
    // from being compared.
    QVERIFY(window->applyFilter());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("deskCount"))->text(),
             expected == 1 ? QStringLiteral("1 incidencia") : QStringLiteral("%1 incidencias").arg(expected));
    // The label shows the count for the whole filter, while the model holds only the rows fetched
    // so far. Fetching to the end makes the two comparable and shows that the batches add up to
    // the same number.
    while (window->model()->canFetchMore())
        window->model()->fetchMore();
    QCOMPARE(window->model()->rowCount(), expected);
}

void TestDesk::typingFiltersAfterAPause() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    auto* count = window->findChild<QLabel*>(QStringLiteral("deskCount"));
    // The keys are sent without a delay, so the label still shows the old count right after them.
    // QTRY_COMPARE below then keeps the event loop running until the delayed query has changed it.
    QTest::keyClicks(window->textFilter(), QStringLiteral("Telecom"));
    // Not one query per key: the table asks once the typing stops.
    QCOMPARE(count->text(), QStringLiteral("1000 incidencias"));
    const int expected = expectedCount(
        [](int, const QStringList& v) { return value(v, "Instaladora_empresa") == "Telecom Sur"; });
    QTRY_COMPARE(count->text(), QStringLiteral("%1 incidencias").arg(expected));
    // Enter goes to the table and opens its first incident.
    QTest::keyClick(window->textFilter(), Qt::Key_Return);
    QVERIFY(window->table()->hasFocus());
    QCOMPARE(window->table()->selectionModel()->selectedRows().value(0).row(), 0);
    QCOMPARE(window->detail()->incidentShown(), std::optional<qint64>(window->model()->idAt(0)));
    // The map is filled later than the table, so its points are counted only once nothing is
    // pending. Telecom Sur has the incidents with i % 7 = 1, none of them an address, so all 143
    // are expected as points.
    QTRY_VERIFY(!window->mapPending());
    QCOMPARE(window->map()->points().size(), qsizetype(expectedCount([](int i, const QStringList& v) {
                 return value(v, "Instaladora_empresa") == "Telecom Sur" && i % 7 != 0;
             })));
}

void TestDesk::sortingAsksTheDatabase() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    window->table()->sortByColumn(IncidentTableModel::WorstMer, Qt::AscendingOrder);
    // Incidents without a MER come first ascending; after them the lowest MER of all.
    double previous = -1;
    // Counts the rows that show a number. Empty cells are skipped, so the order check would pass
    // on a table without a single MER; the demand for more than 100 numbers rules that out and
    // needs a first batch larger than that.
    int numbers = 0;
    for (int row = 0; row < window->model()->rowCount(); ++row) {
        const QString shown = window->model()->index(row, IncidentTableModel::WorstMer).data().toString();
        if (shown.isEmpty()) continue;
        QVERIFY(shown.toDouble() >= previous);
        previous = shown.toDouble();
        ++numbers;
    }
    QVERIFY(numbers > 100);
    // Telecom Sur is the last of the seven names in the alphabet, so a descending sort over the
    // whole database has to put it in row 0, whatever rows were loaded before.
    window->table()->sortByColumn(IncidentTableModel::Company, Qt::DescendingOrder);
    QCOMPARE(window->model()->index(0, IncidentTableModel::Company).data().toString(),
             QStringLiteral("Telecom Sur"));
}

void TestDesk::detailShowsTheToolsReportChannelsAndChart() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    // Incident 22 of the generator: a MER row below the norm.
    window->textFilter()->setText(QStringLiteral("incidencia_22.dat"));
    QVERIFY(window->applyFilter());
    // The .dat ending in the search text makes the match unique: without it incidents 220 to 229
    // would be found too.
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("deskCount"))->text(), QStringLiteral("1 incidencia"));
    window->table()->selectRow(0);
    DetailPane* detail = window->detail();
    QVERIFY(detail->incidentShown().has_value());

    // The report is the tool's, byte for byte, for the same data file and the same clock.
    const QString dataFile = m_dir.filePath(QStringLiteral("incidencia_22.dat"));
    QVERIFY(test::writeFixtureFile(22, dataFile));
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Sends the tool to a configuration folder under this test's own root, so the settings of
    // whoever runs the tests cannot change the report it prints.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), services.root() + QStringLiteral("/no-config"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(MORVEX_TOOL), {QStringLiteral("report"), dataFile});
    // False if the tool did not start or is still running after 30 seconds, so the exit code below
    // is that of a finished run.
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    const QString toolReport = QString::fromUtf8(tool.readAllStandardOutput());
    const QString shown = detail->findChild<QPlainTextEdit*>(QStringLiteral("deskReport"))->toPlainText();
    // Everything but the last line, which carries the moment of printing.
    auto withoutLast = [](QString text) {
        // Line ends are made equal first, because toPlainText separates lines with a bare line
        // feed. The cut is at the last line feed, so "a\nb\nc" becomes "a\nb". A text that ended
        // in a line feed would lose only that and keep its last line, so neither report may end in
        // one.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text.left(text.lastIndexOf(QLatin1Char('\n')));
    };
    QCOMPARE(withoutLast(shown), withoutLast(toolReport));
    // The window takes the time from the clock in the test services, so its last line is known to
    // the second, which the tool's is not.
    QVERIFY(shown.endsWith(QStringLiteral("Imprimido el 05/03/2012 a las 10:30:00 .")));

    // Channel rows: 22 % 5 + 1 = 3 rows, the last with its MER of 18.2 failing.
    auto* channels = detail->findChild<QTableWidget*>(QStringLiteral("deskChannels"));
    // Cells are addressed by fixed column numbers here and below: 3 is the level, 5 the MER and 7
    // the verdict. A column put in before them shifts these checks.
    QCOMPARE(channels->rowCount(), 3);
    QCOMPARE(channels->item(2, 5)->text(), QStringLiteral("18.2"));
    QVERIFY(channels->item(2, 7)->text().startsWith(QStringLiteral("no cumple: MER")));
    QCOMPARE(channels->item(0, 7)->text(), QStringLiteral("cumple"));
    auto* chart = detail->findChild<NormChart*>(QStringLiteral("deskChart"));
    QCOMPARE(chart->categories().size(), 3);
    QVERIFY(chart->categories()[2].endsWith(QStringLiteral("✗")));
    // Incident 26 has a level typed as "n/d": shown as typed, not judged.
    window->textFilter()->setText(QStringLiteral("incidencia_26.dat"));
    // The channel table and the chart found for incident 22 are read again after this, so the pane
    // has to refill its widgets for a new incident and not replace them. 26 % 13 = 0 puts the
    // unreadable level in row 1.
    QVERIFY(window->applyFilter());
    window->table()->selectRow(0);
    QCOMPARE(channels->item(0, 3)->text(), QStringLiteral("n/d"));
    QCOMPARE(channels->item(0, 7)->text(), QStringLiteral("no se entiende: dBuV"));
    QVERIFY(chart->categories()[0].endsWith(QStringLiteral("(?)")));
    // No pictures came with a loose data file.
    auto* pictures = detail->findChild<QListWidget*>(QStringLiteral("deskPictures"));
    // The list is never left blank: without pictures it holds one item that says so, hence a count
    // of 1 and not 0.
    QCOMPARE(pictures->count(), 1);
    QCOMPARE(pictures->item(0)->text(), QStringLiteral("Esta incidencia no tiene fotos."));
}

void TestDesk::statusChangeIsStoredWithWhoAndNote() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    window->table()->selectRow(3);
    // Selecting a row shows its incident at once, without a turn of the event loop, so the
    // optional already holds the id. The id is kept because the row number means nothing once the
    // filter changes.
    const qint64 id = *window->detail()->incidentShown();
    auto* status = window->detail()->findChild<QComboBox*>(QStringLiteral("deskStatus"));
    status->setCurrentIndex(status->findData(QStringLiteral("closed")));
    QTest::keyClicks(window->detail()->findChild<QLineEdit*>(QStringLiteral("deskStatusNote")),
                     QStringLiteral("Antena reorientada"));
    // Has to be set before the click, because saving takes the time of the change from this clock.
    // 9:15 UTC on 2 April 2012 is stored as the text 2012-04-02T09:15:00Z.
    services.clock.time = QDateTime(QDate(2012, 4, 2), QTime(9, 15, 0), Qt::UTC);
    QTest::mouseClick(window->detail()->findChild<QPushButton*>(QStringLiteral("deskSaveStatus")),
                      Qt::LeftButton);
    QVERIFY(services.dialogs.shown.isEmpty());
    QString error;
    const auto stored = window->store().incident(id, &error);
    QVERIFY(stored);
    // New entries go to the end of the history, so last() is the change just saved.
    QCOMPARE(stored->history.last().status, exporting::IncidentStatus::Closed);
    QCOMPARE(stored->history.last().note, QStringLiteral("Antena reorientada"));
    QCOMPARE(stored->history.last().changedBy, window->store().actingUser());
    QCOMPARE(stored->history.last().changedAt, QStringLiteral("2012-04-02T09:15:00Z"));
    QVERIFY(window->detail()
                ->findChild<QLabel*>(QStringLiteral("deskHistory"))
                ->text()
                .contains(QStringLiteral("Cerrada  Antena reorientada")));
    // The table and the status filter see it.
    window->statusFilter()->setCurrentIndex(window->statusFilter()->findData(QStringLiteral("closed")));
    // Choosing a status queries by itself, with no call of applyFilter. The single row relies on
    // no earlier test having closed an incident in the shared database.
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->model()->idAt(0), id);
    QCOMPARE(window->model()->index(0, IncidentTableModel::Status).data().toString(),
             QStringLiteral("Cerrada"));
}

void TestDesk::mapShowsParsedIncidentsAndListsTheOthers() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    window->provinceFilter()->setCurrentIndex(
        window->provinceFilter()->findData(QStringLiteral("Las Palmas")));
    // Fills the map now, so the test need not wait for the delayed refresh that follows a change
    // of filter.
    window->refreshMap();
    const int inLasPalmas = expectedCount(
        [](int, const QStringList& v) { return value(v, "Instaladora_provincia") == "Las Palmas"; });
    // Las Palmas is entry 11 of the twelve towns, which gives 83 incidents. Those that also divide
    // by 7 are 35, 119 and so on in steps of 84 up to 959: 12 addresses, which leaves 71 points.
    const int addresses = expectedCount([](int i, const QStringList& v) {
        return value(v, "Instaladora_provincia") == "Las Palmas" && i % 7 == 0;
    });
    QCOMPARE(window->map()->points().size(), qsizetype(inLasPalmas - addresses));
    QCOMPARE(window->unparsedList()->count(), addresses);
    QVERIFY(window->unparsedList()->item(0)->text().contains(QStringLiteral("Calle Mayor")));
    // Every dot stands in the Canary Islands.
    for (const MapPoint& p : window->map()->points()) {
        // The point has the longitude in x and the latitude in y. The generator keeps these
        // incidents within 28.12 to 28.28 and -15.61 to -15.43, so swapped axes or a lost minus
        // sign would land outside the box.
        QVERIFY(p.lonLat.y() > 27.5 && p.lonLat.y() < 29.5);
        QVERIFY(p.lonLat.x() > -16.5 && p.lonLat.x() < -15.0);
    }
    // A click on a dot opens its incident.
    MapView* map = window->map();
    const MapPoint target = map->points().constLast();
    QTest::mouseClick(map, Qt::LeftButton, {}, map->toWidget(target.lonLat).toPoint());
    QVERIFY(window->detail()->incidentShown().has_value());
    // Compared with what incidentAt finds at that place and not with the target itself, because
    // the dots of one town lie hundredths of a degree apart and another one may be under the
    // click.
    QCOMPARE(map->incidentAt(map->toWidget(target.lonLat)), window->detail()->incidentShown());
    // So does an item of the list of coordinates that did not parse.
    const qint64 listed = window->unparsedList()->item(0)->data(Qt::UserRole).toLongLong();
    // The click goes to the viewport because visualItemRect gives its rectangle in viewport
    // coordinates. The item carries the incident's id in UserRole, which is how its text leads
    // back to the incident.
    QTest::mouseClick(window->unparsedList()->viewport(), Qt::LeftButton, {},
                      window->unparsedList()->visualItemRect(window->unparsedList()->item(0)).center());
    QCOMPARE(window->detail()->incidentShown(), std::optional<qint64>(listed));
}

void TestDesk::bundlePicturesShowAsAContactSheet() {
    test::TestServices services;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    // An installer's bundle: the data file, two meter screenshots and one file that is no picture.
    const QString shots = dir.filePath(QStringLiteral("capturas"));
    QVERIFY(QDir().mkpath(shots));
    for (auto [name, size] :
         {std::pair{"medida_1.jpg", QSize(640, 480)}, std::pair{"medida_2.jpg", QSize(320, 240)}}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        QPainter(&image).fillRect(QRect(QPoint(10, 10), size / 2), Qt::yellow);
        QVERIFY(image.save(shots + QLatin1Char('/') + QString::fromLatin1(name), "JPG"));
    }
    QFile broken(shots + QStringLiteral("/medida_3.jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const QString archive = dir.filePath(QStringLiteral("Morvex_picture.dat"));
    QVERIFY(pictures::packArchive(shots, pictures::listPictureFiles(shots), archive).written);
    const QString dataFile = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    QVERIFY(test::writeFixtureFile(7, dataFile));
    const QString inbox = dir.filePath(QStringLiteral("recibidos"));
    QVERIFY(QDir().mkpath(inbox));
    const bundle::BundleOutcome made =
        bundle::writeBundle({dataFile, archive, QByteArray("%PDF-1.4\n"), QDateTime::currentDateTime()},
                            inbox + QStringLiteral("/incidencia.zip"));
    QVERIFY2(made.written, qPrintable(made.error));
    // The loose archive beside it is not an incident of its own: skipped, and said so.
    QVERIFY(QFile::copy(archive, inbox + QStringLiteral("/Morvex_picture.dat")));

    DeskWindow window(Lang::Spanish, services.services(), prompts);
    window.resize(1200, 800);
    QVERIFY(window.openDatabase(exporting::DatabaseTarget::sqlite(dir.filePath(QStringLiteral("fotos.db")))));
    window.importPaths({inbox});
    QTRY_VERIFY_WITH_TIMEOUT(!window.imports()->busy(), 30000);
    const QList<ImportLine> lines = window.imports()->lastResult().lines;
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].result, ImportLine::Result::Skipped);
    QVERIFY2(lines[0].detail.contains(QStringLiteral("picture archive")), qPrintable(lines[0].detail));
    QCOMPARE(lines[1].result, ImportLine::Result::Added);
    window.table()->selectRow(0);
    auto* sheet = window.detail()->findChild<QListWidget*>(QStringLiteral("deskPictures"));
    QCOMPARE(sheet->count(), 3);
    QCOMPARE(sheet->item(0)->text(), QStringLiteral("medida_1.jpg"));
    // Thumbnails keep the picture's shape; the file that is no picture is a grey box, said so.
    const QSize thumb = sheet->item(0)->icon().availableSizes().value(0);
    QCOMPARE(thumb.width() * 3, thumb.height() * 4);
    QVERIFY(sheet->item(2)->toolTip().contains(QStringLiteral("no es una imagen legible")));
    // A click shows the picture at full size.
    QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, sheet->visualItemRect(sheet->item(0)).center());
    auto* full = window.findChild<QDialog*>(QStringLiteral("deskPictureDialog"));
    QVERIFY(full);
    QCOMPARE(full->windowTitle(), QStringLiteral("medida_1.jpg"));
    QCOMPARE(full->findChild<QLabel*>(QStringLiteral("deskPictureFull"))->pixmap().size(), QSize(640, 480));
}

void TestDesk::coordinatesOfTenThousandCharactersAreListedShort() {
    test::TestServices services;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("largo.db"));
    // What no data file holds but a database may: someone's import of a 10,000-character text.
    QString huge;
    while (huge.size() < 10000)
        huge += QStringLiteral("41.38,2.17 ");
    // Each piece has 11 characters, so the loop stops at 910 pieces, or 10,010 characters, and
    // this cuts the last ten. A single piece would parse as coordinates; the whole text must not,
    // and has to end up in the list.
    huge.truncate(10000);
    {
        exporting::IncidentStore store;
        QString error, storedAs;
        QVERIFY2(store.open(exporting::DatabaseTarget::sqlite(db), &error), qPrintable(error));
        exporting::IncidentStore::Incoming in = test::fixtureIncoming(3, QStringLiteral("largo.dat"));
        // The 2 steps over the file name and the hash that stand before the field values. The hash
        // stays that of the unchanged record, and the store is still expected to add the incident.
        in.cells[2 + exporting::exportValueIndex("Instaladora_observaciones")] = huge;
        QVERIFY(store.beginImport(&error));
        QCOMPARE(store.add(in, QStringLiteral("2012-03-05T10:30:00Z"), &storedAs, &error),
                 exporting::IncidentStore::Added::Added);
        QVERIFY(store.commitImport(&error));
    }
    DeskWindow window(Lang::Spanish, services.services(), prompts);
    window.resize(1200, 800);
    QVERIFY(window.openDatabase(exporting::DatabaseTarget::sqlite(db)));
    window.refreshMap();
    QCOMPARE(window.map()->points().size(), 0);
    QCOMPARE(window.unparsedList()->count(), 1);
    QVERIFY(window.unparsedList()->item(0)->text().size() < 100);
    QVERIFY(window.unparsedList()->item(0)->toolTip().size() <= 400);
    window.table()->selectRow(0);
    QVERIFY(window.detail()->incidentShown().has_value());
    QVERIFY(services.dialogs.shown.isEmpty());
}

void TestDesk::anotherProgramsDatabaseIsRefused() {
    test::TestServices services;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("contabilidad.db"));
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(other);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE facturas (numero INTEGER, importe REAL)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    const QByteArray before = [&] {
        QFile f(other);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    DeskWindow window(Lang::Spanish, services.services(), prompts);
    services.dialogs.script = {MsgAnswer::Ok};
    QVERIFY(!window.openDatabase(exporting::DatabaseTarget::sqlite(other)));
    QCOMPARE(services.dialogs.shown.size(), 1);
    QVERIFY2(services.dialogs.shown[0].text.contains(QStringLiteral(": no es una base de datos de Morvex")),
             qPrintable(services.dialogs.shown[0].text));
    QCOMPARE(services.dialogs.shown[0].icon, MsgIcon::Critical);
    QFile after(other);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QVERIFY(readSetting(*services.settings, setting::DeskLastDatabase).isEmpty());
}

// morvex-desk --postgres "postgresql://…" (an address, not keyword=value pairs): the user hears
// why nothing opened, and nothing is remembered as the last database.
void TestDesk::aConnectionTextThatIsNotOneIsSaid_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("said");
    QTest::newRow("an address, in Catalan")
        << Lang::Catalan << "postgresql://db1/morvex"
        << "No s'ha pogut obrir PostgreSQL: escriu la connexió com a parells clau=valor (host=… dbname=… "
           "user=…), no com una adreça";
    QTest::newRow("an unknown keyword, in Spanish")
        << Lang::Spanish << "host=db1 colour=red"
        << "No se pudo abrir PostgreSQL: \"colour\" no es una clave de conexión conocida";
    QTest::newRow("a port that is not one, in Catalan")
        << Lang::Catalan << "host=db1 port=99999"
        << "No s'ha pogut obrir PostgreSQL: el port del text de connexió no és un número de port";
    QTest::newRow("an open quote, in Spanish")
        << Lang::Spanish << "host='db1"
        << "No se pudo abrir PostgreSQL: una comilla del texto de conexión no se cierra";
}

void TestDesk::aConnectionTextThatIsNotOneIsSaid() {
    QFETCH(Lang, lang);
    QFETCH(QString, connection);
    QFETCH(QString, said);
    test::TestServices services;
    ScriptedPrompts prompts;
    DeskWindow window(lang, services.services(), prompts);
    services.dialogs.script = {MsgAnswer::Ok};
    QVERIFY(!window.openConnection(connection));
    QCOMPARE(services.dialogs.shown.size(), 1);
    QCOMPARE(services.dialogs.shown[0].icon, MsgIcon::Critical);
    QCOMPARE(services.dialogs.shown[0].text, said);
    QVERIFY(prompts.passwordRequests.isEmpty());
    QVERIFY(readSetting(*services.settings, setting::DeskLastDatabase).isEmpty());
}

void TestDesk::aLostConnectionIsNamedAndTheWindowSurvives() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts);
    QVERIFY(window);
    window->table()->selectRow(0);
    // The connection goes away under the window (as a server that stops does).
    window->store().database().close();
    window->textFilter()->setText(QStringLiteral("Girona"));
    services.dialogs.script = {MsgAnswer::Ok};
    QVERIFY(!window->applyFilter());
    QCOMPARE(services.dialogs.shown.size(), 1);
    QVERIFY2(services.dialogs.shown.last().text.contains(QStringLiteral("grupo.db")),
             qPrintable(services.dialogs.shown.last().text));
    QVERIFY(window->isVisible());
    // Opening it again brings everything back.
    QVERIFY(window->openDatabase(exporting::DatabaseTarget::sqlite(m_db)));
    QVERIFY(window->model()->rowCount() > 0);
}

void TestDesk::geometryAndLastDatabaseAreRemembered() {
    test::TestServices services;
    ScriptedPrompts prompts;
    {
        // The block closes and destroys the first window before the second is made. The settings
        // in services outlive it and are the only link between the two windows.
        auto window = openWindow(services, prompts);
        QVERIFY(window);
        window->resize(1100, 700);
        window->close();
    }
    // The prefix tells which kind of database the rest of the text names, so openLastDatabase can
    // open it from this one setting.
    QCOMPARE(readSetting(*services.settings, setting::DeskLastDatabase), QStringLiteral("sqlite:") + m_db);
    DeskWindow again(Lang::Spanish, services.services(), prompts);
    // The second window has not been shown and has opened nothing yet, so its constructor must
    // have restored the size.
    QCOMPARE(again.size(), QSize(1100, 700));
    QVERIFY(again.openLastDatabase());
    QCOMPARE(again.findChild<QLabel*>(QStringLiteral("deskCount"))->text(),
             QStringLiteral("1000 incidencias"));
}

void TestDesk::catalanWindowSpeaksCatalan() {
    test::TestServices services;
    ScriptedPrompts prompts;
    auto window = openWindow(services, prompts, Lang::Catalan);
    QVERIFY(window);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("deskCount"))->text(),
             QStringLiteral("1000 incidències"));
    QCOMPARE(window->model()->headerData(IncidentTableModel::Province, Qt::Horizontal).toString(),
             QStringLiteral("Província"));
    // The newest incident still has its first status here, because the status test closes the one
    // in row 3 and not the one in row 0.
    QCOMPARE(window->model()->index(0, IncidentTableModel::Status).data().toString(), QStringLiteral("Nova"));
    window->table()->selectRow(0);
    const QString report =
        window->detail()->findChild<QPlainTextEdit*>(QStringLiteral("deskReport"))->toPlainText();
    QVERIFY(report.startsWith(QStringLiteral("Grup de Treball Enginyeria Pelnor")));
    // tabText returns the label with its ampersand, which marks the shortcut letter and does not
    // show on the tab.
    QCOMPARE(window->detail()->tabs()->tabText(1), QStringLiteral("Canals i nor&ma"));
}

// Supplies a main function with a QApplication, which widgets need. The class with Q_OBJECT is
// defined in this source file, so the code moc generates for it is included after the definition.
QTEST_MAIN(TestDesk)
#include "tst_desk.moc"
