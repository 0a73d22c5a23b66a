#include "bundle_fixtures.h"
#include "export/export_command.h"
#include "export/export_rows.h"
#include "export/import_run.h"
#include "export/incident_store.h"
#include "full_disk.h"
#include "pg_test_cluster.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

// AddressSanitizer reserves terabytes of address space for its shadow memory, so a tool built with
// it cannot start under a 1 GiB limit: the sanitizer build runs the same import unbounded (its
// outcomes are still checked), the ordinary build checks the bound.
#if defined(__SANITIZE_ADDRESS__)
#define MORVEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVEX_ADDRESS_SANITIZER 1
#endif
#endif

using namespace morvex;
using namespace morvex::exporting;

namespace {

// What one run left behind. A status of -1 stands for a process that did not start or that
// crashed, so it cannot be mistaken for the exit codes 0, 1 and 2 that the tests expect. `out`
// stays raw bytes because the CSV is compared byte for byte; `err` is decoded, as messages are
// searched as text.
struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

// The real tool, as the operator runs it.
Run tool(const QStringList& args, const QByteArray& input = {},
         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    // `args` starts with the command word ("export", "record", "bundle"), unlike in exportHere. A
    // test that depends on environment variables passes its own `env`; the others inherit the one
    // the test was started with.
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MORVEX_TOOL), args);
    if (!p.waitForStarted()) return {};
    p.write(input);
    // Closing the channel gives the child an end of file once `input` has been delivered. Without
    // it a command that reads its standard input to the end, as `record write` does for its JSON,
    // would go on waiting.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

// A fixed clock, so that the imported_at value of a row can be compared literally: it must come
// out as 2026-12-22T05:30:15Z.
const QDateTime kNow = QDateTime(QDate(2026, 12, 22), QTime(5, 30, 15), Qt::UTC);

// The export in this process, for the options a terminal or a clock would give.
Run exportHere(const QStringList& args, bool progress = false) {
    // Here `args` begins with the output kind, such as --csv, without the word "export". What the
    // command would print goes into two strings, and `out` is returned as UTF-8 so that it has the
    // same form as the bytes tool() collects.
    QString out, err;
    QTextStream o(&out), e(&err);
    ExportOptions options;
    options.progress = progress;
    options.now = kNow;
    const int status = runExportCommand(args, o, e, options);
    o.flush();
    e.flush();
    return {status, out.toUtf8(), err};
}

// A file that cannot be opened gives the same empty result as an empty file. Comparing two such
// results therefore proves nothing about existence; tests that care about that check it
// separately.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What each value of a fresh file holds after `record write` of `given`: the given text, and
// for the rest what the empty form has (an empty text, "2" in the check fields).
QStringList expectedValues(const QJsonObject& given) {
    QStringList values;
    for (const RecordField& f : kFields) {
        if (f.kind == FieldKind::Reserved) continue;
        const QString key = QString::fromUtf8(f.key);
        values.append(given.contains(key)          ? given.value(key).toString()
                      : f.kind == FieldKind::Check ? QStringLiteral("2")
                                                   : QString());
    }
    return values;
}

// Three received files: a company with a comma and quotes and a comment of two lines; a Catalan
// one; and one of 2282 bytes, which holds no report.
struct Inbox {
    // The files are written by `record write` rather than by code in this test, so the tests start
    // from what the tool itself produces. The values are chosen for what breaks tables: quotes,
    // commas, a line break inside a value, a decimal comma, an apostrophe and letters outside
    // ASCII.
    Inbox() {
        company = QJsonObject{{"Instaladora_empresa", "Antenas \"El Faro\", S.L."},
                              {"Instaladora_persona", "José Peña"},
                              {"Frecuencias_Canal11", "45"},
                              {"Frecuencias_Tension1", "-62,5"},
                              {"Frecuencias_Check1", "1"},
                              {"Ubicacion_SeñalRecibe", "TDT"},
                              {"Tecnicos_Comentario", "Primera línea, con coma\r\nSegunda \"línea\""}};
        catalan = QJsonObject{{"Instaladora_empresa", "Instal·lacions Martí i Fills"},
                              {"Instaladora_localidad", "L'Hospitalet de Llobregat"},
                              {"Ubicacion_PoblacionCentro", "Collserola"},
                              {"Misma_antena", "0"},
                              {"Tecnicos_Comentario", "Recepció dolenta: ç, à, è, ò, ü, l·l"}};
        // The base names matter beyond this struct: the data rows of badArgumentsWriteNothing and
        // skippedFiles name faro.dat, marti.dat and short.dat literally and turn them into paths
        // in this folder.
        a = dir.filePath(QStringLiteral("faro.dat"));
        b = dir.filePath(QStringLiteral("marti.dat"));
        shortFile = dir.filePath(QStringLiteral("short.dat"));
        writeWithTool(a, company);
        writeWithTool(b, catalan);
        QFile s(shortFile);
        // The first 2282 bytes of a good file, so it starts exactly like faro.dat and differs from
        // it by being cut off. It has to be made after faro.dat, whose bytes it takes.
        if (s.open(QIODevice::WriteOnly)) s.write(fileBytes(a).left(2282));
    }
    void writeWithTool(const QString& path, const QJsonObject& o) {
        // The JSON travels through the tool's standard input. A failure is only a warning here,
        // since a QVERIFY in a helper would end the helper and not the test; the test then fails
        // at its own comparisons, with this message above them in the log.
        const Run r =
            tool({QStringLiteral("record"), QStringLiteral("write"), path}, QJsonDocument(o).toJson());
        if (r.status != 0) qWarning("record write failed: %s", qPrintable(r.err));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The order is relied on: the exported rows follow it, so faro.dat is row 1 and marti.dat row
    // 2 below the header, and the skipped file comes last.
    QStringList all() const { return {a, b, shortFile}; }
    // Owns the folder and removes it when the Inbox goes. Whatever a test creates through path()
    // disappears with it, so `in` must outlive the processes that use those files.
    QTemporaryDir dir;
    QJsonObject company, catalan;
    QString a, b, shortFile;
};

QString sha256Of(const QString& path) {
    // Lower-case hex, the form in which the record_sha256 column and the names of bundles carry
    // it. For a bundle's row the hash to compare with is that of the data file inside, not that of
    // the zip.
    return QString::fromLatin1(QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256).toHex());
}

// Rows of a CSV file as Python's csv module reads them.
QList<QStringList> readWithPython(const QString& csvPath) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) qWarning("python3 not found: bash build.sh test installs it");
    QProcess p;
    // newline='' keeps Python from translating line ends, so a CR LF inside a quoted comment
    // arrives as it was written, and strict=True turns malformed quoting into an error instead of
    // a best guess. The rows come back as JSON, which json.dump writes in plain ASCII with
    // escapes, so the encoding of Python's output plays no part.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import csv, json, sys\n"
                                    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                    "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n"),
                     csvPath});
    p.waitForFinished(30000);
    // On an error there is nothing to parse and the list comes back empty; callers notice because
    // they check the number of rows first.
    if (p.exitCode() != 0) qWarning("python: %s", p.readAllStandardError().constData());
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& c : row.toArray())
            cells.append(c.toString());
        rows.append(cells);
    }
    return rows;
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csvReadsBackWithAStandardReader();
    void csvOnStandardOutput();
    void sqliteImportIsDailyAndAddsEachRecordOnce();
    void aFileTheDatabaseRefusesIsSkippedAlone_data();
    void aFileTheDatabaseRefusesIsSkippedAlone();
    void skippedFiles_data();
    void skippedFiles();
    void badArgumentsWriteNothing_data();
    void badArgumentsWriteNothing();
    void progressOnlyWhenAsked();
    void formulasAreNotRunByASpreadsheet_data();
    void formulasAreNotRunByASpreadsheet();
    void hostileValuesReachTheTableDefused();
    void outputsThatMayNotBeWrittenStayAsTheyAre_data();
    void outputsThatMayNotBeWrittenStayAsTheyAre();
    void csvOnAFullDiskKeepsTheEarlierTable();
    void importWaitsForAnotherWriterLongerThanFiveSeconds();
    void folderOfBundlesGivesOneRowPerIncident();
    void bundleCommand();
    void dataFileCommandsRefuseTheOtherFiles_data();
    void dataFileCommandsRefuseTheOtherFiles();

    void postgresAndSqliteGiveTheSameRows();
    void twoImportsAtOnce_data();
    void twoImportsAtOnce();
    void postgresBatchesAsFileByFile_data();
    void postgresBatchesAsFileByFile();
    void passwordsAreNeverShown();
    void malformedConnectionTextsAreNotEchoed_data();
    void malformedConnectionTextsAreNotEchoed();
    void serverGoneDuringExport();
    void neverWrittenRecordIntoEachDatabase();
    void bundlesIntoPostgresAsIntoSqlite();
    void aBundleFoundDamagedAfterItsPicturesLeavesNothing_data();
    void aBundleFoundDamagedAfterItsPicturesLeavesNothing();
    void bundlesBeyondTheLimitsInAGibibyte_data();
    void bundlesBeyondTheLimitsInAGibibyte();

private:
    // The rows of a database as text, every column but the key, in record order.
    static QList<QStringList> rowsOf(const DatabaseTarget& t) {
        // Reads through IncidentStore so that one function serves both kinds of database. Sorting
        // by the record's hash gives an order that depends neither on when a row was inserted nor
        // on the key it was given, which is what makes two databases comparable.
        IncidentStore store;
        QString error;
        if (!store.open(t, &error)) qWarning("%s", qPrintable(error));
        QSqlQuery q(store.database());
        if (!q.exec(QStringLiteral("SELECT * FROM incidents ORDER BY record_sha256")))
            qWarning("%s", qPrintable(q.lastError().text()));
        QList<QStringList> rows;
        while (q.next()) {
            QStringList row;
            // Starts at 1 to leave out the id. A NULL becomes the text "NULL", because toString()
            // would turn it into an empty string and hide the difference between a missing and an
            // empty value. In the resulting row, index 0 is the file, 1 the hash and 2
            // Instaladora_empresa.
            for (int i = 1; i < q.record().count(); ++i)
                row.append(q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            rows.append(row);
        }
        return rows;
    }
    static int countOf(const DatabaseTarget& t) { return int(rowsOf(t).size()); }
    DatabaseTarget postgresTarget(const QString& db) {
        QString error;
        // Dereferenced at once, so this is for connection texts made by m_cluster, which are
        // expected to parse; the error text is not kept.
        return *DatabaseTarget::postgres(m_cluster.connection(db), &error);
    }

    // One server shared by the tests of this class. Tests keep out of each other's way by asking
    // for a database of their own with createDatabase(), and check available() before they use it.
    PgTestCluster m_cluster;
};

