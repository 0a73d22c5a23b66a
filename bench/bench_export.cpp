// morvex-tool export over many received files.
//
// 1. The daily import of 10,000 data files into SQLite by the real morvex-tool (a child process),
//    paired round by round with import_baseline (bench/import_baseline.c): a plain C program on
//    the SQLite C API that does the same work (reads each file, SHA-256 of its record, looks it up,
//    decodes it into the same column values, inserts the same rows) into the same schema (both
//    start from a copy of one empty database made by the tool's own schema creation: the same
//    indexes, FTS5 index and triggers), in one transaction, with the tool's journal settings.
//    CPU time (user + system) of each child; then the rows of the two databases are compared
//    (ATTACH, EXCEPT both ways, with each value's type: incidents, channels, status, pictures,
//    the duplicates' flags).
//    The same C program with a savepoint per file, as the tool isolates each file, is printed
//    beside the tool too (what of the difference that isolation costs). Then the same 10,000
//    files imported again (all of them already in the database) against the first import.
// 2. The same 10,000 files into PostgreSQL by the real morvex-tool, paired with psql's \copy of
//    the same rows (the incidents, their status and channel rows, as the tool stored them) into
//    the same schema, made by the tool's own schema creation before each run of either; wall
//    time, since the server does most of the work. The rows of both are compared equal. The
//    server is a throw-away cluster (tests/support/pg_cluster.sh) unless --postgres names one
//    (a libpq connection text of a user who may create databases; it gets bench databases).
// 3. Time per file of the export to CSV and SQLite at 1000, 4000 and 16000 files, in this
//    process: linear means the time per file stays flat as the count grows.
//
//   bench_export [ROUNDS] [--postgres CONNECTION] [--only sqlite|postgres|per-file]
//     (ROUNDS default 5; needs psql, Debian package postgresql-client)
//   bench_export files DIR [COUNT]   only writes the data files (for a profile), and beside DIR
//     the baseline's layout and an empty database (DIR-layout.txt, DIR-empty.db)
//
// The files are made in a temporary folder, removed at the end. Each holds a different
// incident: 0 to 10 channel rows of exact values, bounds ("<40", ">5E-3") and units, analogue
// and digital, a measurement date, decimal coordinates or an address, accented names; one in
// thirty the duplicate of another (same place and day).

#include "bench_common.h"
#include "export/database_target.h"
#include "export/export_command.h"
#include "export/import_row.h"
#include "export/incident_store.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace morvex;

namespace {

// Writes `count` data files in.00000.dat ... into `dir`; every one a different incident.
QStringList makeFiles(const QString& dir, int count) {
    const QStringList towns{"Lleida", "Castelló de la Plana", "Girona", "A Coruña", "Ávila", "Jaén"};
    const QStringList levels{"60", "<40", ">75", "65 dBµV", "46,5", "71", "55"};
    const QStringList mers{"25", "<30", "19,5", ">9", "30 dB"};
    const QStringList cbers{"1E-4", ">5E-3", "2,1E-3", "<1E-8", ""};
    QStringList files;
    for (int i = 0; i < count; ++i) {
        // Every thirtieth incident was measured where and when the third before it was: its
        // duplicate.
        const int j = i % 30 == 0 && i >= 30 ? i - 3 : i;
        IncidentRecord r = IncidentRecord::blankForm();
        auto set = [&](const char* key, const QString& v) { r.setField(fieldIndexOfKey(key), v); };
        set("Instaladora_empresa", QStringLiteral("Antenas \"Norte\", %1").arg(i));
        set("Instaladora_localidad", towns[i % towns.size()]);
        set("Instaladora_provincia", towns[(i / 7) % towns.size()]);
        set("Ubicacion_SeñalRecibe", i % 2 ? QStringLiteral("TDT") : QStringLiteral("Satélite"));
        set("Tecnicos_Comentario", QStringLiteral("Línea uno\r\nLínea dos %1").arg(i));
        set("Ubicacion_Fecha", QStringLiteral("%1/%2/20%3")
                                   .arg(1 + j % 28, 2, 10, QLatin1Char('0'))
                                   .arg(1 + j % 12, 2, 10, QLatin1Char('0'))
                                   .arg(10 + j % 15));
        set("Instaladora_observaciones", i % 3 == 0 ? QStringLiteral("41.%1, 2.%2").arg(j % 997).arg(j % 991)
                                         : i % 3 == 1 ? QStringLiteral("Calle Mayor %1").arg(i)
                                                      : QString());
        const int rows = i % 11;
        for (int k = 0; k < rows; ++k) {
            const ChannelRowControls& c = kChannelRows[std::size_t(k)];
            const int v = i + k;
            r.setField(fieldIndexOfControl(c.channel), QString::number(21 + v % 48));
            r.setField(fieldIndexOfControl(c.level), levels[v % levels.size()]);
            r.setField(fieldIndexOfControl(c.mer), mers[v % mers.size()]);
            r.setField(fieldIndexOfControl(c.cber), cbers[v % cbers.size()]);
            r.setField(fieldIndexOfControl(c.analogDigital),
                       v % 5 ? QStringLiteral("1") : QStringLiteral("0"));
        }
        const QString path = dir + QStringLiteral("/in%1.dat").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(r.bytes()) != kRecordSize) return {};
        files.append(path);
    }
    return files;
}

