// The operator's database on both engines: the same tests against a real SQLite file and the
// run's real PostgreSQL cluster.

#include "export/export_rows.h"
#include "export/incident_store.h"
#include "pg_test_cluster.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <latch>
#include <memory>
#include <thread>

using namespace morvex;
using namespace morvex::exporting;

namespace {

// One row of exportColumns() for a made-up incident.
QStringList cellsOf(const QString& file, const QList<QPair<const char*, QString>>& given) {
    QStringList values;
    for (const RecordField& f : kFields) {
        if (f.kind == FieldKind::Reserved) continue;
        values.append(f.kind == FieldKind::Check ? QStringLiteral("2") : QString());
    }
    for (const auto& [key, value] : given)
        values[exportValueIndex(key)] = value;
    const QString sha = QString::fromLatin1(
        QCryptographicHash::hash(values.join(QChar(0)).toUtf8(), QCryptographicHash::Sha256).toHex());
    return QStringList{file, sha} + values;
}

// Gives lower-case hex. It serves both for the digest expected of a stored picture and for
// comparing a SQLite file before and after a refused open.
QString sha256(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestIncidentStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls these two by name: initTestCase() once before the tests, init() before each
    // row of each test.
    void initTestCase();
    void init();

    void createsTheSchemaOnce_data() { engines(); }
    void createsTheSchemaOnce();
    void refusesOtherDatabases_data();
    void refusesOtherDatabases();
    void upgradesTheExportTable_data() { engines(); }
    void upgradesTheExportTable();
    void schemaOfItsOwnInASharedDatabase();
    void upgradesToVersion4_data();
    void upgradesToVersion4();
    void textSearch_data();
    void textSearch();
    void importKeepsPicturesAndStatus_data() { engines(); }
    void importKeepsPicturesAndStatus();
    void importIsOneTransaction_data() { engines(); }
    void importIsOneTransaction();
    void recordBytesStoreWhatTheirCellsStore_data() { engines(); }
    void recordBytesStoreWhatTheirCellsStore();
    void measurementDates_data();
    void measurementDates();
    void textIndexHoldsWhatEachCommitKept_data() { engines(); }
    void textIndexHoldsWhatEachCommitKept();
    void belowNormInSqlIsTheJudgement_data() { engines(); }
    void belowNormInSqlIsTheJudgement();
    void opensWhileAnImportRuns_data() { engines(); }
    void opensWhileAnImportRuns();
    void aReaderDoesNotHoldUpAnImport_data() { engines(); }
    void aReaderDoesNotHoldUpAnImport();
    void newLimitsDuringAnImportDoNotWait_data() { engines(); }
    void newLimitsDuringAnImportDoNotWait();
    void duplicatesAreFlaggedByEachImport_data();
    void duplicatesAreFlaggedByEachImport();
    void importsCommittingAtOnceFlagEachOther();
    void serverGoneMidImport();

private:
    // The tag "postgres" is what init() compares with to skip the row when there is no cluster, so
    // the two texts must stay the same.
    void engines() {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }
    // A fresh, empty database of the row's engine.
    DatabaseTarget freshTarget(bool postgres) {
        // The serial number goes up with each call, giving t1.db, t2.db and so on, so no row meets
        // a file left by an earlier one.
        if (!postgres)
            return DatabaseTarget::sqlite(m_dir->filePath(QStringLiteral("t%1.db").arg(++m_serial)));
        QString error;
        return *DatabaseTarget::postgres(m_cluster.connection(m_cluster.createDatabase()), &error);
    }
    // Runs SQL of the test's own on the target (to set up what another program left).
    bool execOn(const DatabaseTarget& t, const QString& sql) {
        // This goes around IncidentStore on purpose: it must be able to leave tables that the
        // store would not create itself. The cluster call reports by its error text, and empty
        // text means the statement worked.
        if (t.kind() == DatabaseTarget::Kind::PostgreSQL) {
            const QString error = m_cluster.execAsSuperuser(t.option(QStringLiteral("dbname")), sql);
            if (!error.isEmpty()) qWarning("%s", qPrintable(error));
            return error.isEmpty();
        }
        // Holds the outcome outside the inner block, because the connection has to be gone before
        // it is removed by name. A statement runs only if the open succeeded.
        bool ok = false;
        {
            // Qt's SQLite driver runs one statement per exec(), so a caller with several
            // statements has to pass them one at a time.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
            db.setDatabaseName(t.sqliteFile());
            ok = db.open();
            QSqlQuery q(db);
            ok = ok && q.exec(sql);
            if (!ok) qWarning("%s", qPrintable(q.lastError().text()));
        }
        // The block above ends first so that the query and the database handle are destroyed.
        // Removing a connection that is still referred to makes Qt warn and leaves the query
        // invalid.
        QSqlDatabase::removeDatabase(QStringLiteral("direct"));
        return ok;
    }
    // Returns the first column of the result as text, in the order of the query. Both engines'
    // answers can then be compared with the same string literals, for example a count as "0".
    static QStringList column(IncidentStore& s, const QString& sql) {
        QSqlQuery q(s.database());
        QStringList values;
        // A failed query prints its error and yields an empty list, since next() returns false on
        // a query that is not active. The comparison in the test then fails with the reason in the
        // log.
        if (!q.exec(sql)) qWarning("%s", qPrintable(q.lastError().text()));
        while (q.next())
            values.append(q.value(0).toString());
        return values;
    }

    PgTestCluster m_cluster;
    // Created in initTestCase(), and deleted with its contents when this object goes. The SQLite
    // files live in it, and serverGoneMidImport() passes it to its private cluster.
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_serial = 0;
};

void TestIncidentStore::initTestCase() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Skipping here keeps Qt Test from running the test for that row. The tag is null in a test
// without rows, and must match exactly: tags such as "postgres: town" do not match, so the tests
// that use them check for the cluster themselves.
void TestIncidentStore::init() {
    const char* tag = QTest::currentDataTag();
    if (tag && qstrcmp(tag, "postgres") == 0 && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
}

void TestIncidentStore::createsTheSchemaOnce() {
    QFETCH(bool, postgres);
    const DatabaseTarget t = freshTarget(postgres);
    QString error;
    {
        IncidentStore store;
        QVERIFY2(store.open(t, &error), qPrintable(error));
        QCOMPARE(column(store, QStringLiteral("SELECT version FROM morvex_schema")), QStringList{"4"});
        QVERIFY(store.beginImport(&error));
        QString storedAs;
        QCOMPARE(store.add({cellsOf(QStringLiteral("a.dat"), {}), {}}, QStringLiteral("2026-12-22T09:00:00Z"),
                           &storedAs, &error),
                 IncidentStore::Added::Added);
        QVERIFY2(store.commitImport(&error), qPrintable(error));
    }
    // Opened again: the same schema and rows, nothing created twice.
    IncidentStore store;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    QCOMPARE(column(store, QStringLiteral("SELECT version FROM morvex_schema")), QStringList{"4"});
    QCOMPARE(column(store, QStringLiteral("SELECT file FROM incidents")), QStringList{"a.dat"});
    QCOMPARE(column(store, QStringLiteral("SELECT status FROM status")), QStringList{"new"});
}

void TestIncidentStore::refusesOtherDatabases_data() {
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    const QString foreign = QStringLiteral("CREATE TABLE invoices (number INTEGER, total REAL)");
    const QString incidentsOfOthers = QStringLiteral("CREATE TABLE incidents (ticket TEXT, opened TEXT)");
    const QString otherApplication =
        QStringLiteral("CREATE TABLE morvex_schema (application TEXT, version INTEGER); "
                       "INSERT INTO morvex_schema VALUES ('Ledger', 1)");
    const QString newer = QStringLiteral("CREATE TABLE morvex_schema (application TEXT, version INTEGER); "
                                         "INSERT INTO morvex_schema VALUES ('Morvex', 99)");
    for (bool pg : {false, true}) {
        const char* engine = pg ? "postgres" : "sqlite";
        QTest::addRow("%s: another program's tables", engine) << pg << foreign << "not a Morvex database";
        QTest::addRow("%s: an incidents table of another program", engine)
            << pg << incidentsOfOthers << "not a Morvex database";
        QTest::addRow("%s: another application's schema table", engine)
            << pg << otherApplication << "not a Morvex database";
        QTest::addRow("%s: a newer Morvex", engine)
            << pg << newer
            << "made by a newer Morvex (schema version 99; this program knows up to version 4)";
    }
    QTest::addRow("sqlite: a text file") << false << "text"
                                         << "not a Morvex database";
}

// Whatever the database holds, it is left exactly as it was.
void TestIncidentStore::refusesOtherDatabases() {
    QFETCH(bool, postgres);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    // The tags of these rows carry a description after the engine, so init() does not recognise
    // them and the check is made here.
    if (postgres && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    const DatabaseTarget t = freshTarget(postgres);
    if (setup == QLatin1String("text")) {
        QFile f(t.sqliteFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The line is 14 bytes and is repeated 100 times, which gives 1400 bytes. That is well
        // past the 100-byte header by which SQLite recognises its own files.
        f.write(QByteArray("fecha;empresa\n").repeated(100));
    } else {
        // Each part must succeed, or the refusal below would be tested against a database that is
        // not the one described.
        for (const QString& sql : setup.split(QStringLiteral("; ")))
            QVERIFY(execOn(t, sql));
    }
    // Gives a text that stands for the state of the database. For SQLite it is the digest of the
    // whole file, so a single changed byte shows. For PostgreSQL it is the sorted table names of
    // the public schema, so a table created or dropped there shows.
    auto contents = [&] {
        if (!postgres) {
            QFile f(t.sqliteFile());
            return f.open(QIODevice::ReadOnly) ? sha256(f.readAll()) : QString();
        }
        IncidentStore probe; // only to reach the database: it is not opened as Morvex's
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("look"));
        QStringList tables;
        {
            db.setHostName(m_cluster.socketDir());
            db.setDatabaseName(t.option(QStringLiteral("dbname")));
            db.setUserName(QStringLiteral("morvex"));
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                  "'public' ORDER BY 1"));
            while (q.next())
                tables.append(q.value(0).toString());
        }
        // The handle lives outside the block, so it is replaced by an empty one to let go of the
        // connection before its name is removed. The name "look" is then free for the second call.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("look"));
        return tables.join(QLatin1Char(','));
    };
    // Taken before the store touches the target, because open() is the call that must leave no
    // trace.
    const QString before = contents();
    IncidentStore store;
    QString error;
    QVERIFY(!store.open(t, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!store.isOpen());
    QCOMPARE(contents(), before);
}

// The table export --sqlite wrote before the schema had a version becomes version 1 with every
// row, in import order, with what the desk derives.
void TestIncidentStore::upgradesTheExportTable() {
    QFETCH(bool, postgres);
    const DatabaseTarget t = freshTarget(postgres);
    QStringList columns;
    for (const QString& c : exportColumns() + QStringList{QStringLiteral("imported_at")})
        columns.append(QLatin1Char('"') + c + QStringLiteral("\" TEXT NOT NULL"));
    QVERIFY(execOn(t, QStringLiteral("CREATE TABLE incidents (") + columns.join(QStringLiteral(", ")) +
                          QStringLiteral(", UNIQUE (record_sha256))")));
    const QList<QStringList> rows{
        cellsOf(QStringLiteral("inbox/old.dat"),
                {{"Instaladora_empresa", QStringLiteral("Antenas Peña")},
                 {"Ubicacion_Fecha", QStringLiteral("05/11/2026")},
                 {"Instaladora_observaciones", QStringLiteral("41.38, 2.17")},
                 {"Frecuencias_Canal11", QStringLiteral("45")},
                 {"Frecuencias_Check1", QStringLiteral("1")},
                 {"Frecuencias_Mer1", QStringLiteral("18,5")}}),
        cellsOf(QStringLiteral("inbox/newer.dat"),
                {{"Instaladora_empresa", QStringLiteral("Instal·lacions Martí")}}),
    };
    const QStringList when{QStringLiteral("2026-11-05T08:00:00Z"), QStringLiteral("2026-11-06T08:00:00Z")};
    for (int r = 0; r < 2; ++r) {
        QStringList literals;
        for (const QString& v : rows[r] + QStringList{when[r]})
            literals.append(QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) +
                            QLatin1Char('\''));
        QVERIFY(execOn(t, QStringLiteral("INSERT INTO incidents VALUES (") + literals.join(QLatin1Char(',')) +
                              QLatin1Char(')')));
    }
    IncidentStore store;
    QString error;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    QCOMPARE(column(store, QStringLiteral("SELECT version FROM morvex_schema")), QStringList{"4"});
    QCOMPARE(column(store, QStringLiteral("SELECT file FROM incidents ORDER BY id")),
             (QStringList{"inbox/old.dat", "inbox/newer.dat"}));
    const auto old = store.incident(1, &error);
    QVERIFY2(old, qPrintable(error));
    QCOMPARE(QStringList({old->file, old->recordSha256}) + old->values, rows[0]);
    QCOMPARE(old->importedAt, when[0]);
    QCOMPARE(old->history.size(), 1);
    QCOMPARE(old->history[0].changedAt, when[0]);
    QCOMPARE(column(store,
                    QStringLiteral("SELECT measured_on || ' ' || latitude || ' ' || channel_count || ' ' || "
                                   "worst_mer FROM incidents WHERE id = 1")),
             QStringList{"2026-11-05 41.38 1 18.5"});
    // Searchable, one character too.
    QVariantList binds;
    QSqlQuery search(store.database());
    QVERIFY(search.prepare(QStringLiteral("SELECT file FROM incidents WHERE ") +
                           store.textCondition(QStringLiteral("ñ"), &binds)));
    for (const QVariant& b : binds)
        search.addBindValue(b);
    QVERIFY2(search.exec(), qPrintable(search.lastError().text()));
    QVERIFY(search.next());
    QCOMPARE(search.value(0).toString(), QStringLiteral("inbox/old.dat"));
    search.finish();
    QVERIFY(
        column(store, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_name LIKE "
                                     "'incidents_before%'"))
            .isEmpty() ||
        !postgres);
    if (!postgres)
        QVERIFY(column(store,
                       QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE 'incidents_before%'"))
                    .isEmpty());
}

// A database other programs use too: refused as it is, used through a schema of Morvex's own
// named in the connection (an option with blanks, passed to libpq as given).
void TestIncidentStore::schemaOfItsOwnInASharedDatabase() {
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    const QString db = m_cluster.createDatabase();
    QCOMPARE(m_cluster.execAsSuperuser(db, QStringLiteral("CREATE TABLE invoices (number INTEGER)")),
             QString());
    QCOMPARE(m_cluster.execAsSuperuser(db, QStringLiteral("CREATE SCHEMA incidencias")), QString());
    QString error;
    IncidentStore store;
    QVERIFY(!store.open(*DatabaseTarget::postgres(m_cluster.connection(db), &error), &error));
    QCOMPARE(error, QStringLiteral("not a Morvex database"));
    const auto own = DatabaseTarget::postgres(
        m_cluster.connection(db) + QStringLiteral(" options='-c search_path=incidencias'"), &error);
    QVERIFY2(own, qPrintable(error));
    QVERIFY2(store.open(*own, &error), qPrintable(error));
    QCOMPARE(
        column(store, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                     "'incidencias' ORDER BY 1")),
        (QStringList{"assignees", "channels", "comments", "import_failures", "incidents", "morvex_schema",
                     "norm_limits", "pictures", "search_pieces", "status", "with_duplicates"}));
    QCOMPARE(
        column(store, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                     "'public'")),
        QStringList{"invoices"});
}