void TestExport::csvReadsBackWithAStandardReader() {
    Inbox in;
    const QString out = in.path(QStringLiteral("incidencias.csv"));
    const Run run = tool(QStringList{QStringLiteral("export"), QStringLiteral("--csv"), out} + in.all());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(
                 QStringLiteral("skipped \"%1\": an incomplete data file (2282 bytes; a record is 4564)")
                     .arg(in.shortFile)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("3 files read, 2 rows written, 1 skipped\n")),
             qPrintable(run.err));

    const QList<QStringList> rows = readWithPython(out);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].size(), 122);
    QCOMPARE(rows[0].mid(0, 3), (QStringList{"file", "record_sha256", "Instaladora_empresa"}));
    QCOMPARE(rows[0].mid(119), (QStringList{"Misma_antena", "bundle", "pictures"}));
    QCOMPARE(rows[0], csvColumns());
    const QStringList loose{QString(), QStringLiteral("0")};
    QCOMPARE(rows[1], QStringList({in.a, sha256Of(in.a)}) + expectedValues(in.company) + loose);
    QCOMPARE(rows[2], QStringList({in.b, sha256Of(in.b)}) + expectedValues(in.catalan) + loose);

    // What a spreadsheet reads byte by byte: UTF-8, CR LF rows, the comment's CR LF inside quotes.
    const QByteArray raw = fileBytes(out);
    QVERIFY(raw.contains("\"Antenas \"\"El Faro\"\", S.L.\","));
    QVERIFY(raw.contains("\"Primera l\xC3\xADnea, con coma\r\nSegunda \"\"l\xC3\xADnea\"\"\""));
    QVERIFY(raw.contains("Instal\xC2\xB7lacions Mart\xC3\xAD i Fills"));
    QCOMPARE(raw.count("\r\n"), 3 + 1);
    // A comment with commas in it is quoted; a plain value is not.
    QVERIFY(raw.endsWith("Collserola,,\"Recepci\xC3\xB3 dolenta: \xC3\xA7, \xC3\xA0, "
                         "\xC3\xA8, \xC3\xB2, \xC3\xBC, l\xC2\xB7l\",2,0,,0\r\n"));
}

void TestExport::csvOnStandardOutput() {
    Inbox in;
    const QString out = in.path(QStringLiteral("t.csv"));
    // short.dat is left out so that both runs end with 0 and standard error holds nothing but the
    // summary, which can then be compared as a whole.
    QCOMPARE(tool({QStringLiteral("export"), QStringLiteral("--csv"), out, in.a, in.b}).status, 0);
    const Run toStdout =
        tool({QStringLiteral("export"), QStringLiteral("--csv"), QStringLiteral("-"), in.a, in.b});
    QCOMPARE(toStdout.status, 0);
    // "-" must give the very bytes that a named file gets, so nothing else may be printed to
    // standard output, neither messages nor progress.
    QCOMPARE(toStdout.out, fileBytes(out));
    // Not a terminal: no progress, only the summary.
    QCOMPARE(toStdout.err, QStringLiteral("morvex-tool export: 2 files read, 2 rows written, 0 skipped\n"));
}

void TestExport::sqliteImportIsDailyAndAddsEachRecordOnce() {
    Inbox in;
    const QString db = in.path(QStringLiteral("inbox.db"));
    const QStringList args = QStringList{QStringLiteral("--sqlite"), db} + in.all();
    // Runs in this process for the sake of the fixed clock, which the imported_at check below
    // needs.
    const Run first = exportHere(args);
    QCOMPARE(first.status, 1);
    QVERIFY2(first.err.endsWith(
                 QStringLiteral("3 files read, 2 rows written, 1 skipped, 0 already in the database\n")),
             qPrintable(first.err));

    // The next day: the same files again, and a copy of one under another name.
    const QString copy = in.path(QStringLiteral("faro (copia).dat"));
    QVERIFY(QFile::copy(in.a, copy));
    // Four files add up as 0 written, 1 skipped and 3 already there: faro.dat, marti.dat and the
    // copy. The copy is recognised by the hash of its contents, as its name is new, and the
    // message names the file from which the row was first imported. The status is 1 because of
    // short.dat; a record that is already stored does not raise it.
    const Run second = exportHere(args + QStringList{copy});
    QCOMPARE(second.status, 1);
    QVERIFY2(second.err.contains(
                 QStringLiteral("\"%1\" is already in the database (imported from \"%2\")").arg(copy, in.a)),
             qPrintable(second.err));
    QVERIFY2(second.err.endsWith(
                 QStringLiteral("4 files read, 0 rows written, 1 skipped, 3 already in the database\n")),
             qPrintable(second.err));

    {
        // Looks into the file over a plain connection, without the store under test. The block is
        // needed: QSqlDatabase and QSqlQuery objects must be gone before removeDatabase(), or Qt
        // complains that the connection is still in use.
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        sql.setDatabaseName(db);
        QVERIFY(sql.open());
        QSqlQuery q(sql);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM incidents")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);

        // cid is the position of a column in the table, so the names come in the order in which
        // they were declared and can be compared with exportColumns() as a list.
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM pragma_table_info('incidents') ORDER BY cid")));
        QStringList columns;
        while (q.next())
            columns.append(q.value(0).toString());
        // The key, then the columns of the CSV and imported_at, then what the desk adds.
        QCOMPARE(columns.first(), QStringLiteral("id"));
        // 121 names after the id: the 120 of exportColumns(), which are file, record_sha256 and
        // the 118 fields, and then imported_at. Columns that follow are not looked at, so the
        // table may have more of them.
        QCOMPARE(columns.mid(1, 121), exportColumns() + QStringList{QStringLiteral("imported_at")});

        // SQLite by default takes a double-quoted name that matches no column as a string literal,
        // so a missing column would not make the statement fail; it would return its own name.
        // Comparing the values is what would show it.
        QVERIFY(q.prepare(QStringLiteral("SELECT \"Instaladora_empresa\", \"Tecnicos_Comentario\", "
                                         "\"Ubicacion_SeñalRecibe\", \"Frecuencias_Check1\", record_sha256, "
                                         "imported_at FROM incidents WHERE file = ?")));
        q.addBindValue(in.a);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        // The value as it was given, with plain quotes and the line break in the comment: the
        // quoting seen in the CSV belongs to that format alone.
        QCOMPARE(q.value(0).toString(), in.company["Instaladora_empresa"].toString());
        QCOMPARE(q.value(1).toString(), in.company["Tecnicos_Comentario"].toString());
        QCOMPARE(q.value(2).toString(), QStringLiteral("TDT"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(4).toString(), sha256Of(in.a));
        QCOMPARE(q.value(5).toString(), QStringLiteral("2026-12-22T05:30:15Z"));

        QVERIFY(q.exec(QStringLiteral("SELECT \"Instaladora_localidad\" FROM incidents WHERE "
                                      "\"Instaladora_empresa\" LIKE 'Instal·lacions%'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("L'Hospitalet de Llobregat"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));

    // A copy given in the same run as its original is found although nothing is committed yet.
    const Run together =
        exportHere({QStringLiteral("--sqlite"), in.path(QStringLiteral("together.db")), in.a, copy});
    QVERIFY2(together.err.contains(
                 QStringLiteral("\"%1\" is already in the database (imported from \"%2\")").arg(copy, in.a)),
             qPrintable(together.err));
    QVERIFY2(together.err.endsWith(
                 QStringLiteral("2 files read, 1 row written, 0 skipped, 1 already in the database\n")),
             qPrintable(together.err));
}

// One run is one transaction: when the second file cannot be stored, the first is not kept either.
void TestExport::aFileTheDatabaseRefusesIsSkippedAlone_data() {
    QTest::addColumn<bool>("postgres");
    // Where the rule refuses: the incident's row, or its channel rows (after its row and status
    // were written).
    QTest::addColumn<bool>("channels");
    QTest::newRow("sqlite incident") << false << false;
    QTest::newRow("sqlite channel rows") << false << true;
    QTest::newRow("postgres incident") << true << false;
    QTest::newRow("postgres channel rows") << true << true;
}

// The operator's own rule refuses one file of the run: that file is rolled back alone and named,
// the files before and after it are imported, and the run says a file was skipped.
void TestExport::aFileTheDatabaseRefusesIsSkippedAlone() {
    QFETCH(bool, postgres);
    QFETCH(bool, channels);
    if (postgres && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    Inbox in;
    if (channels) {
        QJsonObject catalan = in.catalan;
        catalan.insert(QStringLiteral("Frecuencias_Canal11"), QStringLiteral("33"));
        catalan.insert(QStringLiteral("Frecuencias_Canal12"), QStringLiteral("34"));
        in.writeWithTool(in.b, catalan);
    }
    const QString pg = postgres ? m_cluster.createDatabase() : QString();
    const DatabaseTarget target =
        postgres ? postgresTarget(pg) : DatabaseTarget::sqlite(in.path(QStringLiteral("strict.db")));
    const QString given = postgres ? m_cluster.connection(pg) : target.sqliteFile();
    {
        IncidentStore store;
        QString error;
        QVERIFY2(store.open(target, &error), qPrintable(error));
    }
    // A rule that refuses Catalan company names.
    if (postgres) {
        const QString company = channels ? QStringLiteral("(SELECT \"Instaladora_empresa\" FROM incidents "
                                                          "WHERE id = NEW.incident)")
                                         : QStringLiteral("NEW.\"Instaladora_empresa\"");
        QCOMPARE(
            m_cluster.execAsSuperuser(
                pg, QStringLiteral("CREATE FUNCTION no_catalan() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                   "BEGIN IF %1 LIKE 'Instal%' THEN RAISE "
                                   "EXCEPTION 'no Catalan companies'; END IF; RETURN NEW; END $$; "
                                   "CREATE TRIGGER no_catalan BEFORE INSERT ON %2 FOR EACH ROW "
                                   "EXECUTE FUNCTION no_catalan()")
                        .arg(company, channels ? QStringLiteral("channels") : QStringLiteral("incidents"))),
            QString());
    } else {
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("strict"));
        sql.setDatabaseName(target.sqliteFile());
        QVERIFY(sql.open());
        QSqlQuery q(sql);
        const QString sqlRule =
            channels ? QStringLiteral("CREATE TRIGGER no_catalan BEFORE INSERT ON channels WHEN (SELECT "
                                      "\"Instaladora_empresa\" FROM incidents WHERE id = NEW.incident) LIKE "
                                      "'Instal%' BEGIN SELECT RAISE(ABORT, 'no Catalan companies'); END")
                     : QStringLiteral("CREATE TRIGGER no_catalan BEFORE INSERT ON incidents WHEN "
                                      "NEW.\"Instaladora_empresa\" LIKE 'Instal%' BEGIN SELECT RAISE(ABORT, "
                                      "'no Catalan companies'); END");
        QVERIFY2(q.exec(sqlRule), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("strict"));
    const QString c = in.path(QStringLiteral("c.dat"));
    in.writeWithTool(c, QJsonObject{{QStringLiteral("Instaladora_empresa"), QStringLiteral("Antenas Sur")}});
    const Run run = exportHere(
        {postgres ? QStringLiteral("--postgres") : QStringLiteral("--sqlite"), given, in.a, in.b, c});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("skipped \"%1\": ").arg(in.b)), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("no Catalan companies")), qPrintable(run.err));
    QVERIFY2(run.err.endsWith(
                 QStringLiteral("3 files read, 2 rows written, 1 skipped, 0 already in the database\n")),
             qPrintable(run.err));
    const QList<QStringList> rows = rowsOf(target);
    QCOMPARE(rows.size(), 2);
    QStringList files{rows[0][0], rows[1][0]};
    QStringList expected{in.a, c};
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
    // Nothing of the refused file stayed behind: no status row, no channel rows of its own.
    IncidentStore store;
    QString error;
    QVERIFY(store.open(target, &error));
    QSqlQuery q(store.database());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM status")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM channels")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1); // faro.dat's one row
    QVERIFY(q.exec(QStringLiteral(
                "SELECT COUNT(*) FROM incidents WHERE \"Instaladora_empresa\" LIKE 'Instal%'")) &&
            q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void TestExport::skippedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.dat"
                             << "no such file";
    QTest::newRow("picture archive") << "Morvex_picture.dat"
                                     << "\"Morvex_picture.dat\" is a picture archive, not a data file";
    QTest::newRow("empty") << "empty.dat"
                           << "an incomplete data file (0 bytes; a record is 4564)";
    QTest::newRow("2282 bytes") << "short.dat"
                                << "an incomplete data file (2282 bytes; a record is 4564)";
}

// Whatever is wrong with one file, it is named and the others are still exported, to both kinds
// of output.
void TestExport::skippedFiles() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Inbox in;
    QFile pictures(in.path(QStringLiteral("Morvex_picture.dat")));
    QVERIFY(pictures.open(QIODevice::WriteOnly));
    // One picture "a.jpg" of 3 bytes.
    pictures.write(QByteArray("\x01\0\0\0\0\0\0\0\x03\0\0\0\x05\0\0\0a.jpgabc", 24));
    pictures.close();
    QFile empty(in.path(QStringLiteral("empty.dat")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString bad = in.path(name);
    QStringList kinds{QStringLiteral("--csv"), QStringLiteral("--sqlite")};
    // Without a server the test still covers CSV and SQLite instead of being skipped as a whole.
    if (m_cluster.available()) kinds.append(QStringLiteral("--postgres"));
    for (const QString& kind : kinds) {
        // PostgreSQL gets a new database on each pass; the other two outputs are new files in the
        // inbox, which itself is new for each data row. No record can thus be reported as already
        // stored.
        const QString out = kind == QLatin1String("--csv") ? in.path(QStringLiteral("o.csv"))
                            : kind == QLatin1String("--sqlite")
                                ? in.path(QStringLiteral("o.db"))
                                : m_cluster.connection(m_cluster.createDatabase());
        // The bad file stands between two good ones, so the two written rows show that the run
        // went on after it and did not merely stop there.
        const Run run = exportHere({kind, out, in.a, bad, in.b});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("skipped \"%1\": %2\n").arg(bad, reason)),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("3 files read, 2 rows written, 1 skipped")),
                 qPrintable(run.err));
    }
    QCOMPARE(readWithPython(in.path(QStringLiteral("o.csv"))).size(), 3);
}