// The shell command that runs `program args...` with every argument quoted.
QString quotedCommand(const QStringList& words) {
    QStringList q;
    for (QString w : words)
        q.append(QLatin1Char('\'') + w.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                 QLatin1Char('\''));
    return q.join(QLatin1Char(' '));
}

// The record layout and the columns for import_baseline, from the field catalogue.
bool writeLayout(const QString& path, const QString& user) {
    QByteArray out = "columns " + QByteArray::number(exporting::incidentColumns().size()) + '\n';
    for (const QString& c : exporting::incidentColumns())
        out += c.toUtf8() + '\n';
    out += "fields " + QByteArray::number(kKeyedFieldCount) + '\n';
    for (const RecordField& f : kFields)
        if (f.kind != FieldKind::Reserved)
            out += QByteArray::number(f.offset) + ' ' + QByteArray::number(f.width) + '\n';
    out += "rows 10\n";
    for (const ChannelRowControls& c : kChannelRows) {
        for (const char* control : {c.channel, c.analogDigital, c.level, c.cber, c.mer, c.cn})
            out += QByteArray::number(keyedValueIndexOfControl(control)) + ' ';
        out += '\n';
    }
    out += "date " + QByteArray::number(keyedValueIndexOfKey("Ubicacion_Fecha")) + "\ncoordinates " +
           QByteArray::number(keyedValueIndexOfKey("Instaladora_observaciones")) + "\nsearch";
    for (const char* key : exporting::kSearchedFields)
        out += ' ' + QByteArray::number(keyedValueIndexOfKey(key));
    out += "\nuser " + user.toUtf8() + '\n';
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

// The rows of two Morvex databases compared, each value with its type (1 and 1.0 are not the
// same value to a reader), the import's time left out. Prints what differs; true when nothing.
bool sameRows(const QString& toolDb, const QString& baselineDb) {
    bool same = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("compare"));
        db.setDatabaseName(baselineDb);
        QSqlQuery q(db);
        if (!db.open() ||
            !q.exec(QStringLiteral("ATTACH DATABASE '%1' AS tool")
                        .arg(QString(toolDb).replace(QLatin1Char('\''), QStringLiteral("''"))))) {
            std::printf("cannot compare the databases: %s\n", qPrintable(q.lastError().text()));
        } else {
            same = true;
            for (const char* table : {"incidents", "channels", "status", "pictures", "with_duplicates"}) {
                QStringList columns;
                q.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(QLatin1String(table)));
                while (q.next()) {
                    const QString c = q.value(0).toString();
                    if (c == QLatin1String("imported_at") || c == QLatin1String("changed_at")) continue;
                    const QString quoted = QLatin1Char('"') + c + QLatin1Char('"');
                    columns << quoted << QStringLiteral("typeof(%1)").arg(quoted);
                }
                const QString list = columns.join(QStringLiteral(", "));
                qint64 counts[3] = {0, 0, 0};
                const QString sql[3] = {
                    QStringLiteral("SELECT COUNT(*) FROM main.\"%1\"").arg(QLatin1String(table)),
                    QStringLiteral("SELECT COUNT(*) FROM (SELECT %1 FROM main.\"%2\" EXCEPT SELECT %1 FROM "
                                   "tool.\"%2\")")
                        .arg(list, QLatin1String(table)),
                    QStringLiteral("SELECT COUNT(*) FROM (SELECT %1 FROM tool.\"%2\" EXCEPT SELECT %1 FROM "
                                   "main.\"%2\")")
                        .arg(list, QLatin1String(table))};
                for (int k = 0; k < 3; ++k) {
                    if (!q.exec(sql[k]) || !q.next()) {
                        std::printf("cannot compare %s: %s\n", table, qPrintable(q.lastError().text()));
                        same = false;
                        continue;
                    }
                    counts[k] = q.value(0).toLongLong();
                }
                std::printf("  %-10s %7lld rows; only in the baseline's %lld, only in the tool's %lld\n",
                            table, counts[0], counts[1], counts[2]);
                same = same && counts[1] == 0 && counts[2] == 0;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("compare"));
    return same;
}

