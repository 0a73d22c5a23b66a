// morvex-tool export over many received files.
//
// 1. The daily import of 10,000 files into SQLite by the real morvex-tool (a child process),
//    paired with the sqlite3 shell's ".import" of the same rows as CSV into a table of the
//    same shape; then the same 10,000 files imported again (all of them already in the
//    database) against the first import. CPU time (user + system) and wall time of each child.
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
//     (ROUNDS default 5; needs the sqlite3 program, Debian package sqlite3, and psql,
//     postgresql-client)
//
// The data files are made in a temporary folder, removed at the end.

#include "bench_common.h"
#include "export/database_target.h"
#include "export/export_command.h"
#include "export/incident_store.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace morvex;

namespace {

// Writes `count` data files in.00000.dat ... into `dir`; every one a different incident.
QStringList makeFiles(const QString& dir, int count) {
    QStringList files;
    for (int i = 0; i < count; ++i) {
        IncidentRecord r = IncidentRecord::blankForm();
        r.setField(fieldIndexOfKey("Instaladora_empresa"), QStringLiteral("Antenas \"Norte\", %1").arg(i));
        r.setField(fieldIndexOfKey("Tecnicos_Comentario"),
                   QStringLiteral("Línea uno\r\nLínea dos %1").arg(i));
        r.setField(fieldIndexOfKey("Frecuencias_Canal11"), QString::number(21 + i % 48));
        r.setField(fieldIndexOfKey("Frecuencias_Tension1"), QString::number(40 + i % 40));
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

int pairedImport(const QString& dir, int rounds) {
    const QString tool =
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/morvex-tool"))
            .canonicalFilePath();
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty() || sqlite3.isEmpty()) {
        std::printf("needs build/tools/morvex-tool and sqlite3 (Debian package sqlite3); part 1 left out\n");
        return 1;
    }
    const int count = 10000;
    std::printf("Preparing %d data files ...\n", count);
    const QString in = dir + QStringLiteral("/inbox");
    QDir().mkpath(in);
    if (makeFiles(in, count).size() != count) return 1;

    // The same rows as CSV, from the tool itself; the shell's table has the CSV's columns, all
    // text, record_sha256 unique (as the tool's incidents table has them; the tool's database
    // holds more beside it: see the README).
    const QString csv = dir + QStringLiteral("/incidents.csv");
    const QString toolDb = dir + QStringLiteral("/tool.db");
    const QString shellDb = dir + QStringLiteral("/shell.db");
    const QString glob = in + QStringLiteral("/*.dat");
    bench::shell(quotedCommand({tool, QStringLiteral("export"), QStringLiteral("--csv"), csv}) +
                 QLatin1Char(' ') + glob + QStringLiteral(" 2>/dev/null"));
    QFile csvFile(csv);
    if (!csvFile.open(QIODevice::ReadOnly)) return 1;
    QStringList definitions;
    for (QString column : QString::fromUtf8(csvFile.readLine()).trimmed().split(QLatin1Char(','))) {
        column.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        definitions.append(
            QLatin1Char('"') + column + QStringLiteral("\" TEXT NOT NULL") +
            (column == QLatin1String("record_sha256") ? QStringLiteral(" UNIQUE") : QString()));
    }
    csvFile.close();
    const QString create = QStringLiteral("CREATE TABLE incidents (") +
                           definitions.join(QStringLiteral(", ")) + QStringLiteral(");");
    const QString shellScript = dir + QStringLiteral("/import.sql");
    {
        QFile f(shellScript);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(create.toUtf8() + "\n.import --csv --skip 1 " + csv.toUtf8() +
                " incidents\nSELECT count(*) FROM incidents;\n");
    }

    const QString toolImport =
        quotedCommand({tool, QStringLiteral("export"), QStringLiteral("--sqlite"), toolDb}) +
        QLatin1Char(' ') + glob + QStringLiteral(" 2>/dev/null");
    const QString shellImport = quotedCommand({sqlite3, shellDb}) + QStringLiteral(" < ") + shellScript;
    auto fresh = [&] {
        QFile::remove(toolDb);
        QFile::remove(shellDb);
    };
    std::printf("\nA: morvex-tool export --sqlite of %d files into a new database\n"
                "B: sqlite3 .import of the same rows (CSV) into a new table of the same shape\n",
                count);
    bench::pairedCpu(
        "first import", "tool", "sqlite3", rounds, [&] { return bench::shell(toolImport); },
        [&] { return bench::shell(shellImport); }, fresh);

    fresh();
    std::printf("sqlite3 imported %s rows (of %d)\n", bench::shell(shellImport).out.trimmed().constData(),
                count);

    std::printf("\nA: the same %d files again (every one already in the database)\n"
                "B: the first import into a new database\n",
                count);
    bench::pairedCpu(
        "import again", "again", "first", rounds,
        [&] {
            QFile::remove(toolDb);
            bench::shell(toolImport);
            return bench::shell(toolImport);
        },
        [&] {
            QFile::remove(toolDb);
            return bench::shell(toolImport);
        });
    fresh();
    QDir(in).removeRecursively();
    QFile::remove(csv);
    QFile::remove(shellScript);
    return 0;
}

// --- PostgreSQL: the tool against psql's \copy.

// A server to import into: the one named, or a throw-away cluster of this run.
class Server {
public:
    Server(const QString& dir, const QString& connection) : m_env(dir + QStringLiteral("/cluster.env")) {
        if (!connection.isEmpty()) {
            m_base = connection;
            return;
        }
        m_own = true;
        QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(MORVEX_PG_CLUSTER_SCRIPT), QStringLiteral("start"), m_env});
        QFile f(m_env);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray all = f.readAll();
        for (const QByteArray& line : all.split('\n'))
            if (line.startsWith("MORVEX_TEST_PG_DIR="))
                m_base =
                    QStringLiteral("host=%1 user=morvex").arg(QString::fromUtf8(line.mid(19)).remove('\''));
        if (m_base.isEmpty()) m_why = QString::fromUtf8(all).trimmed();
    }
    ~Server() {
        if (m_own)
            QProcess::execute(QStringLiteral("bash"),
                              {QStringLiteral(MORVEX_PG_CLUSTER_SCRIPT), QStringLiteral("stop"), m_env});
    }
    bool ok() const { return !m_base.isEmpty(); }
    const QString& why() const { return m_why; }
    // The connection text for one database of the server (a later dbname wins in libpq).
    QString connection(const QString& database) const {
        return m_base + QStringLiteral(" dbname=") + database;
    }

private:
    QString m_env, m_base, m_why;
    bool m_own = false;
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
    if (part("sqlite")) pairedImport(dir.path(), rounds);
    if (part("postgres")) pairedPostgres(dir.path(), connection, rounds);
    if (part("per-file")) perFile(dir.path());
    bench::removeScratch();
    return 0;
}