void TestExport::badArgumentsWriteNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // The arguments after the word "export", and a part of the expected message. The test turns
    // bare names into paths in the inbox, so faro.dat and marti.dat exist, as does old.csv, which
    // the test creates, while "nofolder" does not.
    QTest::newRow("nothing") << QStringList{} << "usage";
    QTest::newRow("no output") << QStringList{"--csv"} << "usage";
    QTest::newRow("no files") << QStringList{"--csv", "out.csv"} << "usage";
    QTest::newRow("unknown kind") << QStringList{"--xls", "out.xls", "faro.dat"} << "usage";
    QTest::newRow("database on stdout") << QStringList{"--sqlite", "-", "faro.dat"} << "usage";
    // With the output left out, the first data file slides into its place. Writing there would
    // destroy a received incident, so the command has to recognise a data file as a target and
    // refuse it.
    QTest::newRow("output forgotten")
        << QStringList{"--csv", "faro.dat", "marti.dat"} << "will not write the export into";
    QTest::newRow("database forgotten")
        << QStringList{"--sqlite", "faro.dat", "marti.dat"} << "will not write the export into";
    // old.csv is named as the output and again among the inputs; writing the table would overwrite
    // a file that is still to be read.
    QTest::newRow("output is an input")
        << QStringList{"--csv", "old.csv", "faro.dat", "old.csv"} << "both the output and one of the files";
    QTest::newRow("output folder missing")
        << QStringList{"--csv", "nofolder/out.csv", "faro.dat"} << "cannot write";
    QTest::newRow("database folder missing")
        << QStringList{"--sqlite", "nofolder/out.db", "faro.dat"} << "cannot open the database";
    QTest::newRow("database is no database")
        << QStringList{"--sqlite", "old.csv", "faro.dat"} << "cannot open the database";
    // The same slip with PostgreSQL: the first data file takes the place of the connection text.
    // Its path holds no "=", so it is refused as a connection and no server is contacted.
    QTest::newRow("connection not keyword=value")
        << QStringList{"--postgres", "faro.dat", "marti.dat"} << "cannot use the PostgreSQL connection";
    QTest::newRow("connection keyword unknown")
        << QStringList{"--postgres", "host=db1 databse=morvex", "faro.dat"}
        << "unknown connection keyword \"databse\"";
    QTest::newRow("connection as an address")
        << QStringList{"--postgres", "postgresql://ana@db1/morvex", "faro.dat"} << "keyword=value pairs";
    QTest::newRow("connection quote open")
        << QStringList{"--postgres", "host=db1 password='abc", "faro.dat"} << "quote of the connection text";
    // No port is given, and the message still has to show the one that was tried, 5432, next to
    // the socket folder, so that the operator can see where the tool looked.
    QTest::newRow("no server there")
        << QStringList{"--postgres", "host=/nonexistent/socket dbname=x user=y", "faro.dat"}
        << "cannot open the database \"x\" on the PostgreSQL server /nonexistent/socket:5432";
}