int pairedImport(const QString& dir, int rounds) {
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString tool = QFileInfo(binDir + QStringLiteral("/../tools/morvex-tool")).canonicalFilePath();
    const QString baseline = QFileInfo(binDir + QStringLiteral("/import_baseline")).canonicalFilePath();
    if (tool.isEmpty() || baseline.isEmpty()) {
        std::printf("needs build/tools/morvex-tool and build/bench/import_baseline; part 1 left out\n");
        return 1;
    }
    const int count = 10000;
    std::printf("Preparing %d data files ...\n", count);
    const QString in = dir + QStringLiteral("/inbox");
    QDir().mkpath(in);
    if (makeFiles(in, count).size() != count) return 1;

    // One empty database of the tool's schema, copied for every import of either side.
    const QString empty = dir + QStringLiteral("/empty.db");
    const QString layout = dir + QStringLiteral("/layout.txt");
    {
        exporting::IncidentStore store;
        QString error;
        if (!store.open(exporting::DatabaseTarget::sqlite(empty), &error) ||
            !writeLayout(layout, store.actingUser())) {
            std::printf("cannot make the empty database: %s\n", qPrintable(error));
            return 1;
        }
    }
    const QString toolDb = dir + QStringLiteral("/tool.db");
    const QString baseDb = dir + QStringLiteral("/baseline.db");
    const QString glob = in + QStringLiteral("/*.dat");
    const QString toolImport =
        quotedCommand({tool, QStringLiteral("export"), QStringLiteral("--sqlite"), toolDb}) +
        QLatin1Char(' ') + glob + QStringLiteral(" 2>/dev/null");
    const QString baseImport =
        quotedCommand({baseline, layout, baseDb}) + QLatin1Char(' ') + glob + QStringLiteral(" 2>&1");
    auto fresh = [&] {
        for (const QString& db : {toolDb, baseDb}) {
            for (const char* end : {"", "-wal", "-shm"})
                QFile::remove(db + QLatin1String(end));
            QFile::copy(empty, db);
        }
    };
    std::printf("\nA: morvex-tool export --sqlite of %d files into an empty database\n"
                "B: import_baseline (C, SQLite C API) of the same files into the same empty database\n",
                count);
    const double ratio = bench::pairedCpu(
        "first import", "tool", "C", rounds, [&] { return bench::shell(toolImport); },
        [&] { return bench::shell(baseImport); }, fresh);
    std::printf("tool / C: %.2f (goal <= 1.5: %s)\n", ratio, ratio <= 1.5 ? "met" : "NOT met");

    // How much of the difference is the tool's isolation of each file (a savepoint each, so that
    // a file the database refuses is undone alone): the C program with the same savepoints.
    const QString baseSavepoints = quotedCommand({baseline, QStringLiteral("--savepoints"), layout, baseDb}) +
                                   QLatin1Char(' ') + glob + QStringLiteral(" 2>&1");
    std::printf("\nA: morvex-tool export --sqlite, as above\n"
                "B: import_baseline --savepoints: the same C program, each file in a savepoint of its own\n");
    bench::pairedCpu(
        "first import, each file in a savepoint", "tool", "C+sp", rounds,
        [&] { return bench::shell(toolImport); }, [&] { return bench::shell(baseSavepoints); }, fresh);

    fresh();
    bench::shell(toolImport);
    const bench::Run b = bench::shell(baseImport);
    std::printf("\nThe rows of one import of each (baseline: %s):\n", b.out.trimmed().constData());
    const bool same = sameRows(toolDb, baseDb);
    std::printf("%s\n", same ? "rows equal" : "ROWS DIFFER: the figures above do not compare the same work");

    std::printf("\nA: the same %d files again (every one already in the database)\n"
                "B: the first import into an empty database\n",
                count);
    bench::pairedCpu(
        "import again", "again", "first", rounds,
        [&] {
            fresh();
            bench::shell(toolImport);
            return bench::shell(toolImport);
        },
        [&] {
            fresh();
            return bench::shell(toolImport);
        });
    for (const QString& db : {toolDb, baseDb})
        for (const char* end : {"", "-wal", "-shm"})
            QFile::remove(db + QLatin1String(end));
    QDir(in).removeRecursively();
    return same ? 0 : 1;
}

// --- PostgreSQL: the tool against psql's \copy.