// Databases of versions 1 (before the search column), 2 (before the stored verdicts and the
// indexes) and 3 (before the stored duplicates) become version 4 with their rows: searchable,
// judged as judgeChannels() judges them, their provinces listed, their duplicates flagged.
void TestIncidentStore::upgradesToVersion4_data() {
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<int>("version");
    for (bool pg : {false, true})
        for (int version : {1, 2, 3})
            QTest::addRow("%s: %d to 4", pg ? "postgres" : "sqlite", version) << pg << version;
}

void TestIncidentStore::upgradesToVersion4() {
    QFETCH(bool, postgres);
    QFETCH(int, version);
    if (postgres && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    const DatabaseTarget t = freshTarget(postgres);
    const QList<QStringList> incidents{
        cellsOf(QStringLiteral("Inbox/Peña.zip"),
                {{"Instaladora_empresa", QStringLiteral("ANTENAS PEÑA")},
                 {"Instaladora_provincia", QStringLiteral("Girona")},
                 {"Ubicacion_NombreCentro", QStringLiteral("Collserola")},
                 {"Instaladora_observaciones", QStringLiteral("41.5000,2.1000")},
                 {"Ubicacion_Fecha", QStringLiteral("01/06/2012")},
                 {"Frecuencias_Canal11", QStringLiteral("45")},
                 {"Frecuencias_Check1", QStringLiteral("1")},
                 {"Frecuencias_Tension1", QStringLiteral("<45")},
                 {"Frecuencias_Mer1", QStringLiteral("30")}}),
        cellsOf(QStringLiteral("b.dat"), {{"Instaladora_empresa", QStringLiteral("Senyal Nord")},
                                          {"Instaladora_provincia", QStringLiteral("Barcelona")},
                                          {"Frecuencias_Canal11", QStringLiteral("50")},
                                          {"Frecuencias_Check1", QStringLiteral("1")},
                                          {"Frecuencias_Tension1", QStringLiteral("60")},
                                          {"Frecuencias_Mer1", QStringLiteral("23,5")},
                                          {"Frecuencias_Ber1", QStringLiteral(">2E-4")},
                                          {"Frecuencias_Canal12", QStringLiteral("52")},
                                          {"Frecuencias_Check2", QStringLiteral("0")},
                                          {"Frecuencias_Tension2", QStringLiteral("30")}}),
        cellsOf(QStringLiteral("c.dat"), {{"Instaladora_empresa", QStringLiteral("Telecom Sur")},
                                          {"Instaladora_provincia", QStringLiteral("Barcelona")},
                                          {"Instaladora_observaciones", QStringLiteral("41.5004,2.1000")},
                                          {"Ubicacion_Fecha", QStringLiteral("11/06/2012")}}),
        // 166 m from the first on its day; its picture is the third's.
        cellsOf(QStringLiteral("d.dat"), {{"Instaladora_observaciones", QStringLiteral("41.5000,2.1020")},
                                          {"Ubicacion_Fecha", QStringLiteral("01/06/2012")}}),
    };
    QString error, storedAs;
    {
        IncidentStore store;
        QVERIFY2(store.open(t, &error), qPrintable(error));
        QVERIFY(store.beginImport(&error));
        for (const QStringList& c : incidents) {
            QList<IncidentStore::Picture> pictures;
            if (c[0] == QLatin1String("c.dat") || c[0] == QLatin1String("d.dat"))
                pictures.append({c[0] + QStringLiteral(".jpg"), QByteArray("the same bytes")});
            QCOMPARE(store.add({c, pictures}, QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
                     IncidentStore::Added::Added);
        }
        QVERIFY(store.commitImport(&error));
    }
    // What version 3 was: no stored duplicates, an index of latitudes.
    QStringList older{QStringLiteral("DROP TABLE with_duplicates"),
                      QStringLiteral("DROP INDEX incidents_near"),
                      QStringLiteral("CREATE INDEX incidents_latitude ON incidents (latitude)")};
    if (postgres) older << QStringLiteral("DROP TABLE search_pieces");
    if (version < 3) {
        // Version 2: no verdicts, no limits, no text index, three indexes without the id.
        if (postgres)
            older << QStringLiteral("DROP INDEX incidents_search_trgm");
        else
            older << QStringLiteral("DROP TRIGGER IF EXISTS incidents_search_insert")
                  << QStringLiteral("DROP TRIGGER incidents_search_delete")
                  << QStringLiteral("DROP TRIGGER incidents_search_update")
                  << QStringLiteral("DROP TABLE incidents_search");
        for (const char* c : {"measured_on", "imported_at", "instaladora_empresa", "instaladora_provincia",
                              "instaladora_localidad", "ubicacion_se_alrecibe", "channel_count", "worst_mer",
                              "current_status", "below_norm"})
            older << QStringLiteral("DROP INDEX incidents_by_%1").arg(QLatin1String(c));
        older << QStringLiteral("DROP INDEX incidents_map")
              << QStringLiteral("DROP INDEX incidents_by_coordinates_unparsed")
              << QStringLiteral("ALTER TABLE incidents DROP COLUMN coordinates_unparsed");
        for (const char* c : {"level_low", "level_high", "level_under", "level_over", "mer_low", "mer_under",
                              "cber_high", "cber_over", "below_norm"})
            older << QStringLiteral("ALTER TABLE incidents DROP COLUMN %1").arg(QLatin1String(c));
        // Nor the group's work: assignee, priority, comments.
        for (const char* index :
             {"incidents_assigned_to", "incidents_priority", "incidents_latitude", "pictures_sha256"})
            older << QStringLiteral("DROP INDEX %1").arg(QLatin1String(index));
        older << QStringLiteral("DROP TABLE comments") << QStringLiteral("DROP TABLE assignees")
              << QStringLiteral("ALTER TABLE incidents DROP COLUMN assigned_to")
              << QStringLiteral("ALTER TABLE incidents DROP COLUMN priority");
        older << QStringLiteral("DROP TABLE norm_limits") << QStringLiteral("DROP TABLE import_failures")
              << QStringLiteral("CREATE INDEX incidents_measured_on ON incidents (measured_on)")
              << QStringLiteral("CREATE INDEX incidents_imported_at ON incidents (imported_at)")
              << QStringLiteral("CREATE INDEX incidents_current_status ON incidents (current_status)");
        // Version 1: without the search column either.
        if (version == 1) older << QStringLiteral("ALTER TABLE incidents DROP COLUMN search_text");
    }
    older << QStringLiteral("UPDATE morvex_schema SET version = %1").arg(version);
    for (const QString& sql : older)
        QVERIFY2(execOn(t, sql), qPrintable(sql));

    IncidentStore store;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    QCOMPARE(column(store, QStringLiteral("SELECT version FROM morvex_schema")), QStringList{"4"});
    QCOMPARE(column(store, QStringLiteral("SELECT priority FROM incidents WHERE id = 1")),
             QStringList{"normal"});
    QCOMPARE(column(store, QStringLiteral("SELECT COUNT(*) FROM comments")), QStringList{"0"});
    QCOMPARE(column(store, QStringLiteral("SELECT search_text FROM incidents WHERE id = 1")),
             QStringList{QStringLiteral("antenas peña\n\ngirona\n\ncollserola\ninbox/peña.zip")});
    QVERIFY2(store.textSearchNote().startsWith(QStringLiteral("text search by its")),
             qPrintable(store.textSearchNote()));
    for (const auto& [typed, found] :
         {std::pair{"peña", QStringList{"Inbox/Peña.zip"}}, std::pair{"  NOrd", QStringList{"b.dat"}},
          std::pair{"co", QStringList{"Inbox/Peña.zip", "c.dat"}}}) {
        QVariantList binds;
        QSqlQuery q(store.database());
        QVERIFY(q.prepare(QStringLiteral("SELECT file FROM incidents WHERE ") +
                          store.textCondition(QString::fromUtf8(typed), &binds) +
                          QStringLiteral(" ORDER BY id")));
        for (const QVariant& b : binds)
            q.addBindValue(b);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList files;
        while (q.next())
            files.append(q.value(0).toString());
        QCOMPARE(files, found);
    }
    QCOMPARE(store.provinces(&error).value_or(QStringList{}), (QStringList{"Barcelona", "Girona"}));
    // Judged from the channel rows kept: "<45" is below the default 47 dBµV; the analogue row
    // of b is not judged. Stricter limits judge b too (its MER and CBER bound).
    norm::NormLimits strict;
    strict.merMin = 24;
    strict.cberMax = 2e-4;
    for (const norm::NormLimits& limits : {norm::NormLimits{}, strict}) {
        QVERIFY2(store.judgeAgainst(limits, &error), qPrintable(error));
        QStringList expected;
        for (const QStringList& c : incidents)
            expected.append(norm::belowNorm(norm::judgeChannels(c.mid(2), limits)) ? "1" : "0");
        QCOMPARE(column(store, QStringLiteral("SELECT below_norm FROM incidents ORDER BY id")), expected);
    }
    QCOMPARE(column(store, QStringLiteral("SELECT below_norm FROM incidents ORDER BY id")),
             (QStringList{"1", "1", "0", "0"}));
    // The first and the third were measured 44 m and 10 days apart; the third and d have the same
    // picture; b has no duplicate.
    QCOMPARE(column(store, QStringLiteral("SELECT incident FROM with_duplicates ORDER BY incident")),
             (QStringList{"1", "3", "4"}));
    QCOMPARE(IncidentStore::withDuplicates(store.database(), {1, 2, 3, 4}, &error).value_or(QSet<qint64>{}),
             (QSet<qint64>{1, 3, 4}));
    QCOMPARE(column(store, QStringLiteral("SELECT mer_low FROM incidents WHERE id = 2")),
             QStringList{"23.5"});
}

void TestIncidentStore::textSearch_data() {
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    for (bool pg : {false, true}) {
        const char* e = pg ? "postgres" : "sqlite";
        QTest::addRow("%s: another case, ñ", e) << pg << "peña" << QStringList{"a.dat"};
        QTest::addRow("%s: capitals, l·l", e) << pg << "  INSTAL·LACIONS " << QStringList{"b.dat"};
        QTest::addRow("%s: town", e) << pg << "hospitalet" << QStringList{"b.dat"};
        QTest::addRow("%s: province of both", e) << pg << "barcelona" << QStringList{"a.dat", "b.dat"};
        QTest::addRow("%s: transmitter site", e) << pg << "collserola" << QStringList{"a.dat"};
        QTest::addRow("%s: file", e) << pg << "b.dat" << QStringList{"b.dat"};
        QTest::addRow("%s: percent is a character", e) << pg << "100%" << QStringList{"a.dat"};
        QTest::addRow("%s: underscore is a character", e) << pg << "a_b" << QStringList{};
        QTest::addRow("%s: not across two fields", e) << pg << "barcelona tdt" << QStringList{};
        QTest::addRow("%s: a field not searched", e) << pg << "93 123" << QStringList{};
        // One or two characters, the ends of the texts included.
        QTest::addRow("%s: one character", e) << pg << "Ñ" << QStringList{"a.dat"};
        QTest::addRow("%s: two characters", e) << pg << "xb" << QStringList{"b.dat"};
        QTest::addRow("%s: the last character", e) << pg << "q" << QStringList{"c.daq"};
        QTest::addRow("%s: the last two", e) << pg << "aq" << QStringList{"c.daq"};
        QTest::addRow("%s: two nowhere", e) << pg << "zz" << QStringList{};
    }
}

void TestIncidentStore::textSearch() {
    QFETCH(bool, postgres);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    if (postgres && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    const DatabaseTarget t = freshTarget(postgres);
    IncidentStore store;
    QString error, storedAs;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    QVERIFY(store.beginImport(&error));
    for (const QStringList& c :
         {cellsOf(QStringLiteral("a.dat"), {{"Instaladora_empresa", QStringLiteral("Antenas PEÑA 100% SL")},
                                            {"Instaladora_provincia", QStringLiteral("Barcelona")},
                                            {"Ubicacion_SeñalRecibe", QStringLiteral("TDT")},
                                            {"Ubicacion_NombreCentro", QStringLiteral("Collserola")},
                                            {"Instaladora_fijo", QStringLiteral("93 123 45 67")}}),
          cellsOf(QStringLiteral("b.dat"), {{"Instaladora_empresa", QStringLiteral("Instal·lacions aXb")},
                                            {"Instaladora_localidad", QStringLiteral("L'Hospitalet")},
                                            {"Instaladora_provincia", QStringLiteral("Barcelona")}}),
          cellsOf(QStringLiteral("c.daq"), {})})
        QCOMPARE(store.add({c, {}}, QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
                 IncidentStore::Added::Added);
    QVERIFY(store.commitImport(&error));
    QVariantList binds;
    QSqlQuery q(store.database());
    QVERIFY(q.prepare(QStringLiteral("SELECT file FROM incidents WHERE ") +
                      store.textCondition(typed, &binds) + QStringLiteral(" ORDER BY file")));
    for (const QVariant& b : binds)
        q.addBindValue(b);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QStringList files;
    while (q.next())
        files.append(q.value(0).toString());
    QCOMPARE(files, found);
}

void TestIncidentStore::importKeepsPicturesAndStatus() {
    QFETCH(bool, postgres);
    const DatabaseTarget t = freshTarget(postgres);
    IncidentStore store;
    QString error, storedAs;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
    // The length is given because the literal starts with a zero byte, where a plain C string
    // would end. It takes the nine characters and the closing zero, so the picture has 4 + 5000 +
    // 10 = 5014 bytes. Zeros, quotes and a backslash are there to break any storing that goes
    // through text.
    jpeg += QByteArray(5000, '\0') + QByteArray("\x00\x01\xFF'\"\\;--", 10);
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(300, 'x');
    // The company name holds an apostrophe and a whole SQL statement. It must come back as it went
    // in, with the table still there.
    const QStringList cells =
        cellsOf(QStringLiteral("recibido/incidencia 7.zip"),
                {{"Instaladora_empresa", QStringLiteral("O'Brien; DROP TABLE incidents; --")}});
    QVERIFY(store.beginImport(&error));
    QCOMPARE(
        store.add({cells, {{QStringLiteral("medidor 1.jpg"), jpeg}, {QStringLiteral("analizador.png"), png}}},
                  QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
        IncidentStore::Added::Added);
    // The same record again in the same import, from another bundle: reported, stored once.
    QCOMPARE(
        store.add({QStringList{QStringLiteral("copia.zip")} + cells.mid(1), {{QStringLiteral("x.jpg"), png}}},
                  QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
        IncidentStore::Added::AlreadyThere);
    // The name reported is that of the bundle stored first, not that of the copy just offered.
    QCOMPARE(storedAs, QStringLiteral("recibido/incidencia 7.zip"));
    // Two pictures of one name cannot both be kept: that incident is refused, the import goes on.
    const QStringList other =
        cellsOf(QStringLiteral("b.zip"), {{"Instaladora_empresa", QStringLiteral("B")}});
    QCOMPARE(store.add({other, {{QStringLiteral("a.jpg"), png}, {QStringLiteral("a.jpg"), jpeg}}},
                       QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
             IncidentStore::Added::Refused);
    // The message names the picture, so the operator can tell which one is repeated in the bundle.
    QVERIFY2(error.contains(QStringLiteral("two pictures are named \"a.jpg\"")), qPrintable(error));
    // The commit must still work after a refusal. In PostgreSQL a failed statement blocks the rest
    // of its transaction until a rollback, so a refused incident must not leave the import in that
    // state.
    QVERIFY2(store.commitImport(&error), qPrintable(error));

    const auto stored = store.incident(1, &error);
    QVERIFY2(stored, qPrintable(error));
    // The index 2 skips the file and the digest, which the store returns in members of their own.
    QCOMPARE(stored->values, cells.mid(2));
    QCOMPARE(stored->pictures.size(), 2);
    // Pictures come back sorted by name, not in the order they were added: analizador.png was
    // given second.
    QCOMPARE(stored->pictures[0].name, QStringLiteral("analizador.png"));
    QCOMPARE(stored->pictures[0].size, png.size());
    QCOMPARE(stored->pictures[1].sha256, sha256(jpeg));
    // A failed read becomes an empty array here and fails the comparison, instead of an empty
    // optional being read.
    QCOMPARE(store.pictureBytes(1, QStringLiteral("medidor 1.jpg"), &error).value_or(QByteArray()), jpeg);
    // This picture came with the second copy of the record, and nothing of that copy may be kept.
    QVERIFY(!store.pictureBytes(1, QStringLiteral("x.jpg"), &error));
    QCOMPARE(column(store, QStringLiteral("SELECT picture_count FROM incidents")), QStringList{"2"});

    QVERIFY2(store.setStatus(1, IncidentStatus::InProgress, QStringLiteral("Llamado el instalador"),
                             QStringLiteral("2026-12-22T11:00:00Z"), &error),
             qPrintable(error));
    QVERIFY(store.setStatus(1, IncidentStatus::Closed, QString(), QStringLiteral("2026-12-23T09:30:00Z"),
                            &error));
    // A status for an incident that does not exist must be an error and not a row that belongs to
    // nothing.
    QVERIFY(!store.setStatus(42, IncidentStatus::Closed, QString(), QStringLiteral("2026-12-23T09:30:00Z"),
                             &error));
    QCOMPARE(error, QStringLiteral("there is no incident 42"));
    const auto changed = store.incident(1, &error);
    // One entry comes from the import and two from the changes above, oldest first. The refused
    // change has added none.
    QCOMPARE(changed->history.size(), 3);
    QCOMPARE(changed->history[0].status, IncidentStatus::New);
    QCOMPARE(changed->history[0].changedAt, QStringLiteral("2026-12-22T10:00:00Z"));
    QCOMPARE(changed->history[1].status, IncidentStatus::InProgress);
    QCOMPARE(changed->history[1].note, QStringLiteral("Llamado el instalador"));
    QCOMPARE(changed->history[1].changedBy, store.actingUser());
    // Without this, two empty names would satisfy the comparison above.
    QVERIFY(!store.actingUser().isEmpty());
    QCOMPARE(changed->history[2].status, IncidentStatus::Closed);
    // The incident's own row repeats its latest status, so setStatus() has to change it along with
    // the history.
    QCOMPARE(column(store, QStringLiteral("SELECT current_status FROM incidents")), QStringList{"closed"});
}

void TestIncidentStore::importIsOneTransaction() {
    QFETCH(bool, postgres);
    const DatabaseTarget t = freshTarget(postgres);
    IncidentStore store;
    QString error, storedAs;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    QVERIFY(store.beginImport(&error));
    // Each incident gets its own number in Instaladora_fijo, because the file name is not part of
    // the digest and equal values would come back as AlreadyThere.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(
            store.add({cellsOf(QStringLiteral("%1.dat").arg(i), {{"Instaladora_fijo", QString::number(i)}}),
                       {{QStringLiteral("p.jpg"), QByteArray("jpeg")}}},
                      QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
            IncidentStore::Added::Added);
    store.rollbackImport();
    // All four tables that an import writes to are counted, so a row written outside the
    // transaction would show in whichever table it landed.
    for (const char* table : {"incidents", "pictures", "status", "channels"})
        QCOMPARE(column(store, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))),
                 QStringList{"0"});
    // Closing without commit is a rollback too.
    QVERIFY(store.beginImport(&error));
    QCOMPARE(store.add({cellsOf(QStringLiteral("x.dat"), {}), {}}, QStringLiteral("2026-12-22T10:00:00Z"),
                       &storedAs, &error),
             IncidentStore::Added::Added);
    store.close();
    QVERIFY(store.open(t, &error));
    QCOMPARE(column(store, QStringLiteral("SELECT COUNT(*) FROM incidents")), QStringList{"0"});
}

// The import hands the store a data file's record as bytes, which it decodes straight into its
// statement's values; a caller with the values as texts goes the other way. Both must store the
// same rows, whatever the record holds: no channel row, all ten, characters of the code page
// beyond ASCII, a NUL byte (PostgreSQL's texts cannot hold one).
void TestIncidentStore::recordBytesStoreWhatTheirCellsStore() {
    QFETCH(bool, postgres);
    QList<IncidentRecord> records{IncidentRecord::blankForm(), IncidentRecord::blankForm(),
                                  IncidentRecord::blankForm()};
    IncidentRecord& full = records[1];
    const QStringList levels{"46", "<40", ">75", "65 dBµV", "alto", "60", "70,5", "−3", "1E1", ""};
    for (int r = 0; r < 10; ++r) {
        const ChannelRowControls& c = kChannelRows[std::size_t(r)];
        full.setField(fieldIndexOfControl(c.channel), QString::number(21 + r));
        full.setField(fieldIndexOfControl(c.level), levels[r]);
        full.setField(fieldIndexOfControl(c.mer), r % 2 ? QStringLiteral("<30") : QStringLiteral("20"));
        full.setField(fieldIndexOfControl(c.cber),
                      r % 3 ? QStringLiteral("3,4E-3") : QStringLiteral(">1E-6"));
        full.setField(fieldIndexOfControl(c.analogDigital), QString::number(r % 3));
    }
    full.setField(fieldIndexOfKey("Instaladora_empresa"), QStringLiteral("  Instal·lacions Peña € “Nord”  "));
    full.setField(fieldIndexOfKey("Instaladora_observaciones"), QStringLiteral("41.38, 2.17"));
    full.setField(fieldIndexOfKey("Ubicacion_Fecha"), QStringLiteral("05/03/2012"));
    QByteArray bytes = records[2].bytes();
    bytes[kFields[std::size_t(fieldIndexOfKey("Instaladora_web"))].offset + 3] = '\0';
    records[2] = IncidentRecord::fromBytes(bytes);
    records[2].setField(fieldIndexOfKey("Instaladora_observaciones"), QStringLiteral("Calle Mayor 3"));

    const QString at = QStringLiteral("2026-12-22T10:00:00Z");
    const DatabaseTarget byBytes = freshTarget(postgres), byCells = freshTarget(postgres);
    IncidentStore a, b;
    QString error, storedAs;
    QVERIFY2(a.open(byBytes, &error) && b.open(byCells, &error), qPrintable(error));
    QVERIFY(a.beginImport(&error) && b.beginImport(&error));
    for (int i = 0; i < records.size(); ++i) {
        const QString file = QStringLiteral("in/%1.dat").arg(i);
        ExportRow row;
        row.record = records[i];
        row.sha256 = sha256(records[i].bytes());
        qint64 id = 0;
        QVERIFY2(a.beginFile(&error), qPrintable(error));
        QCOMPARE(a.addIncident(row.sha256, file, records[i].bytes(), at, &id, &storedAs, &error),
                 IncidentStore::Added::Added);
        QVERIFY(a.endFile(true, &error));
        QCOMPARE(b.add({row.cells(file), {}}, at, &storedAs, &error), IncidentStore::Added::Added);
    }
    // A record of another length is refused, not stored.
    qint64 id = 0;
    QCOMPARE(a.addIncident(QStringLiteral("00"), QStringLiteral("x.dat"), QByteArray(100, ' '), at, &id,
                           &storedAs, &error),
             IncidentStore::Added::Refused);
    QVERIFY(a.commitImport(&error) && b.commitImport(&error));

    auto rows = [](IncidentStore& s, const QString& sql) {
        QList<QVariantList> all;
        QSqlQuery q(s.database());
        if (!q.exec(sql)) qWarning("%s", qPrintable(q.lastError().text()));
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < q.record().count(); ++c)
                row.append(q.value(c));
            all.append(row);
        }
        return all;
    };
    for (const char* sql :
         {"SELECT * FROM incidents ORDER BY id", "SELECT * FROM channels ORDER BY incident, row_number",
          "SELECT * FROM status ORDER BY id"}) {
        const QList<QVariantList> got = rows(a, QString::fromLatin1(sql)),
                                  expected = rows(b, QString::fromLatin1(sql));
        QCOMPARE(got.size(), expected.size());
        for (int r = 0; r < got.size(); ++r)
            for (int c = 0; c < got[r].size(); ++c) {
                // The same value of the same kind (an integer is not a real, NULL is not '').
                QCOMPARE(got[r][c].metaType(), expected[r][c].metaType());
                QCOMPARE(got[r][c], expected[r][c]);
            }
    }
    QCOMPARE(column(a, QStringLiteral("SELECT COUNT(*) FROM channels")), QStringList{"10"});
    QCOMPARE(column(a, QStringLiteral("SELECT channel_count FROM incidents ORDER BY id")),
             (QStringList{"0", "10", "0"}));
    QCOMPARE(column(a, QStringLiteral("SELECT \"Instaladora_empresa\" FROM incidents WHERE id = 2")),
             QStringList{QStringLiteral("Instal·lacions Peña € “Nord”")});
    const QString web =
        column(a, QStringLiteral("SELECT \"Instaladora_web\" FROM incidents WHERE id = 3")).value(0);
    QCOMPARE(web.contains(postgres ? QChar(QChar::ReplacementCharacter) : QChar(0)), true);
}

void TestIncidentStore::measurementDates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: NULL
    QTest::newRow("plain") << "05/03/2012"
                           << "2012-03-05";
    QTest::newRow("blanks around") << " 05/03/2012  "
                                   << "2012-03-05";
    QTest::newRow("leap day") << "29/02/2012"
                              << "2012-02-29";
    QTest::newRow("no leap day") << "29/02/2011"
                                 << "";
    QTest::newRow("31 February") << "31/02/2012"
                                 << "";
    QTest::newRow("day 0") << "00/01/2012"
                           << "";
    QTest::newRow("month 13") << "01/13/2012"
                              << "";
    QTest::newRow("year 0") << "01/01/0000"
                            << "";
    QTest::newRow("ISO") << "2012-03-05"
                         << "";
    QTest::newRow("letters") << "aa/bb/cccc"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    // Forms other than ten characters are read as Qt's parser reads them.
    const QDate short_ = QDate::fromString(QStringLiteral("5/3/2012"), QStringLiteral("dd/MM/yyyy"));
    QTest::newRow("one digit") << "5/3/2012" << (short_.isValid() ? short_.toString(Qt::ISODate) : QString());
}

// The measurement date the desk sorts and filters by.
void TestIncidentStore::measurementDates() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    IncidentStore store;
    QString error, storedAs;
    QVERIFY2(store.open(freshTarget(false), &error), qPrintable(error));
    QVERIFY(store.beginImport(&error));
    QCOMPARE(store.add({cellsOf(QStringLiteral("a.dat"), {{"Ubicacion_Fecha", typed}}), {}},
                       QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
             IncidentStore::Added::Added);
    QVERIFY(store.commitImport(&error));
    QSqlQuery q(store.database());
    QVERIFY(q.exec(QStringLiteral("SELECT measured_on FROM incidents")) && q.next());
    QCOMPARE(q.value(0).isNull(), stored.isEmpty());
    if (!stored.isEmpty()) QCOMPARE(q.value(0).toString(), stored);
}

// The import fills the text index when it commits (an import the desk runs commits every so
// often): what each commit kept is found, a file rolled back alone is not, and an import rolled
// back leaves nothing behind in the index either.
void TestIncidentStore::textIndexHoldsWhatEachCommitKept() {
    QFETCH(bool, postgres);
    IncidentStore store;
    QString error, storedAs;
    QVERIFY2(store.open(freshTarget(postgres), &error), qPrintable(error));
    const QString at = QStringLiteral("2026-12-22T10:00:00Z");
    auto named = [](const char* file, const char* company) {
        return IncidentStore::Incoming{
            cellsOf(QString::fromLatin1(file), {{"Instaladora_empresa", QString::fromUtf8(company)}}), {}};
    };
    QVERIFY(store.beginImport(&error));
    QCOMPARE(store.add(named("first.dat", "Antenas Roca"), at, &storedAs, &error),
             IncidentStore::Added::Added);
    QVERIFY(store.beginFile(&error));
    QCOMPARE(store.add(named("undone.dat", "Antenas Roca Sur"), at, &storedAs, &error),
             IncidentStore::Added::Added);
    QVERIFY(store.endFile(false, &error));
    QVERIFY2(store.commitImport(&error), qPrintable(error));
    QVERIFY(store.beginImport(&error));
    QCOMPARE(store.add(named("second.dat", "Roca i Fills"), at, &storedAs, &error),
             IncidentStore::Added::Added);
    QVERIFY2(store.commitImport(&error), qPrintable(error));
    QVERIFY(store.beginImport(&error));
    QCOMPARE(store.add(named("lost.dat", "Rocalla"), at, &storedAs, &error), IncidentStore::Added::Added);
    store.rollbackImport();

    auto found = [&](const QString& typed) {
        QVariantList binds;
        QSqlQuery q(store.database());
        q.prepare(QStringLiteral("SELECT file FROM incidents WHERE ") + store.textCondition(typed, &binds) +
                  QStringLiteral(" ORDER BY file"));
        for (const QVariant& b : binds)
            q.addBindValue(b);
        QStringList files;
        if (!q.exec()) qWarning("%s", qPrintable(q.lastError().text()));
        while (q.next())
            files.append(q.value(0).toString());
        return files;
    };
    QCOMPARE(found(QStringLiteral("roca")), (QStringList{"first.dat", "second.dat"}));
    QCOMPARE(found(QStringLiteral("ro")), (QStringList{"first.dat", "second.dat"}));
    QCOMPARE(found(QStringLiteral("sur")), QStringList());
    if (!postgres) {
        // One row of the index for each incident, no more.
        QCOMPARE(column(store, QStringLiteral("SELECT COUNT(*) FROM incidents_search_docsize")),
                 QStringList{"2"});
    }
}

// The desk filters "below norm" in SQL; it must say what judgeChannels() says, for any limits.
void TestIncidentStore::belowNormInSqlIsTheJudgement() {
    QFETCH(bool, postgres);
    const DatabaseTarget t = freshTarget(postgres);
    IncidentStore store;
    QString error, storedAs;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    const QStringList levels{"", "46", "47", "60", "70", "71", "<40", "<60", ">65", ">75", "alto", "65 dBµV"};
    const QStringList mers{"", "20", "21", "<2", "<30", ">9", ">25", "x"};
    const QStringList cbers{"", "1E-3", "2E-3", "<1E-8", ">1E-6", ">5E-3", "3,4E-3"};
    const QStringList ads{"1", "0", "2"};
    QList<QStringList> incidents;
    int n = 0;
    for (const QString& level : levels)
        for (const QString& mer : mers)
            for (const QString& cber : cbers) {
                const QString ad = ads[n % 3];
                incidents.append(
                    cellsOf(QStringLiteral("%1.dat").arg(n++), {{"Frecuencias_Canal11", "45"},
                                                                {"Frecuencias_Check1", ad},
                                                                {"Frecuencias_Tension1", level},
                                                                {"Frecuencias_Mer1", mer},
                                                                {"Frecuencias_Ber1", cber},
                                                                {"Frecuencias_Canal12", "50"},
                                                                {"Frecuencias_Check2", "1"},
                                                                {"Frecuencias_Tension2", "60"}}));
            }
    norm::NormLimits strict;
    strict.levelMin = 60;
    strict.levelMax = 65;
    strict.merMin = 25;
    strict.cberMax = 1e-6;
    // Half imported under the default limits, half after the verdicts were made for strict ones:
    // each import judges with the limits stored.
    auto import = [&](qsizetype from, qsizetype to) {
        QVERIFY(store.beginImport(&error));
        for (qsizetype k = from; k < to; ++k)
            QCOMPARE(store.add({incidents[k], {}}, QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
                     IncidentStore::Added::Added);
        QVERIFY2(store.commitImport(&error), qPrintable(error));
    };
    import(0, incidents.size() / 2);
    QVERIFY2(store.judgeAgainst(strict, &error), qPrintable(error));
    import(incidents.size() / 2, incidents.size());

    for (const norm::NormLimits& limits : {strict, norm::NormLimits{}, strict}) {
        QStringList expected;
        for (const QStringList& c : incidents)
            if (norm::belowNorm(norm::judgeChannels(c.mid(2), limits))) expected.append(c[0]);
        QVERIFY(!expected.isEmpty() && expected.size() < incidents.size());
        auto found = [&](const QString& condition, const QVariantList& binds) {
            QSqlQuery q(store.database());
            q.prepare(QStringLiteral("SELECT file FROM incidents WHERE ") + condition +
                      QStringLiteral(" ORDER BY id"));
            for (const QVariant& b : binds)
                q.addBindValue(b);
            if (!q.exec()) qWarning("%s", qPrintable(q.lastError().text()));
            QStringList files;
            while (q.next())
                files.append(q.value(0).toString());
            return files;
        };
        // From the worst values, for any limits; and from the stored verdict once judged for them.
        QVariantList binds;
        const QString condition = IncidentStore::belowNormCondition(limits, &binds);
        QCOMPARE(found(condition, binds), expected);
        QVERIFY2(store.judgeAgainst(limits, &error), qPrintable(error));
        QVariantList storedBinds;
        QCOMPARE(store.belowNormTest(limits, &storedBinds), QStringLiteral("\"below_norm\" = 1"));
        QCOMPARE(found(QStringLiteral("below_norm = 1"), {}), expected);
    }
}

// An import holds the write lock for its whole run; the desk opens the database meanwhile, at
// once, and sees what was committed before.
void TestIncidentStore::opensWhileAnImportRuns() {
    QFETCH(bool, postgres);
    const DatabaseTarget t = freshTarget(postgres);
    // Both stores run in this one thread, so an open() that waited for the import could never see
    // it finish: the commit comes later in the same function.
    IncidentStore importer, desk;
    QString error, storedAs;
    QVERIFY2(importer.open(t, &error), qPrintable(error));
    QVERIFY(importer.beginImport(&error));
    QCOMPARE(importer.add({cellsOf(QStringLiteral("a.dat"), {}), {}}, QStringLiteral("2026-12-22T10:00:00Z"),
                          &storedAs, &error),
             IncidentStore::Added::Added);
    QVERIFY2(desk.open(t, &error), qPrintable(error));
    // The added incident is not committed yet and must stay invisible to the other connection.
    QCOMPARE(column(desk, QStringLiteral("SELECT COUNT(*) FROM incidents")), QStringList{"0"});
    QVERIFY2(importer.commitImport(&error), qPrintable(error));
    // The same open store sees the row after the commit, without opening again. The query inside
    // column() has ended by then, so no old read is kept alive.
    QCOMPARE(column(desk, QStringLiteral("SELECT COUNT(*) FROM incidents")), QStringList{"1"});
}

// The desk's table keeps a query open while it scrolls; an import beside it still commits at once.
// The desk's limits change while an import runs on another connection: the verdicts are not
// re-judged then (the window would wait for the import), the queries judge for the new limits
// themselves, and once the import has ended the verdicts follow them.
void TestIncidentStore::newLimitsDuringAnImportDoNotWait() {
    QFETCH(bool, postgres);
    const DatabaseTarget t = freshTarget(postgres);
    IncidentStore desk, importer;
    QString error, storedAs;
    QVERIFY2(desk.open(t, &error), qPrintable(error));
    QVERIFY2(importer.open(t, &error), qPrintable(error));
    QVERIFY(importer.beginImport(&error));
    QCOMPARE(importer.add({cellsOf(QStringLiteral("a.dat"), {{"Frecuencias_Canal11", QStringLiteral("45")},
                                                             {"Frecuencias_Check1", QStringLiteral("1")},
                                                             {"Frecuencias_Mer1", QStringLiteral("23")}}),
                           {}},
                          QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
             IncidentStore::Added::Added);
    norm::NormLimits strict;
    strict.merMin = 25;
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!desk.judgeAgainst(strict, &error));
    QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
    QVariantList binds;
    QCOMPARE(desk.belowNormTest(strict, &binds), IncidentStore::belowNormCondition(strict, &binds));
    QVERIFY2(importer.commitImport(&error), qPrintable(error));
    QVERIFY2(desk.judgeAgainst(strict, &error), qPrintable(error));
    QCOMPARE(column(desk, QStringLiteral("SELECT below_norm FROM incidents")), QStringList{"1"});
    QCOMPARE(desk.belowNormTest(strict, &binds), QStringLiteral("\"below_norm\" = 1"));
}

// The desk's table keeps a query open while it scrolls; an import beside it still commits at once.
void TestIncidentStore::aReaderDoesNotHoldUpAnImport() {
    QFETCH(bool, postgres);
    const DatabaseTarget t = freshTarget(postgres);
    IncidentStore desk, importer;
    QString error, storedAs;
    QVERIFY2(importer.open(t, &error), qPrintable(error));
    QVERIFY(importer.beginImport(&error));
    // With 300 rows the scrolling query below is far from its end after the first one.
    for (int i = 0; i < 300; ++i)
        QCOMPARE(
            importer.add(
                {cellsOf(QStringLiteral("%1.dat").arg(i), {{"Instaladora_fijo", QString::number(i)}}), {}},
                QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
            IncidentStore::Added::Added);
    QVERIFY2(importer.commitImport(&error), qPrintable(error));

    QVERIFY2(desk.open(t, &error), qPrintable(error));
    QSqlQuery scrolling(desk.database());
    QVERIFY(scrolling.exec(QStringLiteral("SELECT id, file FROM incidents ORDER BY id")));
    // Reading one row leaves the query active. In SQLite's rollback-journal mode such a
    // half-finished read would keep the commit below from getting its exclusive lock.
    QVERIFY(scrolling.next());

    QVERIFY(importer.beginImport(&error));
    QCOMPARE(importer.add({cellsOf(QStringLiteral("new.dat"), {}), {}},
                          QStringLiteral("2026-12-22T11:00:00Z"), &storedAs, &error),
             IncidentStore::Added::Added);
    QVERIFY2(importer.commitImport(&error), qPrintable(error));
    // Starts at 1 for the row already read above. The total may include the new incident or not,
    // as the engine decides, so the check asks for at least the 300 that were there when the query
    // began.
    int rows = 1;
    while (scrolling.next())
        ++rows;
    QVERIFY(rows >= 300);
}

// The table's flag is stored by the imports: an incident gets it when a later import brings one
// near it in place and time, or with a picture of the same bytes. Near is within 100 m and 30 days
// (both ends included); the detail lists the same incidents.
void TestIncidentStore::duplicatesAreFlaggedByEachImport_data() {
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<bool>("together");
    QTest::addColumn<int>("others");
    for (bool pg : {false, true}) {
        const char* e = pg ? "postgres" : "sqlite";
        // Many new ones at once are found in memory, a few by each one's neighbours.
        QTest::addRow("%s: in one import", e) << pg << true << 0;
        QTest::addRow("%s: in two imports", e) << pg << false << 0;
        QTest::addRow("%s: the second of two small", e) << pg << false << 40;
    }
}

void TestIncidentStore::duplicatesAreFlaggedByEachImport() {
    QFETCH(bool, postgres);
    QFETCH(bool, together);
    QFETCH(int, others);
    const DatabaseTarget t = freshTarget(postgres);
    auto placed = [](const char* file, const char* where, const char* day) {
        return cellsOf(QString::fromLatin1(file), {{"Instaladora_observaciones", QString::fromLatin1(where)},
                                                   {"Ubicacion_Fecha", QString::fromLatin1(day)}});
    };
    const QByteArray photo("the same bytes");
    QList<IncidentStore::Incoming> first{
        {placed("a", "41.5000,2.1000", "01/06/2012"), {}},
        {placed("b", "43.0000,-8.0000", "01/06/2012"), {}},
        {placed("f", "42.0000,2.0000", "01/06/2012"), {}},
        // 40 days apart at one place.
        {placed("x", "41.7000,2.1000", "01/06/2012"), {}},
        {placed("y", "41.7000,2.1000", "11/07/2012"), {}},
        {cellsOf(QStringLiteral("p"), {{"Instaladora_empresa", QStringLiteral("P")}}),
         {{QStringLiteral("p.jpg"), photo}}},
    };
    const QList<IncidentStore::Incoming> second{
        // 44 m and 10 days from a; e is 30 days after c at its place, 40 after a.
        {placed("c", "41.5004,2.1000", "11/06/2012"), {}},
        {placed("e", "41.5004,2.1000", "11/07/2012"), {}},
        // 31 days after f at its place; 101 m north of f on its day.
        {placed("g", "42.0000,2.0000", "02/07/2012"), {}},
        {placed("h", "42.00091,2.0000", "01/06/2012"), {}},
        // Between x and y: both are its duplicates.
        {placed("z", "41.7000,2.1000", "21/06/2012"), {}},
        {cellsOf(QStringLiteral("q"), {{"Instaladora_empresa", QStringLiteral("Q")}}),
         {{QStringLiteral("q.jpg"), photo}}},
    };
    // Far from each other and from the rest.
    for (int i = 0; i < others; ++i)
        first.append(
            {placed(qPrintable(QStringLiteral("o%1").arg(i)),
                    qPrintable(QStringLiteral("%1,-9.0000").arg(30 + i * 0.01, 0, 'f', 2)), "01/06/2012"),
             {}});
    QString error, storedAs;
    IncidentStore store;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    auto import = [&](const QList<IncidentStore::Incoming>& incidents) {
        if (!store.beginImport(&error)) return false;
        for (const IncidentStore::Incoming& in : incidents)
            if (store.add(in, QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error) !=
                IncidentStore::Added::Added)
                return false;
        return store.commitImport(&error);
    };
    auto flagged = [&] {
        return column(store, QStringLiteral("SELECT i.file FROM with_duplicates w JOIN incidents i ON i.id = "
                                            "w.incident ORDER BY i.file"));
    };
    if (together) {
        QVERIFY2(import(first + second), qPrintable(error));
    } else {
        QVERIFY2(import(first), qPrintable(error));
        QCOMPARE(flagged(), QStringList{});
        QVERIFY2(import(second), qPrintable(error));
    }
    QCOMPARE(flagged(), (QStringList{"a", "c", "e", "p", "q", "x", "y", "z"}));

    const QStringList files = column(store, QStringLiteral("SELECT file FROM incidents ORDER BY id"));
    QList<qint64> ids;
    for (qsizetype i = 0; i < files.size(); ++i)
        ids.append(i + 1);
    const auto page = IncidentStore::withDuplicates(store.database(), ids, &error);
    QVERIFY2(page, qPrintable(error));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const auto listed = store.duplicatesOf(i + 1, &error);
        QVERIFY2(listed, qPrintable(error));
        QCOMPARE(page->contains(i + 1), !listed->isEmpty());
    }
    const auto ofC = store.duplicatesOf(files.indexOf(QStringLiteral("c")) + 1, &error);
    QVERIFY2(ofC && ofC->size() == 2, qPrintable(error));
    QCOMPARE((*ofC)[0].days, std::optional<int>(10));
    QCOMPARE(qRound(ofC->at(0).metres.value_or(0)), 44);
    QCOMPARE((*ofC)[1].days, std::optional<int>(30));
    QCOMPARE(qRound(ofC->at(1).metres.value_or(-1)), 0);
}

// Two imports on PostgreSQL commit at the same moment, each with incidents near the other's: the
// one that marks second sees the first's, so every incident is flagged.
void TestIncidentStore::importsCommittingAtOnceFlagEachOther() {
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    const DatabaseTarget t = freshTarget(true);
    {
        IncidentStore schema;
        QString error;
        QVERIFY2(schema.open(t, &error), qPrintable(error));
    }
    constexpr int kEach = 600;
    std::latch added(2);
    QString errors[2];
    auto import = [&](int side) {
        IncidentStore store;
        QString& error = errors[side];
        QString storedAs;
        bool ok = store.open(t, &error) && store.beginImport(&error);
        for (int i = 0; ok && i < kEach; ++i)
            ok =
                store.add(
                    {cellsOf(
                         QStringLiteral("%1-%2").arg(side).arg(i),
                         {{"Instaladora_observaciones",
                           QStringLiteral("%1,2.%2").arg(30 + i * 0.01, 0, 'f', 2).arg(side ? 1004 : 1000)},
                          {"Ubicacion_Fecha", QStringLiteral("01/06/2012")}}),
                     {}},
                    QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error) == IncidentStore::Added::Added;
        added.arrive_and_wait();
        if (ok) ok = store.commitImport(&error);
        if (!ok && error.isEmpty()) error = QStringLiteral("not added");
    };
    std::thread first(import, 0), second(import, 1);
    first.join();
    second.join();
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    IncidentStore store;
    QString error;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    QCOMPARE(column(store, QStringLiteral("SELECT COUNT(*) FROM with_duplicates")),
             QStringList{QString::number(2 * kEach)});
}

// The server stops while an import runs: nothing of it is kept, and the message names the
// server. A cluster of this test's own, so the other tests keep theirs.
void TestIncidentStore::serverGoneMidImport() {
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    // The private cluster is owned here and is gone before the shared directory, which lives as
    // long as the test object.
    const std::unique_ptr<PgTestCluster> own(PgTestCluster::startPrivate(*m_dir));
    if (!own->available()) QSKIP(qPrintable(own->reason()));
    QString error, storedAs;
    const DatabaseTarget t = *DatabaseTarget::postgres(own->connection(own->createDatabase()), &error);
    IncidentStore store;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    QVERIFY(store.beginImport(&error));
    QCOMPARE(store.add({cellsOf(QStringLiteral("1.dat"), {{"Instaladora_fijo", "1"}}), {}},
                       QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error),
             IncidentStore::Added::Added);
    // The server goes away with one incident added and not committed, so the store still believes
    // it is inside an import.
    QVERIFY(own->halt());
    const IncidentStore::Added second =
        store.add({cellsOf(QStringLiteral("2.dat"), {{"Instaladora_fijo", "2"}}), {}},
                  QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error);
    // Failed is kept apart from Refused: a refused incident lets the import go on, while here the
    // database itself no longer answers.
    QCOMPARE(second, IncidentStore::Added::Failed);
    QVERIFY(!error.isEmpty());
    // This runs while the server is still down, so it has to return without an answer from it.
    store.rollbackImport();
    QVERIFY2(t.describe().contains(own->socketDir()), qPrintable(t.describe()));
    QVERIFY(own->resume());
    // The old connection died with the server, so the store is closed before it opens the same
    // target again.
    store.close();
    QVERIFY2(store.open(t, &error), qPrintable(error));
    // The first incident was accepted before the server stopped, and it must be gone too, because
    // its transaction was never committed.
    QCOMPARE(column(store, QStringLiteral("SELECT COUNT(*) FROM incidents")), QStringList{"0"});
}

// Provides main() with a QCoreApplication, so the test needs no display. The moc output is
// included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestIncidentStore)
#include "tst_incident_store.moc"