void TestExport::badArgumentsWriteNothing() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Inbox in;
    QFile old(in.path(QStringLiteral("old.csv")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older table that must stay as it is\r\n");
    old.close();
    QDir dir(in.dir.path());
    // One line per entry, its name and the hash of its bytes, sorted by name. A folder cannot be
    // read as a file and hashes like an empty one, so for folders just the name counts.
    auto snapshot = [&] {
        QStringList s;
        for (const QFileInfo& f :
             dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            s.append(
                f.fileName() + QLatin1Char(' ') +
                QString::fromLatin1(
                    QCryptographicHash::hash(fileBytes(f.filePath()), QCryptographicHash::Sha256).toHex()));
        return s;
    };
    const QStringList before = snapshot();
    // Turns names into absolute paths, so the tool finds them whatever its working folder is.
    // Options, "-", connection texts (which have an "=") and addresses (which have "://") must
    // reach the tool unchanged: "host=db1 databse=morvex" stays as it is, while "nofolder/out.csv"
    // gets the inbox folder in front.
    for (QString& a : args)
        if (!a.startsWith(QLatin1String("-")) && !a.contains(QLatin1Char('=')) &&
            !a.contains(QLatin1String("://")))
            a = in.path(a);
    const Run run = tool(QStringList{QStringLiteral("export")} + args);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // Covers three things at once: old.csv and the data files keep their bytes, no output was
    // created, and no half-written file was left beside them.
    QCOMPARE(snapshot(), before);
}

void TestExport::progressOnlyWhenAsked() {
    Inbox in;
    // The bad file is in the middle on purpose: its message then comes while a progress line may
    // be standing on the terminal.
    const QStringList args{QStringLiteral("--csv"), QStringLiteral("-"), in.a, in.shortFile, in.b};
    const Run quiet = exportHere(args, false);
    // "files" followed by a carriage return occurs in the progress line; the summary says "files
    // read" and does not match.
    QVERIFY(!quiet.err.contains(QStringLiteral("files\r")));
    const Run shown = exportHere(args, true);
    // Progress goes to the error stream alone, so a CSV piped to another program is the same with
    // it and without it.
    QCOMPARE(shown.out, quiet.out);
    // The last count stands on the terminal's line until it is wiped for the summary, and the
    // message about the skipped file starts on a clean line.
    QVERIFY2(shown.err.contains(QStringLiteral("export: 3/3 files\r")), qPrintable(shown.err));
    const qsizetype skipped = shown.err.indexOf(QStringLiteral("morvex-tool: skipped"));
    // The message is either the first thing printed or follows a carriage return, which means the
    // cursor was back at the start of the line. Otherwise it would be glued to the end of a count
    // such as "1/3 files".
    QVERIFY(skipped == 0 || shown.err.at(skipped - 1) == QLatin1Char('\r'));
    QVERIFY(shown.err.endsWith(
        QStringLiteral("\rmorvex-tool export: 3 files read, 2 rows written, 1 skipped\n")));
}

void TestExport::formulasAreNotRunByASpreadsheet_data() {
    // The rows spell out the rule. A value that starts with =, +, -, @, a tab or a carriage return
    // gets an apostrophe in front, unless the whole of it is a signed number. So "-62,5" and "+3"
    // stay as they are, since levels must remain numbers, while "-2+3" and a lone "-" are changed.
    // A sign further inside, as in "a=b", does not count.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cell");
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\",\"ver\")"
                             << "'=HYPERLINK(\"http://x\",\"ver\")";
    QTest::newRow("plus formula") << "+1+cmd|' /C calc'!A0"
                                  << "'+1+cmd|' /C calc'!A0";
    QTest::newRow("minus formula") << "-2+3"
                                   << "'-2+3";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    QTest::newRow("tab") << "\t=1"
                         << "'\t=1";
    QTest::newRow("carriage return") << "\r=1"
                                     << "'\r=1";
    QTest::newRow("negative level") << "-62.5"
                                    << "-62.5";
    QTest::newRow("negative level, decimal comma") << "-62,5"
                                                   << "-62,5";
    QTest::newRow("signed whole number") << "+3"
                                         << "+3";
    QTest::newRow("lone minus") << "-"
                                << "'-";
    QTest::newRow("plain text") << "Antenas Martí"
                                << "Antenas Martí";
    QTest::newRow("equals inside") << "a=b"
                                   << "a=b";
    QTest::newRow("empty") << ""
                           << "";
}

void TestExport::formulasAreNotRunByASpreadsheet() {
    QFETCH(QString, value);
    QFETCH(QString, cell);
    QCOMPARE(spreadsheetSafe(value), cell);
}

// From a hostile data file to the table: the CSV's cell is text to a spreadsheet, the database
// keeps the value as the file has it.
void TestExport::hostileValuesReachTheTableDefused() {
    // Follows one value along the whole way, from the data file through the real tool to the
    // table, where the test above looks at the single function.
    Inbox in;
    const QString hostile = in.path(QStringLiteral("hostil.dat"));
    in.writeWithTool(hostile, QJsonObject{{"Instaladora_empresa", "=HYPERLINK(\"http://x.example\",\"ver\")"},
                                          {"Frecuencias_Tension1", "-62,5"}});
    const QString csv = in.path(QStringLiteral("t.csv"));
    QCOMPARE(tool({QStringLiteral("export"), QStringLiteral("--csv"), csv, hostile}).status, 0);
    const QList<QStringList> rows = readWithPython(csv);
    QCOMPARE(rows.size(), 2);
    // The columns are found by their names in the header, so this test does not depend on the
    // position of a field.
    const qsizetype company = rows[0].indexOf(QStringLiteral("Instaladora_empresa"));
    const qsizetype level = rows[0].indexOf(QStringLiteral("Frecuencias_Tension1"));
    QCOMPARE(rows[1][company], QStringLiteral("'=HYPERLINK(\"http://x.example\",\"ver\")"));
    QCOMPARE(rows[1][level], QStringLiteral("-62,5"));

    const QString db = in.path(QStringLiteral("t.db"));
    QCOMPARE(exportHere({QStringLiteral("--sqlite"), db, hostile}).status, 0);
    {
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        sql.setDatabaseName(db);
        QVERIFY(sql.open());
        QSqlQuery q(sql);
        QVERIFY(q.exec(QStringLiteral("SELECT \"Instaladora_empresa\" FROM incidents")) && q.next());
        // No apostrophe here: it is added for the CSV, which a spreadsheet may open directly.
        // Storing it would change the operator's data.
        QCOMPARE(q.value(0).toString(), QStringLiteral("=HYPERLINK(\"http://x.example\",\"ver\")"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

void TestExport::outputsThatMayNotBeWrittenStayAsTheyAre_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("refusal");
    // A link to a data file elsewhere would be written through; a dangling one would create
    // its target. A read-only output stays as it is whoever runs the tool, root included.
    QTest::newRow("csv: link") << "--csv"
                               << "link"
                               << "is a symbolic link";
    QTest::newRow("csv: dangling link") << "--csv"
                                        << "dangling"
                                        << "is a symbolic link";
    QTest::newRow("csv: read-only") << "--csv"
                                    << "readonly"
                                    << "Read-only file";
    QTest::newRow("sqlite: link") << "--sqlite"
                                  << "link"
                                  << "is a symbolic link";
    QTest::newRow("sqlite: dangling link") << "--sqlite"
                                           << "dangling"
                                           << "is a symbolic link";
    QTest::newRow("sqlite: read-only") << "--sqlite"
                                       << "readonly"
                                       << "Read-only file";
}

void TestExport::outputsThatMayNotBeWrittenStayAsTheyAre() {
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QString, refusal);
    Inbox in;
    // Stands for a file outside the export's business that a link leads to. It gets the bytes of
    // marti.dat so that afterwards it can be compared with a file the test still has.
    const QString elsewhere = in.path(QStringLiteral("elsewhere.bin"));
    QFile e(elsewhere);
    QVERIFY(e.open(QIODevice::WriteOnly));
    e.write(fileBytes(in.b)); // what the link points to: another data file's bytes
    e.close();
    const QString out = in.path(QStringLiteral("out.table"));
    // Links are made where no file exists yet, since QFile::link does not replace one. At most one
    // of these three conditions holds, so `out` is a link, a dangling link or a read-only file.
    if (target == u"link") QVERIFY(QFile::link(elsewhere, out));
    if (target == u"dangling") QVERIFY(QFile::link(in.path(QStringLiteral("not-yet")), out));
    if (target == u"readonly") {
        QFile o(out);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write("the operator's own table");
        o.close();
        QVERIFY(o.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    // For the dangling link there is nothing to read and this is empty, as it will be afterwards.
    // That case is decided by the check that "not-yet" was not created.
    const QByteArray before = fileBytes(out);
    const Run run = tool({QStringLiteral("export"), kind, out, in.a});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(refusal), qPrintable(run.err));
    QCOMPARE(fileBytes(elsewhere), fileBytes(in.b));
    QVERIFY(!QFileInfo::exists(in.path(QStringLiteral("not-yet"))));
    QCOMPARE(fileBytes(out), before);
    // A link must still be a link. Writing a new file and renaming it over the link would leave
    // the target alone but replace the operator's link, and this comparison would show it.
    QCOMPARE(QFileInfo(out).isSymLink(), target != u"readonly");
}

// A 64 KiB disk with no room left: the export says why, exit 2, and the earlier table stays.
void TestExport::csvOnAFullDiskKeepsTheEarlierTable() {
    // Needs the right to mount a file system; where that is not given, the test is skipped with
    // the reason.
    test::FullDisk disk;
    QString whyNot;
    if (!disk.mount(64, &whyNot)) QSKIP(qPrintable(whyNot));
    Inbox in;
    const QString out = disk.filePath(QStringLiteral("incidencias.csv"));
    QCOMPARE(tool({QStringLiteral("export"), QStringLiteral("--csv"), out, in.a}).status, 0);
    const QByteArray earlier = fileBytes(out);
    // Makes sure that there is a real table to lose. Had the first export left an empty file, the
    // comparison at the end would hold for the wrong reason.
    QVERIFY(earlier.size() > 1000);
    QVERIFY(disk.fill());
    // Two files instead of one, so that the new table would be longer than the earlier one and
    // could not pass for it.
    const Run run = tool({QStringLiteral("export"), QStringLiteral("--csv"), out, in.a, in.b});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(QStringLiteral("No space left on device")), qPrintable(run.err));
    QCOMPARE(fileBytes(out), earlier);
    // Hidden files are listed too, so a temporary file left behind by the failed export would be
    // found. What may remain is the file that filled the disk and the earlier table.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("incidencias.csv")}));
}

namespace {

int incidentRows(const QString& db) {
    // The connection is named after the database path so that it does not collide with the other
    // connections of this test. The result stays -1 if the file cannot be opened or has no
    // incidents table.
    const QString name = QStringLiteral("count-%1").arg(qHash(db));
    int rows = -1;
    {
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        sql.setDatabaseName(db);
        QSqlQuery q(sql);
        if (sql.open() && q.exec(QStringLiteral("SELECT COUNT(*) FROM incidents")) && q.next())
            rows = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The test's own connection to the database, holding a transaction open until it goes.
class Holder {
public:
    // `begin` is the statement that opens the transaction. The connection has a fixed name, so
    // there can be one Holder at a time, and it outlives this constructor because Qt keeps it
    // registered under that name.
    Holder(const QString& db, const QString& begin) : m_name(QStringLiteral("holder")) {
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        sql.setDatabaseName(db);
        QSqlQuery q(sql);
        // After a plain BEGIN, SQLite takes no lock until the first statement; the SELECT makes
        // the transaction real whatever kind `begin` asks for. The result also tells whether the
        // lock was obtained, which the test must check before it draws conclusions from waiting.
        m_held = sql.open() && q.exec(begin) && q.exec(QStringLiteral("SELECT COUNT(*) FROM incidents")) &&
                 q.next();
    }
    bool held() const { return m_held; }
    // Has to be called by the test, as there is no destructor that would do it. The COMMIT lets
    // the waiting import go on; the inner block ends the query before the connection is removed.
    void release() {
        {
            QSqlQuery q(QSqlDatabase::database(m_name));
            q.exec(QStringLiteral("COMMIT"));
        }
        QSqlDatabase::removeDatabase(m_name);
    }

private:
    QString m_name;
    bool m_held = false;
};

// Returns at once, so that the test can act while the import runs. The process belongs to
// `parent`, and deleting a QProcess kills its child, so an import that still waits does not
// survive a failed check.
QProcess* startExport(const QStringList& args, QObject* parent) {
    auto* p = new QProcess(parent);
    p->start(QStringLiteral(MORVEX_TOOL), QStringList{QStringLiteral("export")} + args);
    return p;
}

} // namespace

// Another writer that keeps its transaction open for more than SQLite's usual five seconds: the
// import waits for it instead of failing. (A reader holds up nothing: the database keeps a
// write-ahead log, see aReaderDoesNotHoldUpAnImport in tst_incident_store.)
void TestExport::importWaitsForAnotherWriterLongerThanFiveSeconds() {
    Inbox in;
    const QString db = in.path(QStringLiteral("inbox.db"));
    // Creates the database and its table with one record, so the later import has to wait for the
    // writer's lock and not for the creation of the file.
    QCOMPARE(exportHere({QStringLiteral("--sqlite"), db, in.a}).status, 0);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything. Another connection
    // can then read but not write until the COMMIT.
    Holder writer(db, QStringLiteral("BEGIN IMMEDIATE"));
    QVERIFY(writer.held());
    QObject owner;
    QProcess* import = startExport({QStringLiteral("--sqlite"), db, in.b}, &owner);
    QVERIFY(import->waitForStarted());
    // The import must still be waiting after five seconds, where it used to give up.
    QVERIFY(!import->waitForFinished(5500));
    writer.release();
    QVERIFY(import->waitForFinished(40000));
    QCOMPARE(import->exitCode(), 0);
    QCOMPARE(incidentRows(db), 2);
}

// The same files into SQLite and into PostgreSQL give the same table, value for value.
void TestExport::postgresAndSqliteGiveTheSameRows() {
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    Inbox in;
    const QString db = in.path(QStringLiteral("inbox.db"));
    const QString pg = m_cluster.createDatabase();
    const Run lite = exportHere(QStringList{QStringLiteral("--sqlite"), db} + in.all());
    const Run server =
        exportHere(QStringList{QStringLiteral("--postgres"), m_cluster.connection(pg)} + in.all());
    QCOMPARE(server.status, lite.status);
    // The text ends with a line break, so its last section is empty and the one before it is the
    // summary. Taking the sections from -2 on compares just that line: the counts of written,
    // skipped and stored files.
    QCOMPARE(server.err.section(QLatin1Char('\n'), -2), lite.err.section(QLatin1Char('\n'), -2));
    const QList<QStringList> rows = rowsOf(DatabaseTarget::sqlite(db));
    QCOMPARE(rows.size(), 2);
    // The ids are not part of the comparison, but imported_at is: both runs use the fixed clock,
    // so it has to be equal as well.
    QCOMPARE(rowsOf(postgresTarget(pg)), rows);
}

void TestExport::twoImportsAtOnce_data() {
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<bool>("opposite");
    QTest::newRow("sqlite") << false << false;
    QTest::newRow("postgres") << true << false;
    QTest::newRow("sqlite, opposite orders") << false << true;
    QTest::newRow("postgres, opposite orders") << true << true;
}

// Two engineers import overlapping folders at the same moment into a database that does not
// exist yet: both runs succeed, and every record is stored once. Also when one of them goes
// through the files in the opposite order (where each waited for the other's rows). Each file
// that only one of them reads was measured 33 m from one that only the other reads: all of
// those are flagged as duplicates, whichever import finished first, and no other.
void TestExport::twoImportsAtOnce() {
    QFETCH(bool, postgres);
    QFETCH(bool, opposite);
    if (postgres && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 400; ++i) {
        IncidentRecord r = IncidentRecord::blankForm();
        r.setField(fieldIndexOfKey("Instaladora_empresa"), QStringLiteral("Antenas %1").arg(i));
        const int place = i < 100 ? i : i >= 300 ? i - 300 : i;
        r.setField(fieldIndexOfKey("Instaladora_observaciones"),
                   QStringLiteral("%1,2.%2").arg(40.0 + place * 0.01, 0, 'f', 2).arg(i >= 300 ? 1004 : 1000));
        r.setField(fieldIndexOfKey("Ubicacion_Fecha"), QStringLiteral("01/06/2012"));
        files.append(dir.filePath(QStringLiteral("%1.dat").arg(i, 3, 10, QLatin1Char('0'))));
        QFile f(files.last());
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(r.bytes()) == kRecordSize);
    }
    const QString pg = postgres ? m_cluster.createDatabase() : QString();
    const QString target = postgres ? m_cluster.connection(pg) : dir.filePath(QStringLiteral("inbox.db"));
    const QString kind = postgres ? QStringLiteral("--postgres") : QStringLiteral("--sqlite");
    QProcess a, b;
    a.start(QStringLiteral(MORVEX_TOOL),
            QStringList{QStringLiteral("export"), kind, target} + files.mid(0, 300));
    QStringList second = files.mid(100);
    if (opposite) std::reverse(second.begin(), second.end());
    b.start(QStringLiteral(MORVEX_TOOL), QStringList{QStringLiteral("export"), kind, target} + second);
    QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
    const QString errA = QString::fromUtf8(a.readAllStandardError()),
                  errB = QString::fromUtf8(b.readAllStandardError());
    QVERIFY2(a.exitCode() == 0, qPrintable(errA));
    QVERIFY2(b.exitCode() == 0, qPrintable(errB));
    // Each shared record went in through one of them and is reported by the other.
    const int writtenA =
        errA.section(QStringLiteral("files read, "), 1).section(QLatin1Char(' '), 0, 0).toInt();
    const int writtenB =
        errB.section(QStringLiteral("files read, "), 1).section(QLatin1Char(' '), 0, 0).toInt();
    QCOMPARE(writtenA + writtenB, 400);
    const DatabaseTarget stored = postgres ? postgresTarget(pg) : DatabaseTarget::sqlite(target);
    QCOMPARE(countOf(stored), 400);
    QStringList near;
    for (int i = 0; i < 400; ++i)
        if (i < 100 || i >= 300) near.append(QFileInfo(files[i]).fileName());
    IncidentStore store;
    QString error;
    QVERIFY2(store.open(stored, &error), qPrintable(error));
    QSqlQuery q(store.database());
    QVERIFY(q.exec(QStringLiteral("SELECT file FROM incidents WHERE id IN (SELECT incident FROM "
                                  "with_duplicates) ORDER BY file")));
    QStringList flagged;
    while (q.next())
        flagged.append(QFileInfo(q.value(0).toString()).fileName());
    QCOMPARE(flagged, near);
}

void TestExport::postgresBatchesAsFileByFile_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("refused");  // files the operator's rule refuses
    QTest::addColumn<QList<int>>("before");   // files imported by an earlier run
    QTest::addColumn<QList<int>>("copied");   // files given twice (a copy of the same record)
    QTest::addColumn<QList<int>>("changed");  // files written over between their first and second read
    QTest::addColumn<int>("statements");      // statements that add incidents in batches; -1: not counted
    QTest::addColumn<QList<int>>("outcomes"); // added, already there, skipped
    const QList<int> none;
    QTest::newRow("250 files: three batches")
        << 250 << none << none << none << none << 3 << QList<int>{250, 0, 0};
    QTest::newRow("one refused among many")
        << 150 << QList<int>{77} << none << none << none << -1 << QList<int>{149, 0, 1};
    QTest::newRow("already there inside a batch")
        << 120 << none << QList<int>{5, 60, 61} << QList<int>{10, 90} << none << -1 << QList<int>{117, 5, 0};
    // A copy of a refused file is refused too.
    QTest::newRow("refused, already there and copies together")
        << 230 << QList<int>{0, 150, 229} << QList<int>{1, 151} << QList<int>{2, 150} << none << -1
        << QList<int>{225, 3, 4};
    // Into one new record: the first of them is added, the others are already there.
    QTest::newRow("changed between its two reads")
        << 130 << none << none << QList<int>{40} << QList<int>{40, 41, 120} << -1 << QList<int>{129, 2, 0};
}

// On PostgreSQL files without pictures go to the server a hundred at a time: every file has the
// outcome it has one at a time (added, already there and from which file, skipped with the
// database's own reason), the database holds the same rows, and a file refused inside a batch is
// the only one skipped.
void TestExport::postgresBatchesAsFileByFile() {
    QFETCH(int, count);
    QFETCH(QList<int>, refused);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, copied);
    QFETCH(QList<int>, changed);
    QFETCH(int, statements);
    QFETCH(QList<int>, outcomes);
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    QTemporaryDir dir;
    QList<bundle::ReceivedPath> files;
    for (int i = 0; i < count; ++i) {
        IncidentRecord r = IncidentRecord::blankForm();
        auto set = [&](const char* key, const QString& v) { r.setField(fieldIndexOfKey(key), v); };
        // What COPY's text must carry as it is: tabs, backslashes, line ends, letters beyond
        // ASCII, a NUL; numbers and dates the import derives.
        set("Instaladora_empresa", refused.contains(i) ? QStringLiteral("Rechazada %1").arg(i)
                                   : i % 3             ? QStringLiteral("Antenas\t\"Peña\" \\%1").arg(i)
                                                       : QStringLiteral("Instal·lacions %1 €").arg(i));
        set("Tecnicos_Comentario", QStringLiteral("Línea uno\r\nLínea\tdos\\n %1").arg(i));
        set("Instaladora_localidad",
            i % 7 ? QStringLiteral("L'Hospitalet") : QString(QChar(0)) + QStringLiteral("x"));
        set("Ubicacion_Fecha", QStringLiteral("%1/11/2026").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        set("Instaladora_observaciones",
            i % 4 ? QStringLiteral("41.%1, 2.17").arg(i, 4, 10, QLatin1Char('0')) : QStringLiteral("cerca"));
        set("Frecuencias_Canal11", QString::number(21 + i % 48));
        set("Frecuencias_Check1", QStringLiteral("1"));
        set("Frecuencias_Tension1", i % 5 ? QStringLiteral("%1,3").arg(40 + i % 40) : QStringLiteral("<35"));
        set("Frecuencias_Mer1", QStringLiteral("%1,7").arg(15 + i % 20));
        set("Frecuencias_Ber1", i % 2 ? QStringLiteral("1,2E-4") : QString());
        set("Frecuencias_Canal12", i % 2 ? QString::number(60 - i % 10) : QString());
        const QString path = dir.filePath(QStringLiteral("in%1.dat").arg(i, 3, 10, QLatin1Char('0')));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(r.bytes()) == kRecordSize);
        files.append({path, {}});
    }
    for (const int i : copied) {
        const QString copy = dir.filePath(QStringLiteral("copy%1.dat").arg(i));
        QVERIFY(QFile::copy(files[i].path, copy));
        files.append({copy, {}});
    }
    // Stored by an earlier run from a file of another name, which "already there" names.
    QList<bundle::ReceivedPath> earlier;
    for (const int i : before) {
        const QString copy = dir.filePath(QStringLiteral("earlier%1.dat").arg(i));
        QVERIFY(QFile::copy(files[i].path, copy));
        earlier.append({copy, {}});
    }

    struct Import {
        QStringList outcomes; // "index result detail", in the order of the files given
        QStringList rows;     // every incident, status and channel row but its keys
        int statements = 0;   // that added incidents
        ImportSummary summary;
    };
    auto importWith = [&](int batchFiles) {
        Import result;
        const QString db = m_cluster.createDatabase();
        IncidentStore store;
        QString error;
        if (!store.open(postgresTarget(db), &error)) qWarning("%s", qPrintable(error));
        ImportHooks hooks;
        hooks.batchFiles = batchFiles;
        importFiles(store, earlier, QStringLiteral("2026-12-21T08:00:00Z"), hooks);
        // The operator's rule, and a count of the statements that add incidents.
        const QString setUp = m_cluster.execAsSuperuser(
            db,
            QStringLiteral(
                "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                "NEW.\"Instaladora_empresa\" LIKE 'Rechazada%' THEN RAISE EXCEPTION 'no refused companies'; "
                "END IF; RETURN NEW; END $$; CREATE TRIGGER refuse BEFORE INSERT ON incidents FOR EACH ROW "
                "EXECUTE FUNCTION refuse(); CREATE TABLE adding (n INTEGER); CREATE FUNCTION counted() "
                "RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO adding VALUES (1); RETURN NULL; "
                "END $$; CREATE TRIGGER counted AFTER INSERT ON incidents FOR EACH STATEMENT EXECUTE "
                "FUNCTION counted()"));
        if (!setUp.isEmpty()) qWarning("%s", qPrintable(setUp));
        const QString prefix = dir.path() + QLatin1Char('/');
        // The second time a changed file is about to be read (to be stored), it holds another record.
        QHash<QString, int> reads;
        QByteArray other = fileBytes(files.last().path);
        other[100] = 'Z';
        hooks.starting = [&](const QString& path) {
            const int n = ++reads[path];
            for (const int i : changed)
                if (n == 2 && path == files[i].path) {
                    QFile f(path);
                    if (!f.open(QIODevice::WriteOnly) || f.write(other) != other.size())
                        qWarning("cannot change %s", qPrintable(path));
                }
        };
        const QList<QByteArray> unchanged = [&] {
            QList<QByteArray> all;
            for (const int i : changed)
                all.append(fileBytes(files[i].path));
            return all;
        }();
        hooks.outcome = [&](const FileOutcome& o) {
            result.outcomes.append(QStringLiteral("%1 %2 %3")
                                       .arg(o.index)
                                       .arg(int(o.result))
                                       .arg(QString(o.detail).remove(prefix)));
        };
        result.summary = importFiles(store, files, QStringLiteral("2026-12-22T05:30:15Z"), hooks);
        // As they were, for the other run.
        for (qsizetype k = 0; k < changed.size(); ++k) {
            QFile f(files[changed[k]].path);
            if (!f.open(QIODevice::WriteOnly) || f.write(unchanged[k]) != unchanged[k].size())
                qWarning("cannot restore");
        }
        std::sort(result.outcomes.begin(), result.outcomes.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char(' '), 0, 0).toInt() < b.section(QLatin1Char(' '), 0, 0).toInt();
        });
        QSqlQuery q(store.database());
        if (!q.exec(QStringLiteral(
                "SELECT (to_jsonb(i) - 'id')::text FROM incidents i UNION ALL SELECT i.record_sha256 || "
                "(to_jsonb(s) - 'id' - 'incident')::text FROM status s JOIN incidents i ON i.id = s.incident "
                "UNION ALL SELECT i.record_sha256 || (to_jsonb(c) - 'incident')::text FROM channels c JOIN "
                "incidents i ON i.id = c.incident ORDER BY 1")))
            qWarning("%s", qPrintable(q.lastError().text()));
        while (q.next())
            result.rows.append(q.value(0).toString().remove(prefix));
        if (q.exec(QStringLiteral("SELECT count(*) FROM adding")) && q.next())
            result.statements = q.value(0).toInt();
        return result;
    };
    const Import alone = importWith(1);
    const Import batched = importWith(kImportBatch);

    // One at a time, as before: the refused files skipped with the rule's words, the rest stored.
    QVERIFY(!alone.summary.failed && !batched.summary.failed);
    QCOMPARE((QList<qsizetype>{alone.summary.added, alone.summary.already, alone.summary.skipped}),
             (QList<qsizetype>{outcomes[0], outcomes[1], outcomes[2]}));
    for (const int i : refused)
        QVERIFY2(alone.outcomes[i].startsWith(QStringLiteral("%1 2 ").arg(i)) &&
                     alone.outcomes[i].contains(QStringLiteral("no refused companies")),
                 qPrintable(alone.outcomes[i]));
    // In batches: the same, file for file and row for row.
    QCOMPARE(batched.outcomes, alone.outcomes);
    QCOMPARE(batched.rows.size(), alone.rows.size());
    QCOMPARE(batched.rows, alone.rows);
    QCOMPARE(alone.statements, alone.summary.added);
    if (statements >= 0) QCOMPARE(batched.statements, statements);
}

// A password reaches the server from the command line, PGPASSWORD or a password file, and is
// never part of a message.
void TestExport::passwordsAreNeverShown() {
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    Inbox in;
    const QString db = m_cluster.createDatabase(QStringLiteral("installer"));
    const QString secret = m_cluster.installerPassword();
    const QString conn = m_cluster.connection(db, QStringLiteral("installer"));
    const QString server =
        QStringLiteral("\"%1\" on the PostgreSQL server %2:5432").arg(db, m_cluster.socketDir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // libpq takes defaults from these variables. They are removed so that a password or server set
    // on the machine running the tests cannot decide the outcome.
    for (const char* v : {"PGPASSWORD", "PGPASSFILE", "PGHOST", "PGUSER", "PGDATABASE"})
        env.remove(QLatin1String(v));
    // Points at a file that does not exist, which also keeps libpq from looking in the password
    // file of the user's home folder. Without a password in the arguments there is thus none at
    // all.
    env.insert(QStringLiteral("PGPASSFILE"), in.path(QStringLiteral("none")));

    // A wrong password that contains the right one, quoted because of its comma and space. If the
    // message repeated the connection text, or just a piece of it split at the space, one of the
    // two checks below would find it.
    const Run wrong =
        tool({QStringLiteral("export"), QStringLiteral("--postgres"),
              conn + QStringLiteral(" password='not it, ") + secret + QStringLiteral("'"), in.a},
             {}, env);
    QCOMPARE(wrong.status, 2);
    QVERIFY2(wrong.err.contains(QStringLiteral("cannot open the database ") + server), qPrintable(wrong.err));
    QVERIFY2(wrong.err.contains(QStringLiteral("password authentication failed")), qPrintable(wrong.err));
    QVERIFY(!wrong.err.contains(secret));
    QVERIFY(!wrong.err.contains(QStringLiteral("not it")));

    const Run given = tool({QStringLiteral("export"), QStringLiteral("--postgres"),
                            conn + QStringLiteral(" password=") + secret, in.a},
                           {}, env);
    QVERIFY2(given.status == 0, qPrintable(given.err));
    QVERIFY(!given.err.contains(secret));

    // Everything from the environment: PGHOST, PGUSER, PGDATABASE and PGPASSWORD.
    QProcessEnvironment fromEnv = env;
    fromEnv.insert(QStringLiteral("PGHOST"), m_cluster.socketDir());
    fromEnv.insert(QStringLiteral("PGUSER"), QStringLiteral("installer"));
    fromEnv.insert(QStringLiteral("PGDATABASE"), db);
    fromEnv.insert(QStringLiteral("PGPASSWORD"), secret);
    // The connection text is empty, so host, user, database and password all have to come from the
    // variables. This run stores marti.dat, where the one before stored faro.dat.
    const Run environment =
        tool({QStringLiteral("export"), QStringLiteral("--postgres"), QString(), in.b}, {}, fromEnv);
    QVERIFY2(environment.status == 0, qPrintable(environment.err));

    // A password file as libpq reads it (owner-only, as libpq demands).
    const QString pgpass = in.path(QStringLiteral("pgpass"));
    {
        // The block closes the file, and so writes it out, before the tool is started. The line
        // has the form host:port:database:user:password, with * matching whatever host and port
        // are used.
        QFile f(pgpass);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("*:*:%1:installer:%2\n").arg(db, secret).toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    env.insert(QStringLiteral("PGPASSFILE"), pgpass);
    const Run passfile =
        tool({QStringLiteral("export"), QStringLiteral("--postgres"), conn, in.a, in.b}, {}, env);
    QVERIFY2(passfile.status == 0, qPrintable(passfile.err));
    // Both files were stored by the two runs before, so nothing is left to write. That still
    // proves the login: the tool can know that they are there only by asking the database.
    QVERIFY2(passfile.err.endsWith(QStringLiteral("0 rows written, 0 skipped, 2 already in the database\n")),
             qPrintable(passfile.err));
}

void TestExport::malformedConnectionTextsAreNotEchoed_data() {
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a blank forgotten before password")
        << "host=db1 port=5432password=Zq9secret dbname=morvex"
        << "the port of the connection text is not a port number";
    QTest::newRow("an unclosed quote") << "host=db1 password='Zq9secret"
                                       << "a quote of the connection text is not closed";
    QTest::newRow("no equals sign") << "host=db1 Zq9secret"
                                    << "the connection text is not keyword=value pairs";
    QTest::newRow("a semicolon") << "host=db1;Zq9secret dbname=x"
                                 << "the value of \"host\" may not hold \";\"";
}

// A connection text that does not parse is refused with what is wrong, never with the text.
void TestExport::malformedConnectionTextsAreNotEchoed() {
    QFETCH(QString, connection);
    QFETCH(QString, reason);
    Inbox in;
    const Run run = tool({QStringLiteral("export"), QStringLiteral("--postgres"), connection, in.a});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, QStringLiteral("morvex-tool: cannot use the PostgreSQL connection: ") + reason +
                          QLatin1Char('\n'));
    QVERIFY(!run.err.contains(QStringLiteral("Zq9secret")));
}

// The server stops after the first file: the run ends with a message that names the server, and
// the database holds nothing of the run.
void TestExport::serverGoneDuringExport() {
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    QTemporaryDir dir;
    // A server of its own, because halting the shared one would break the other tests. It is
    // declared after `dir`, so it is destroyed before the folder that was given to it.
    const std::unique_ptr<PgTestCluster> own(PgTestCluster::startPrivate(dir));
    if (!own->available()) QSKIP(qPrintable(own->reason()));
    Inbox in;
    const QString db = own->createDatabase();
    QString out, err;
    QTextStream o(&out), e(&err);
    ExportOptions options;
    options.now = kNow;
    bool halted = false;
    // Called after a file has been handled, with the number done so far. Halting at 1 puts the
    // failure between the two files, when the run has begun but not committed. The callback is a
    // C++ option, which is why this test does not use the real tool.
    options.fileDone = [&](qsizetype done, qsizetype) {
        if (done == 1) halted = own->halt();
    };
    const int status =
        runExportCommand({QStringLiteral("--postgres"), own->connection(db), in.a, in.b}, o, e, options);
    e.flush();
    // If the server had not been stopped, the checks below would be judging some other failure.
    QVERIFY(halted);
    QCOMPARE(status, 2);
    const QString server =
        QStringLiteral("\"%1\" on the PostgreSQL server %2:5432").arg(db, own->socketDir());
    QVERIFY2(err.contains(QStringLiteral("cannot write ") + server + QStringLiteral(": ")), qPrintable(err));
    QVERIFY2(err.endsWith(QStringLiteral("; nothing was written\n")), qPrintable(err));
    // The server has to run again before its table can be counted. The count of 0 then confirms
    // what the message promised.
    QVERIFY(own->resume());
    QString error;
    QCOMPARE(countOf(*DatabaseTarget::postgres(own->connection(db), &error)), 0);
}

// A record the editor never filled holds NUL bytes. SQLite keeps them as they are; PostgreSQL's
// texts cannot hold U+0000, so there each becomes U+FFFD, and the import still succeeds.
void TestExport::neverWrittenRecordIntoEachDatabase() {
    Inbox in;
    const QString nul = in.path(QStringLiteral("nul.dat"));
    {
        QFile f(nul);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A record of the right size made of zero bytes, with the start of the first field
        // overwritten. It is built here by hand because `record write` would fill in the values of
        // an empty form.
        QByteArray bytes(kRecordSize, '\0');
        bytes.replace(0, 6, "Antena");
        f.write(bytes);
    }
    const QString db = in.path(QStringLiteral("nul.db"));
    QCOMPARE(exportHere({QStringLiteral("--sqlite"), db, nul}).status, 0);
    const QStringList stored = rowsOf(DatabaseTarget::sqlite(db)).value(0);
    // Index 2 is Instaladora_empresa. The field has room for 50 characters: the 6 of "Antena" and
    // 44 zeros, which must not be cut off at the first of them. value() gives an empty text if
    // there is no row, so a failed import ends in a failed comparison and not in a crash.
    QCOMPARE(stored.value(2), QStringLiteral("Antena") + QString(44, QChar(0)));
    // Comes after the SQLite half, which is thereby checked on machines without a server too.
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    const QString pg = m_cluster.createDatabase();
    const Run run = exportHere({QStringLiteral("--postgres"), m_cluster.connection(pg), nul});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QStringList onServer = rowsOf(postgresTarget(pg)).value(0);
    QCOMPARE(onServer.value(2), QStringLiteral("Antena") + QString(44, QChar(QChar::ReplacementCharacter)));
    // The hash belongs to the bytes of the file and not to the text as stored, so it must be the
    // same in both databases although the company name differs. Otherwise the same file could not
    // be recognised as a duplicate.
    QCOMPARE(onServer.value(1), stored.value(1));
}

namespace {

// "a.jpg" and "b.jpg", 3 bytes each.
const QByteArray kTwoPictures("\x02\0\0\0"
                              "\0\0\0\0\x03\0\0\0\x05\0\0\0a.jpgabc"
                              "\x01\0\0\0\x03\0\0\0\x05\0\0\0b.jpgdef",
                              44);

bool writeBytes(const QString& path, const QByteArray& bytes) {
    // False if the file cannot be opened or takes fewer bytes than given. An existing file is
    // overwritten.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The program folder of the incident in `dataFile`, with two pictures, bundled by the real tool.
QString bundleWithTool(const QString& dataFile, const QString& folder, const QString& out) {
    // `folder` should be new, as QFile::copy does not replace a file that is already there. The
    // folder in which `out` lies is the caller's to create. `out` is returned even when the tool
    // fails, with a warning in the log, so that the caller's own checks decide.
    QDir().mkpath(folder);
    QFile::copy(dataFile, QDir(folder).filePath(QStringLiteral("Morvex_datos.dat")));
    writeBytes(QDir(folder).filePath(QStringLiteral("Morvex_picture.dat")), kTwoPictures);
    const Run r = tool({QStringLiteral("bundle"), folder, QStringLiteral("--out"), out});
    if (r.status != 0) qWarning("bundle failed: %s", qPrintable(r.err));
    return out;
}

} // namespace

// The operator's inbox: one incident as a bundle and again as its two loose files, another one
// loose in a subfolder. Each incident is one row; the picture archive is named and skipped.
void TestExport::folderOfBundlesGivesOneRowPerIncident() {
    Inbox in;
    QDir root(in.dir.path());
    QVERIFY(root.mkpath(QStringLiteral("inbox/2026")));
    QVERIFY(root.mkpath(QStringLiteral("inbox/suelto")));
    // The program folder lies beside the inbox and not in it. Inside, its loose data file and
    // archive would be exported as well and change the counts.
    const QString bundle =
        bundleWithTool(in.a, in.path(QStringLiteral("programa")), in.path(QStringLiteral("inbox/faro.zip")));
    QVERIFY(QFile::copy(in.a, in.path(QStringLiteral("inbox/suelto/Morvex_datos.dat"))));
    QVERIFY(writeBytes(in.path(QStringLiteral("inbox/suelto/Morvex_picture.dat")), kTwoPictures));
    QVERIFY(QFile::copy(in.b, in.path(QStringLiteral("inbox/2026/marti.dat"))));
    const QString inbox = in.path(QStringLiteral("inbox"));

    const QString csv = in.path(QStringLiteral("o.csv"));
    const Run run = tool({QStringLiteral("export"), QStringLiteral("--csv"), csv, inbox});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(
                 QStringLiteral("skipped \"%1/suelto/Morvex_picture.dat\": \"Morvex_picture.dat\" is a "
                                "picture archive, not a data file\n")
                     .arg(inbox)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(
                 QStringLiteral("\"%1/suelto/Morvex_datos.dat\" holds the same incident as \"%2\", not "
                                "written again\n")
                     .arg(inbox, bundle)),
             qPrintable(run.err));
    // Four files: marti.dat is written, faro.zip is written, suelto/Morvex_datos.dat is the same
    // incident as the bundle, and the archive next to it is skipped. That gives 2, 1 and 1.
    QVERIFY2(run.err.contains(QStringLiteral("4 files read, 2 rows written, 1 skipped, 1 the same incident")),
             qPrintable(run.err));
    const QList<QStringList> rows = readWithPython(csv);
    QCOMPARE(rows.size(), 3);
    // The folder is walked in the order of names: 2026/marti.dat, faro.zip, then suelto/. The
    // bundle is thus met before the loose copy of its data file and is the one that gets the row,
    // with its name and its picture count.
    QCOMPARE(rows[1].first(), in.path(QStringLiteral("inbox/2026/marti.dat")));
    QCOMPARE(rows[1].mid(120), (QStringList{QString(), QStringLiteral("0")}));
    QCOMPARE(rows[2].first(), bundle);
    // The hash of the data file inside the bundle. This is what lets the loose copy be recognised
    // as the same incident.
    QCOMPARE(rows[2][1], sha256Of(in.a));
    QCOMPARE(rows[2].mid(2, 118), expectedValues(in.company));
    QCOMPARE(rows[2].mid(120), (QStringList{QStringLiteral("faro.zip"), QStringLiteral("2")}));

    // The database keeps one row per record as well, with the bundle's pictures.
    const QString db = in.path(QStringLiteral("o.db"));
    QCOMPARE(exportHere({QStringLiteral("--sqlite"), db, inbox}).status, 1);
    {
        // Checks with plain SQL that the bundle's two pictures were stored, and that there are
        // exactly two: the loose archive in suelto/ holds the same ones but must not add any.
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inbox"));
        sql.setDatabaseName(db);
        QVERIFY(sql.open());
        QSqlQuery q(sql);
        QVERIFY(q.exec(QStringLiteral("SELECT file, picture_count FROM incidents ORDER BY file")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), in.path(QStringLiteral("inbox/2026/marti.dat")));
        QCOMPARE(q.value(1).toInt(), 0);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), bundle);
        QCOMPARE(q.value(1).toInt(), 2);
        QVERIFY(!q.next());
        QVERIFY(q.exec(QStringLiteral("SELECT name, bytes FROM pictures ORDER BY name")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("a.jpg"));
        QCOMPARE(q.value(1).toByteArray(), QByteArray("abc"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("b.jpg"));
        QCOMPARE(q.value(1).toByteArray(), QByteArray("def"));
        QVERIFY(!q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inbox"));
}

void TestExport::bundleCommand() {
    Inbox in;
    const QString folder = in.path(QStringLiteral("programa"));
    QDir().mkpath(folder);
    QVERIFY(QFile::copy(in.a, QDir(folder).filePath(QStringLiteral("Morvex_datos.dat"))));
    QVERIFY(writeBytes(QDir(folder).filePath(QStringLiteral("Morvex_picture.dat")), kTwoPictures));

    // Named after the incident, in its folder; the members byte for byte.
    const Run made = tool({QStringLiteral("bundle"), folder, QStringLiteral("--lang"), QStringLiteral("ca")});
    QVERIFY2(made.status == 0, qPrintable(made.err));
    const QStringList zips = QDir(folder).entryList({QStringLiteral("*.zip")});
    // The parts of the name are the date, here "sin-fecha" since the record has none, the company
    // and the first 8 hex digits of the data file's hash. In the company name, runs of spaces,
    // quotes and punctuation become one hyphen, and none is left at the end: Antenas "El Faro",
    // S.L. gives Antenas-El-Faro-S-L.
    QCOMPARE(zips,
             QStringList{
                 QStringLiteral("Morvex_sin-fecha_Antenas-El-Faro-S-L_%1.zip").arg(sha256Of(in.a).left(8))});
    const QString bundle = QDir(folder).filePath(zips.first());
    const QString unpacked = in.path(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    QProcess unzip;
    // Unpacked by the unzip program, so that the bundle is judged by a reader that shares no code
    // with the tool that wrote it.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), bundle, QStringLiteral("-d"), unpacked});
    QVERIFY(unzip.waitForFinished(30000));
    QCOMPARE(unzip.exitCode(), 0);
    QCOMPARE(
        QDir(unpacked).entryList(QDir::Files, QDir::Name),
        (QStringList{"Morvex_datos.dat", "Morvex_informe.pdf", "Morvex_picture.dat", "incidencia.json"}));
    QCOMPARE(fileBytes(QDir(unpacked).filePath(QStringLiteral("Morvex_datos.dat"))), fileBytes(in.a));
    QCOMPARE(fileBytes(QDir(unpacked).filePath(QStringLiteral("Morvex_picture.dat"))), kTwoPictures);
    QVERIFY(fileBytes(QDir(unpacked).filePath(QStringLiteral("Morvex_informe.pdf"))).startsWith("%PDF"));

    const Run checked = tool({QStringLiteral("bundle"), QStringLiteral("check"), bundle});
    QCOMPARE(checked.status, 0);
    QVERIFY2(checked.out.contains("  Morvex_picture.dat  44 bytes  " +
                                  QCryptographicHash::hash(kTwoPictures, QCryptographicHash::Sha256).toHex() +
                                  "  (2 pictures)\n"),
             checked.out.constData());
    QVERIFY(checked.out.contains("Company: Antenas \"El Faro\", S.L.\n"));
    QVERIFY(checked.out.endsWith("Every member matches incidencia.json.\n"));

    // A bundle changed on the way: refused, exit 2.
    QByteArray bytes = fileBytes(bundle);
    // The archive's bytes can be found in the zip as they are because this member is stored
    // without compression; `at` would be -1 otherwise. The name a.jpg is 5 bytes long, so at + 5
    // is the first byte of the picture, and "abc" becomes "Xbc". The length stays the same, so
    // what has to give the change away is the content.
    const qsizetype at = bytes.indexOf("a.jpgabc");
    QVERIFY(at > 0);
    bytes[at + 5] = 'X';
    const QString changed = in.path(QStringLiteral("changed.zip"));
    QVERIFY(writeBytes(changed, bytes));
    const Run bad = tool({QStringLiteral("bundle"), QStringLiteral("check"), changed});
    QCOMPARE(bad.status, 2);
    QVERIFY2(bad.err.contains(QStringLiteral("Morvex_picture.dat")), qPrintable(bad.err));

    // A picture archive that vanished: no bundle, the reason named.
    QVERIFY(QFile::remove(bundle));
    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("Morvex_picture.dat"))));
    // The folder now has an entry with the archive's name that leads nowhere. The tool has to
    // treat this as an archive it cannot read, and must not make a bundle that silently lacks the
    // pictures.
    QVERIFY(QFile::link(in.path(QStringLiteral("gone.dat")),
                        QDir(folder).filePath(QStringLiteral("Morvex_picture.dat"))));
    const Run vanished = tool({QStringLiteral("bundle"), folder});
    QCOMPARE(vanished.status, 2);
    QVERIFY2(vanished.err.contains(QStringLiteral("no bundle written: Morvex_picture.dat cannot be read")),
             qPrintable(vanished.err));
    // The first bundle was removed above, so a zip found here could only come from the failed run.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.zip")}), QStringList());
}

void TestExport::dataFileCommandsRefuseTheOtherFiles_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // The same words as in the export's skip message: the commands that take one data file are
    // expected to explain the mix-up in the same way.
    const QString pictures = QStringLiteral("\"Morvex_picture.dat\" is a picture archive, not a data file");
    QTest::newRow("record show") << QStringList{"record", "show"} << "Morvex_picture.dat" << pictures;
    QTest::newRow("record show --rows")
        << QStringList{"record", "show", "--rows"} << "Morvex_picture.dat" << pictures;
    QTest::newRow("record write") << QStringList{"record", "write"} << "Morvex_picture.dat" << pictures;
    QTest::newRow("report") << QStringList{"report", "--lang", "ca"} << "Morvex_picture.dat" << pictures;
    QTest::newRow("report, a bundle") << QStringList{"report"} << "faro.zip"
                                      << "\"faro.zip\" is a bundle, not a data file";
}

void TestExport::dataFileCommandsRefuseTheOtherFiles() {
    QFETCH(QStringList, command);
    QFETCH(QString, file);
    QFETCH(QString, message);
    Inbox in;
    QVERIFY(writeBytes(in.path(QStringLiteral("Morvex_picture.dat")), kTwoPictures));
    // Makes faro.zip for the row that passes a bundle; the archive above serves the other rows.
    // Both exist for every row, whichever of them `file` names.
    bundleWithTool(in.a, in.path(QStringLiteral("programa")), in.path(QStringLiteral("faro.zip")));
    const QByteArray before = fileBytes(in.path(file));
    // The JSON on standard input matters for `record write`: with something valid to write, the
    // refusal can only be due to the file, and an unchanged file shows that it came before the
    // writing.
    const Run run = tool(command + QStringList{in.path(file)}, R"({"Instaladora_fijo": "93"})");
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(fileBytes(in.path(file)), before);
}

// A folder of bundles and loose files into both databases: the same incidents, the same pictures
// byte for byte, the same skip reasons.
void TestExport::bundlesIntoPostgresAsIntoSqlite() {
    if (!m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    Inbox in;
    QDir root(in.dir.path());
    QVERIFY(root.mkpath(QStringLiteral("inbox/suelto")));
    bundleWithTool(in.a, in.path(QStringLiteral("programa")), in.path(QStringLiteral("inbox/faro.zip")));
    QVERIFY(writeBytes(in.path(QStringLiteral("inbox/suelto/Morvex_picture.dat")), kTwoPictures));
    QVERIFY(QFile::copy(in.b, in.path(QStringLiteral("inbox/suelto/marti.dat"))));
    // Starts with the signature of a zip file but holds no archive, so it has to be opened to be
    // found out. It must be skipped with a reason and not end the run.
    QVERIFY(writeBytes(in.path(QStringLiteral("inbox/roto.zip")), QByteArray("PK\3\4 not really a bundle")));
    const QString inbox = in.path(QStringLiteral("inbox"));
    const QString db = in.path(QStringLiteral("o.db"));
    const QString pg = m_cluster.createDatabase();
    const Run lite = exportHere({QStringLiteral("--sqlite"), db, inbox});
    const Run server = exportHere({QStringLiteral("--postgres"), m_cluster.connection(pg), inbox});
    QCOMPARE(lite.status, 1);
    QCOMPARE(server.status, 1);
    // Every line but the ones that name the output.
    QCOMPARE(server.err, lite.err);
    QVERIFY2(lite.err.contains(QStringLiteral("skipped \"%1/roto.zip\"").arg(inbox)), qPrintable(lite.err));
    // Four files: faro.zip and marti.dat are written, roto.zip and the loose picture archive are
    // skipped.
    QVERIFY2(lite.err.endsWith(
                 QStringLiteral("4 files read, 2 rows written, 2 skipped, 0 already in the database\n")),
             qPrintable(lite.err));
    QCOMPARE(rowsOf(postgresTarget(pg)), rowsOf(DatabaseTarget::sqlite(db)));
    // One line per picture: the incident's file, the picture's name, its hash and its bytes in
    // hex. The join replaces the incident's id by its file, as ids need not agree between
    // databases. If the store does not open, the error becomes the single line, so the comparison
    // shows it.
    auto pictures = [](const DatabaseTarget& t) {
        IncidentStore store;
        QString error;
        QStringList all;
        if (!store.open(t, &error)) return QStringList{error};
        QSqlQuery q(store.database());
        q.exec(QStringLiteral("SELECT i.file, p.name, p.sha256, p.bytes FROM pictures p JOIN incidents i ON "
                              "i.id = p.incident ORDER BY i.file, p.name"));
        while (q.next())
            all.append(QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                   QString::fromLatin1(q.value(3).toByteArray().toHex())}
                           .join(QLatin1Char(' ')));
        return all;
    };
    const QStringList stored = pictures(DatabaseTarget::sqlite(db));
    QCOMPARE(stored.size(), 2);
    // The first line is a.jpg, whose content "abc" is 616263 in hex. Hashing it anew here ties the
    // stored hash to the picture's own bytes and not to those of the archive or the bundle.
    QVERIFY2(stored[0].endsWith(
                 QStringLiteral(" a.jpg ") +
                 QString::fromLatin1(QCryptographicHash::hash("abc", QCryptographicHash::Sha256).toHex()) +
                 QStringLiteral(" 616263")),
             qPrintable(stored[0]));
    QCOMPARE(pictures(postgresTarget(pg)), stored);
}

void TestExport::aBundleFoundDamagedAfterItsPicturesLeavesNothing_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgres") << true;
}

// The picture archive's SHA-256 is known only after its last picture went into the database: a
// bundle whose archive turns out not to be the one its incidencia.json names leaves no row, no
// status and no picture behind, and the files beside it are imported.
void TestExport::aBundleFoundDamagedAfterItsPicturesLeavesNothing() {
    using namespace morvex::bundle::fixtures;
    QFETCH(bool, postgres);
    if (postgres && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    Inbox in;
    GoodBundle good;
    good.data = fileBytes(in.b);
    Members members = good.members();
    members[1].second[members[1].second.size() - 1] = 'X';
    const QString damaged = in.path(QStringLiteral("danado.zip"));
    QVERIFY(writeBytes(damaged, zipOf(members)));
    const QString pg = postgres ? m_cluster.createDatabase() : QString();
    const QString target = postgres ? m_cluster.connection(pg) : in.path(QStringLiteral("danado.db"));
    const Run run = exportHere(
        {postgres ? QStringLiteral("--postgres") : QStringLiteral("--sqlite"), target, damaged, in.a});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("skipped \"%1\": ").arg(damaged)), qPrintable(run.err));
    const DatabaseTarget t = postgres ? postgresTarget(pg) : DatabaseTarget::sqlite(target);
    const QList<QStringList> rows = rowsOf(t);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0], in.a);
    IncidentStore store;
    QString error;
    QVERIFY(store.open(t, &error));
    QSqlQuery q(store.database());
    QVERIFY(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM pictures), (SELECT COUNT(*) FROM status)")) &&
            q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(q.value(1).toInt(), 1);
}