// A server to import into: the one named, or a throw-away cluster of this run.
class Server {
public:
    Server(const QString& dir, const QString& connection) {
        if (!connection.isEmpty()) {
            m_base = connection;
            return;
        }
        m_own.emplace(dir + QStringLiteral("/cluster.env"));
        if (!m_own->socket().isEmpty()) m_base = QStringLiteral("host=%1 user=morvex").arg(m_own->socket());
    }
    bool ok() const { return !m_base.isEmpty(); }
    QString why() const { return m_own ? m_own->why() : QString(); }
    // The connection text for one database of the server (a later dbname wins in libpq).
    QString connection(const QString& database) const {
        return m_base + QStringLiteral(" dbname=") + database;
    }

private:
    std::optional<bench::OwnCluster> m_own;
    QString m_base;
};

QByteArray psql(const QString& program, const QString& connection, const QString& sql) {
    return bench::spawnAndWait({program, QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                                QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                QStringLiteral("-d"), connection, QStringLiteral("-c"), sql},
                               {QStringLiteral("PGOPTIONS=-c client_min_messages=warning")}, false)
        .out.trimmed();
}

// A new, empty database with the tool's schema in it.
bool freshDatabase(const QString& program, const Server& server, const QString& name) {
    psql(program, server.connection(QStringLiteral("postgres")),
         QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    psql(program, server.connection(QStringLiteral("postgres")),
         QStringLiteral("CREATE DATABASE %1").arg(name));
    QString error;
    const auto target = exporting::DatabaseTarget::postgres(server.connection(name), &error);
    exporting::IncidentStore store;
    if (target && store.open(*target, &error)) return true;
    std::printf("cannot make the database %s: %s\n", qPrintable(name), qPrintable(error));
    return false;
}

// What both must have stored, whatever the ids and the time of the import: every incident,
// status and channel row, in one digest.
const QString kRowsDigest = QStringLiteral(
    "SELECT count(*) || ' incidents, ' || (SELECT count(*) FROM channels) || ' channel rows, digest ' || "
    "(SELECT md5(string_agg(r, E'\\n' ORDER BY r)) FROM ("
    "SELECT (to_jsonb(i) - 'id' - 'imported_at')::text AS r FROM incidents i UNION ALL "
    "SELECT i.record_sha256 || (to_jsonb(s) - 'id' - 'incident' - 'changed_at')::text FROM status s "
    "JOIN incidents i ON i.id = s.incident UNION ALL "
    "SELECT i.record_sha256 || (to_jsonb(c) - 'incident')::text FROM channels c "
    "JOIN incidents i ON i.id = c.incident) AS x) FROM incidents");

void pairedPostgres(const QString& dir, const QString& connection, int rounds) {
    const QString tool =
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/morvex-tool"))
            .canonicalFilePath();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (tool.isEmpty() || program.isEmpty()) {
        std::printf("\nneeds build/tools/morvex-tool and psql (Debian package postgresql-client); "
                    "PostgreSQL left out\n");
        return;
    }
    const int count = 10000;
    const QString in = dir + QStringLiteral("/inbox-pg");
    QDir().mkpath(in);
    if (makeFiles(in, count).size() != count) return;
    const Server server(dir, connection);
    if (!server.ok()) {
        std::printf("\nno PostgreSQL server: %s; PostgreSQL left out\n", qPrintable(server.why()));
        return;
    }
    const QString glob = in + QStringLiteral("/*.dat");
    auto toolImport = [&](const QString& database) {
        return bench::shell(quotedCommand({tool, QStringLiteral("export"), QStringLiteral("--postgres"),
                                           server.connection(database)}) +
                            QLatin1Char(' ') + glob + QStringLiteral(" 2>/dev/null"));
    };

    // The rows as the tool stores them, written out once by psql for its \copy.
    if (!freshDatabase(program, server, QStringLiteral("bench_source")) ||
        toolImport(QStringLiteral("bench_source")).status != 0) {
        std::printf("\nthe tool's first import into PostgreSQL failed; PostgreSQL left out\n");
        return;
    }
    const QStringList tables{QStringLiteral("incidents"), QStringLiteral("status"),
                             QStringLiteral("channels")};
    const QString script = dir + QStringLiteral("/copy.sql");
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly)) return;
        for (const QString& table : tables) {
            const QString rows = dir + QStringLiteral("/%1.copy").arg(table);
            psql(program, server.connection(QStringLiteral("bench_source")),
                 QStringLiteral("\\copy %1 TO '%2'").arg(table, rows));
            f.write(QStringLiteral("\\copy %1 FROM '%2'\n").arg(table, rows).toUtf8());
        }
    }
    const QString source =
        QString::fromUtf8(psql(program, server.connection(QStringLiteral("bench_source")), kRowsDigest));

    std::printf(
        "\nA: morvex-tool export --postgres of %d files into a new database (its schema made before)\n"
        "B: psql \\copy of the same rows (incidents, status, channels) into the same schema, one "
        "transaction\n",
        count);
    // Each side's database is made anew before its run (not timed: the run's time is the child's).
    const double ratio = bench::paired(
        "PostgreSQL import", "tool", "psql", rounds,
        [&] {
            freshDatabase(program, server, QStringLiteral("bench_tool"));
            return toolImport(QStringLiteral("bench_tool"));
        },
        [&] {
            freshDatabase(program, server, QStringLiteral("bench_copy"));
            return bench::spawnAndWait(
                {program, QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-1"),
                 QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                 server.connection(QStringLiteral("bench_copy")), QStringLiteral("-f"), script},
                {}, false);
        });
    std::printf("goal: tool at most 2 x psql \\copy; %s (%.2f)\n", ratio <= 2.0 ? "met" : "NOT met", ratio);
    const QString byTool =
        QString::fromUtf8(psql(program, server.connection(QStringLiteral("bench_tool")), kRowsDigest));
    const QString byCopy =
        QString::fromUtf8(psql(program, server.connection(QStringLiteral("bench_copy")), kRowsDigest));
    std::printf("rows: tool %s\n      psql %s\n      %s\n", qPrintable(byTool), qPrintable(byCopy),
                byTool == byCopy && byTool == source ? "equal" : "NOT EQUAL");
    for (const char* db : {"bench_source", "bench_tool", "bench_copy"})
        psql(program, server.connection(QStringLiteral("postgres")),
             QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QLatin1String(db)));
    QDir(in).removeRecursively();
}

