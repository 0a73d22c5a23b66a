// morvex-tool export over many received files.
//
// 1. The daily import of 10,000 files into SQLite by the real morvex-tool (a child process),
//    paired with the sqlite3 shell's ".import" of the same rows as CSV into a table of the
//    same shape; then the same 10,000 files imported again (all of them already in the
//    database) against the first import. CPU time (user + system) and wall time of each child.
// 2. Time per file of the export to CSV and SQLite at 1000, 4000 and 16000 files, in this
//    process: linear means the time per file stays flat as the count grows.
//
//   bench_export [ROUNDS]     (default 5; needs the sqlite3 program, Debian package sqlite3)
//
// The data files are made in a temporary folder, removed at the end.

#include "bench_common.h"
#include "export/export_command.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
        // The data files alone, for a profile of the tool: bench_export files DIR [COUNT]
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        const int count = argc > 3 ? std::max(1, atoi(argv[3])) : 10000;
        return makeFiles(QString::fromLocal8Bit(argv[2]), count).size() == count ? 0 : 1;
    }
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    bench::printMachine();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/morvex-bench-export-XXXXXX"));
    if (!dir.isValid()) return 1;
    pairedImport(dir.path(), rounds);
    perFile(dir.path());
    bench::removeScratch();
    return 0;
}
