// morvex-desk on the group's PostgreSQL database: the throw-away cluster of the test run (its
// socket named by MORVEX_TEST_PG_ENV); every case skips with the reason where it is absent.

#include "desk/desk_prompts.h"
#include "desk/desk_window.h"
#include "desk/incident_table_model.h"
#include "desk/map_view.h"
#include "desk_fixture.h"
#include "pg_test_cluster.h"
#include "scripted_prompts.h"
#include "settings/settings_catalogue.h"
#include "test_services.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace morvex;
using namespace morvex::desk;

namespace {

// The first two cases share a database filled with this many incidents, and the filter case builds
// the same ones again from indexes 0 to 299 to work out its counts, so filling and counting must
// keep using one constant.
constexpr int kIncidents = 300;

using test::ScriptedPrompts;

// The label is found by its object name, so the window must keep calling it deskCount.
QString countText(DeskWindow& w) {
    return w.findChild<QLabel*>(QStringLiteral("deskCount"))->text();
}

// Everything the settings store holds, as one text.
QString storedSettings(const test::TestServices& services) {
    QString all;
    // Subfolders are walked too, so a password written to a nested file would also turn up in the
    // text.
    QDirIterator it(services.settings->folder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
    }
    return all;
}

} // namespace

// Qt Test runs these slots in the order declared, and a skip in initTestCase() skips the rest. The
// first two cases read the database filled there; the last one stops its server and so starts a
// cluster of its own.
class TestDeskPostgres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordIsAskedAndNeverStored();
    void filtersAndMapOnTheServer();
    void aServerThatGoesAwayIsNamedAndTheWindowSurvives();

private:
    PgTestCluster m_cluster;
    QString m_db;
};

void TestDeskPostgres::initTestCase() {
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    m_db = m_cluster.createDatabase(QStringLiteral("installer"));
    QString error;
    // With the password in the connection text the store opens without a prompt; the cases below
    // build the same target without it, which is what makes the window ask. The leading space
    // parts it from the setting before it.
    const auto target =
        exporting::DatabaseTarget::postgres(m_cluster.connection(m_db, QStringLiteral("installer")) +
                                                QStringLiteral(" password=") + m_cluster.installerPassword(),
                                            &error);
    QVERIFY2(target, qPrintable(error));
    exporting::IncidentStore store;
    QVERIFY2(store.open(*target, &error), qPrintable(error));
    QVERIFY2(test::fillFixtureStore(store, kIncidents, &error), qPrintable(error));
}

void TestDeskPostgres::passwordIsAskedAndNeverStored() {
    test::TestServices services;
    ScriptedPrompts prompts;
    prompts.passwords = {QStringLiteral("wrong"), m_cluster.installerPassword()};
    QString error;
    const auto target =
        exporting::DatabaseTarget::postgres(m_cluster.connection(m_db, QStringLiteral("installer")), &error);
    QVERIFY(target);
    DeskWindow window(Lang::Spanish, services.services(), prompts);
    QVERIFY(window.openDatabase(*target));
    // Asked once without a password, once more after the wrong one; each time naming the server.
    QCOMPARE(prompts.passwordRequests.size(), 2);
    QVERIFY(prompts.passwordRequests[0].contains(QStringLiteral("en el servidor PostgreSQL")));
    QVERIFY(services.dialogs.shown.isEmpty());
    QCOMPARE(countText(window), QStringLiteral("%1 incidencias").arg(kIncidents));
    window.close();
    // The last database is remembered, its password nowhere.
    const QString last = readSetting(*services.settings, setting::DeskLastDatabase);
    QVERIFY(last.startsWith(QStringLiteral("postgres:")));
    QVERIFY(last.contains(QStringLiteral("installer")));
    QVERIFY(!storedSettings(services).contains(m_cluster.installerPassword()));
    QVERIFY(!storedSettings(services).contains(QStringLiteral("password")));
    // Opening it again asks again.
    DeskWindow again(Lang::Spanish, services.services(), prompts);
    prompts.passwords = {m_cluster.installerPassword()};
    QVERIFY(again.openLastDatabase());
    QCOMPARE(prompts.passwordRequests.size(), 3);
    // The password question cancelled: the box says why, nothing is opened.
    DeskWindow third(Lang::Spanish, services.services(), prompts);
    prompts.passwords = {std::nullopt};
    services.dialogs.script = {MsgAnswer::Ok};
    QVERIFY(!third.openDatabase(*target));
    QCOMPARE(services.dialogs.shown.size(), 1);
    QVERIFY(services.dialogs.shown[0].text.contains(QStringLiteral("PostgreSQL")));
    QVERIFY(!services.dialogs.shown[0].text.contains(m_cluster.installerPassword()));
}