void perFile(const QString& dir) {
    const int counts[] = {1000, 4000, 16000};
    const QString in = dir + QStringLiteral("/many");
    QDir().mkpath(in);
    const QStringList files = makeFiles(in, counts[2]);
    std::printf("\nIn this process, time per file:\n%8s %14s %14s %14s\n", "files", "csv us/file",
                "sqlite us/file", "again us/file");
    for (int n : counts) {
        const QStringList some = files.mid(0, n);
        QString sink;
        QTextStream out(&sink), err(&sink);
        auto timed = [&](const QStringList& args) {
            QElapsedTimer t;
            t.start();
            exporting::runExportCommand(args, out, err, exporting::ExportOptions{});
            sink.clear();
            return double(t.nsecsElapsed()) / 1000.0 / n;
        };
        const QString db = dir + QStringLiteral("/bench%1.db").arg(n);
        const double csv = timed(QStringList{QStringLiteral("--csv"), dir + QStringLiteral("/o.csv")} + some);
        const double sqlite = timed(QStringList{QStringLiteral("--sqlite"), db} + some);
        const double again = timed(QStringList{QStringLiteral("--sqlite"), db} + some);
        std::printf("%8d %14.1f %14.1f %14.1f\n", n, csv, sqlite, again);
        QFile::remove(db);
    }
    QDir(in).removeRecursively();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "files") {
        const QString out = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(out);
        const int count = argc > 3 ? std::max(1, atoi(argv[3])) : 10000;
        QFile::remove(out + QStringLiteral("-empty.db"));
        exporting::IncidentStore store;
        QString error;
        return makeFiles(out, count).size() == count &&
                       store.open(exporting::DatabaseTarget::sqlite(out + QStringLiteral("-empty.db")),
                                  &error) &&
                       writeLayout(out + QStringLiteral("-layout.txt"), store.actingUser())
                   ? 0
                   : 1;
    }
    QStringList args = app.arguments().mid(1);
    QString connection;
    if (const qsizetype at = args.indexOf(QStringLiteral("--postgres")); at >= 0 && at + 1 < args.size()) {
        connection = args[at + 1];
        args.remove(at, 2);
    }
    QString only;
    if (const qsizetype at = args.indexOf(QStringLiteral("--only")); at >= 0 && at + 1 < args.size()) {
        only = args[at + 1];
        args.remove(at, 2);
    }
    auto part = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    const int rounds = args.isEmpty() ? 5 : std::max(1, args[0].toInt());
    bench::printMachine();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/morvex-bench-export-XXXXXX"));
    if (!dir.isValid()) return 1;
    int status = 0;
    if (part("sqlite")) status = pairedImport(dir.path(), rounds);
    if (part("postgres")) pairedPostgres(dir.path(), connection, rounds);
    if (part("per-file")) perFile(dir.path());
    bench::removeScratch();
    return status;
}