// Every import of any file stays under 1 GiB of address space: the real tool under that limit
// imports a bundle with a picture of the most one may take (64 MiB), skips one that holds a
// picture of 1 GiB and one whose pictures are said to take 2.2 GB, naming their limits, and
// keeps the other files of the run.
void TestExport::bundlesBeyondTheLimitsInAGibibyte_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgres") << true;
}

void TestExport::bundlesBeyondTheLimitsInAGibibyte() {
    using namespace morvex::bundle;
    using namespace morvex::bundle::fixtures;
    QFETCH(bool, postgres);
    if (postgres && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
    Inbox in;
    constexpr qint32 kLimit = 64 * 1024 * 1024;
    const QString most = in.path(QStringLiteral("mayor.zip")), huge = in.path(QStringLiteral("enorme.zip")),
                  many = in.path(QStringLiteral("muchas.zip"));
    GoodBundle mostBundle;
    mostBundle.data = fileBytes(in.b);
    mostBundle.pictures = PictureBundle{{{"a.jpg", 3}, {"big.jpg", kLimit}}}.archive();
    QVERIFY(writeBytes(most, zipOf(mostBundle.members())));
    mostBundle.pictures.clear();
    {
        // One picture of 1 GiB, as its header says (the archive holds 16 of its bytes).
        QByteArray header = PictureBundle{{{"huge.jpg", 0}}}.archive();
        qToLittleEndian<qint32>(1 << 30, header.data() + 8);
        GoodBundle good;
        good.pictures = header + QByteArray(16, 'x');
        Manifest m = good.manifest();
        m.members[1].size = header.size() + (1LL << 30);
        Members members = good.members();
        members[3].second = manifestJson(m);
        QVERIFY(writeBytes(huge, withStatedSize(zipOf(members), kPictureMember, quint32(m.members[1].size))));
    }
    {
        GoodBundle good;
        Manifest m = good.manifest();
        m.members[1].size = 2200000000;
        Members members = good.members();
        members[3].second = manifestJson(m);
        QVERIFY(writeBytes(many, withStatedSize(zipOf(members), members[1].first, quint32(2200000000))));
    }
    const QString pg = postgres ? m_cluster.createDatabase() : QString();
    const QString target = postgres ? m_cluster.connection(pg) : in.path(QStringLiteral("fotos.db"));
    QProcess p;
    p.setChildProcessModifier([] {
#ifndef MORVEX_ADDRESS_SANITIZER
        const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
    });
    p.start(QStringLiteral(MORVEX_TOOL),
            {QStringLiteral("export"), postgres ? QStringLiteral("--postgres") : QStringLiteral("--sqlite"),
             target, in.a, huge, most, many});
    QVERIFY(p.waitForFinished(240000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == 1, qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("skipped \"%1\": ").arg(huge) +
                          QStringLiteral("picture \"huge.jpg\" is 1073741824 bytes, more than the 64 MiB "
                                         "one picture may take")),
             qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("skipped \"%1\": ").arg(many) +
                          QStringLiteral("incidencia.json: \"Morvex_picture.dat\" is said to be 2200000000 "
                                         "bytes, more than the 2 GiB a bundle's pictures may take")),
             qPrintable(err));
    QVERIFY2(
        err.endsWith(QStringLiteral("4 files read, 2 rows written, 2 skipped, 0 already in the database\n")),
        qPrintable(err));
    const DatabaseTarget t = postgres ? postgresTarget(pg) : DatabaseTarget::sqlite(target);
    IncidentStore store;
    QString error;
    QVERIFY2(store.open(t, &error), qPrintable(error));
    QSqlQuery q(store.database());
    QVERIFY(q.exec(QStringLiteral("SELECT name, length(bytes), sha256, (SELECT picture_count FROM incidents "
                                  "WHERE id = incident) FROM pictures ORDER BY name")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("a.jpg"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("big.jpg"));
    QCOMPARE(q.value(1).toLongLong(), qint64(kLimit));
    QCOMPARE(q.value(2).toString(), bundle::sha256Hex(QByteArray(kLimit, 'b')));
    QCOMPARE(q.value(3).toInt(), 2);
    QVERIFY(!q.next());
}

// Uses a QCoreApplication, so the tests run without a display. The include after it is needed
// because a class with Q_OBJECT is defined in this source file: its meta-object code has to be
// compiled along with it.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