void TestDeskPostgres::filtersAndMapOnTheServer() {
    test::TestServices services;
    ScriptedPrompts prompts;
    prompts.passwords = {m_cluster.installerPassword()};
    QString error;
    const auto target =
        exporting::DatabaseTarget::postgres(m_cluster.connection(m_db, QStringLiteral("installer")), &error);
    DeskWindow window(Lang::Catalan, services.services(), prompts);
    window.resize(1200, 800);
    QVERIFY(window.openDatabase(*target));
    int below = 0, martí = 0;
    for (int i = 0; i < kIncidents; ++i) {
        const QStringList values = test::fixtureIncoming(i, QString()).cells.mid(2);
        if (norm::belowNorm(norm::judgeChannels(values))) ++below;
        if (values.value(exporting::exportValueIndex("Instaladora_empresa")) ==
            QStringLiteral("Antenas Martí"))
            ++martí;
    }
    // Case does not matter on the server either (ILIKE), accents included.
    window.textFilter()->setText(QStringLiteral("ANTENAS MARTÍ"));
    QVERIFY(window.applyFilter());
    QCOMPARE(countText(window), QStringLiteral("%1 incidències").arg(martí));
    window.textFilter()->clear();
    window.belowNormFilter()->setChecked(true);
    QCOMPARE(countText(window), QStringLiteral("%1 incidències").arg(below));
    window.refreshMap();
    QVERIFY(!window.map()->points().isEmpty());
    window.table()->sortByColumn(IncidentTableModel::WorstMer, Qt::AscendingOrder);
    QVERIFY(window.model()->rowCount() > 0);
    QVERIFY(services.dialogs.shown.isEmpty());
}

void TestDeskPostgres::aServerThatGoesAwayIsNamedAndTheWindowSurvives() {
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    QTemporaryDir dir;
    std::unique_ptr<PgTestCluster> own(PgTestCluster::startPrivate(dir));
    if (!own->available()) QSKIP(qPrintable(own->reason()));
    const QString db = own->createDatabase();
    QString error;
    const auto target = exporting::DatabaseTarget::postgres(own->connection(db), &error);
    QVERIFY(target);
    {
        exporting::IncidentStore store;
        QVERIFY2(store.open(*target, &error), qPrintable(error));
        QVERIFY2(test::fillFixtureStore(store, 20, &error), qPrintable(error));
    }
    test::TestServices services;
    ScriptedPrompts prompts;
    DeskWindow window(Lang::Spanish, services.services(), prompts);
    QVERIFY(window.openDatabase(*target));
    window.table()->selectRow(0);
    QVERIFY(own->halt());
    window.textFilter()->setText(QStringLiteral("Girona"));
    services.dialogs.script = {MsgAnswer::Ok};
    QVERIFY(!window.applyFilter());
    QCOMPARE(services.dialogs.shown.size(), 1);
    const QString said = services.dialogs.shown.last().text;
    // Named in the window's language, as the title names it.
    const auto place = target->place();
    QVERIFY2(said.contains(QStringLiteral("\"%1\" en el servidor PostgreSQL %2:%3")
                               .arg(place.database, place.host, place.port)),
             qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral(" on the ")), qPrintable(said));
    QVERIFY(window.windowTitle().endsWith(
        QStringLiteral(" en el servidor PostgreSQL %1:%2").arg(place.host, place.port)));
    // The window carries on; once the server is back, opening again works.
    // (The test cluster runs without fsync, so what the halt cut off may be gone: only the
    // window's working again is looked at.)
    QVERIFY(own->resume());
    const qsizetype boxes = services.dialogs.shown.size();
    QVERIFY(window.openDatabase(*target));
    QVERIFY(window.applyFilter());
    QCOMPARE(services.dialogs.shown.size(), boxes);
    QVERIFY(countText(window).endsWith(QStringLiteral(" incidencias")));
}

QTEST_MAIN(TestDeskPostgres)
#include "tst_desk_postgres.moc"
