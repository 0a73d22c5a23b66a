// The operator's database: import of many incidents and the desk's table query over 100,000 of
// them, in SQLite and in PostgreSQL.
//
//   bench_store [INCIDENTS] [--postgres CONNECTION]
//
// Without --postgres a throw-away cluster is started with tests/support/pg_cluster.sh (as the
// tests do) and removed at the end; without a PostgreSQL server only SQLite is measured.
// Prints, per engine: the import in incidents per second (one transaction, through
// IncidentStore::add as export and the desk use it), then the desk's first page (200 rows,
// sorted by measurement date) and its row count, unfiltered, with a text filter, and with
// "below norm" on top, each the median of 5 runs.

#include "export/export_rows.h"
#include "export/incident_store.h"
#include "record/field_catalogue.h"

#include "bench_common.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace morvex;
using namespace morvex::exporting;

namespace {

// Builds made-up incidents from a running number, imports them into a store and times the desk's
// queries on it, first in SQLite and then in PostgreSQL. For both engines measure feeds the output
// of incident to the store within one import, then lets medianMs repeat page for four filters. An
// incident depends on its number alone, so both engines are given equal data and their row counts
// can be compared. main uses the server it is given or starts one, and stops only its own.
const char* const kProvinces[] = {"Barcelona", "Girona",   "Lleida", "Tarragona",
                                  "Madrid",    "Valencia", "Sevilla"};

QStringList incident(int i) {
    QStringList values;
    for (const RecordField& f : kFields) {
        if (f.kind == FieldKind::Reserved) continue;
        values.append(f.kind == FieldKind::Check ? QStringLiteral("2") : QString());
    }
    auto set = [&](const char* key, const QString& v) { values[exportValueIndex(key)] = v; };
    set("Instaladora_empresa", QStringLiteral("Antenas y Sistemas %1, S.L.").arg(i % 5000));
    set("Instaladora_localidad", QStringLiteral("Població %1").arg(i % 900));
    set("Instaladora_provincia", QString::fromLatin1(kProvinces[i % 7]));
    set("Instaladora_observaciones",
        QStringLiteral("%1, %2").arg(40 + (i % 300) / 100.0).arg(-1 + (i % 400) / 100.0));
    set("Ubicacion_SeñalRecibe", i % 3 ? QStringLiteral("TDT") : QStringLiteral("Satélite"));
    set("Ubicacion_Fecha", QDate(2024, 1, 1).addDays(i % 1000).toString(QStringLiteral("dd/MM/yyyy")));
    set("Tecnicos_Comentario", QStringLiteral("Pixelado en varios canales múltiples, medida %1").arg(i));
    // Most incidents within the norm; one in ten with a low level, one in thirteen with a low MER.
    for (int r = 1; r <= 6; ++r) {
        const QByteArray n = QByteArray::number(r);
        const int level = (i % 10 == 0 && r == 2) ? 44 : 50 + (i * 7 + r) % 18;
        const int mer = (i % 13 == 0 && r == 5) ? 18 : 22 + (i * 3 + r) % 12;
        values[exportValueIndex(("Frecuencias_Check" + n).constData())] = QStringLiteral("1");
        values[exportValueIndex(("Frecuencias_Tension" + n).constData())] = QString::number(level);
        values[exportValueIndex(("Frecuencias_Mer" + n).constData())] =
            QString::number(mer) + QStringLiteral(",5");
        values[exportValueIndex(("Frecuencias_Ber" + n).constData())] =
            QStringLiteral("%1E-%2").arg(1 + r % 9).arg(4 + (i + r) % 4);
    }
    for (const char* key : {"Frecuencias_Canal11", "Frecuencias_Canal12", "Frecuencias_Canal13",
                            "Frecuencias_Canal14", "Frecuencias_Canal15", "Frecuencias_Canal16"})
        values[exportValueIndex(key)] = QString::number(21 + i % 48);
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(i) + values.join(QChar(0)).toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex());
    return QStringList{QStringLiteral("inbox/%1.zip").arg(i), sha} + values;
}

// Gives -1 as soon as one run fails, and the table then prints -1.0 ms for that case.
double medianMs(const std::function<bool()>& run) {
    std::vector<double> ms;
    for (int k = 0; k < 5; ++k) {
        QElapsedTimer t;
        t.start();
        if (!run()) return -1;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Sorted, the third of five is the median: 9, 3, 4, 5, 3 becomes 3, 3, 4, 5, 9 and gives 4, so
    // one slow first run on a cold cache does not move the figure.
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

// What the desk's table asks: the first page of the filtered rows, and how many there are.
bool page(IncidentStore& store, const QString& where, const QVariantList& binds, int* rows) {
    QSqlQuery q(store.database());
    // Has to be set before exec; the rows are read once from front to back, so the driver need not
    // keep earlier ones for going back.
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT id, measured_on, \"Instaladora_empresa\", \"Instaladora_provincia\", "
                       "\"Instaladora_localidad\", \"Ubicacion_SeñalRecibe\", channel_count, worst_mer, "
                       "current_status FROM incidents WHERE ") +
        where + QStringLiteral(" ORDER BY measured_on DESC, id DESC LIMIT 200"));
    // Binding is by position, so binds must follow the order of the question marks in where.
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return false;
    }
    int n = 0;
    // Stepping through the rows puts fetching them into the measured time, not just starting the
    // query.
    while (q.next())
        ++n;
    // The count has no LIMIT, so it covers all rows that match, while n above stops at 200. It
    // needs the same binds again because it is a statement of its own.
    QSqlQuery c(store.database());
    c.prepare(QStringLiteral("SELECT COUNT(*) FROM incidents WHERE ") + where);
    for (const QVariant& b : binds)
        c.addBindValue(b);
    if (!c.exec() || !c.next()) return false;
    *rows = c.value(0).toInt();
    // An empty page counts as a failed run, so a filter that matches nothing shows up as -1.0 ms
    // rather than as a very fast query.
    return n > 0;
}

void measure(const char* engine, const DatabaseTarget& target, int count) {
    IncidentStore store;
    QString error, storedAs;
    if (!store.open(target, &error)) {
        std::printf("%-10s cannot open: %s\n", engine, qPrintable(error));
        return;
    }
    QElapsedTimer t;
    t.start();
    if (!store.beginImport(&error)) return;
    for (int i = 0; i < count; ++i)
        if (store.add({incident(i), {}}, QStringLiteral("2026-12-22T10:00:00Z"), &storedAs, &error) ==
            IncidentStore::Added::Failed) {
            std::printf("%-10s import failed: %s\n", engine, qPrintable(error));
            return;
        }
    if (!store.commitImport(&error)) return;
    const double importS = double(t.nsecsElapsed()) / 1e9;
    std::printf("%-10s import of %d incidents: %.1f s, %.0f incidents/s\n", engine, count, importS,
                count / importS);

    QVariantList textBinds;
    const QString text = store.textCondition(QStringLiteral("Sistemas 12"), &textBinds);
    QVariantList normBinds;
    const QString norm = store.belowNormTest(morvex::norm::NormLimits{}, &normBinds);
    struct Case {
        const char* name;
        QString where;
        QVariantList binds;
    } cases[] = {
        {"all", QStringLiteral("1 = 1"), {}},
        {"text", text, textBinds},
        {"province+norm", QStringLiteral("\"Instaladora_provincia\" = ? AND ") + norm,
         QVariantList{QStringLiteral("Girona")} + normBinds},
        {"text+norm", text + QStringLiteral(" AND ") + norm, textBinds + normBinds},
    };
    for (const Case& c : cases) {
        int rows = 0;
        const double ms = medianMs([&] { return page(store, c.where, c.binds, &rows); });
        std::printf("%-10s first page + count, %-14s %8.1f ms  (%d rows)\n", engine, c.name, ms, rows);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString connection;
    const qsizetype pgAt = args.indexOf(QStringLiteral("--postgres"));
    if (pgAt >= 0 && pgAt + 1 < args.size()) {
        connection = args[pgAt + 1];
        args.remove(pgAt, 2);
    }
    const int count = args.isEmpty() ? 100000 : args[0].toInt();
    QTemporaryDir dir;
    measure("sqlite", DatabaseTarget::sqlite(dir.filePath(QStringLiteral("bench.db"))), count);

    std::optional<bench::OwnCluster> cluster;
    if (connection.isEmpty()) {
        cluster.emplace(dir.filePath(QStringLiteral("cluster.env")));
        if (cluster->socket().isEmpty()) {
            std::printf("postgres   no server: %s\n", qPrintable(cluster->why()));
            return 0;
        }
        connection = QStringLiteral("host=%1 dbname=postgres user=morvex").arg(cluster->socket());
    }
    QString error;
    if (const auto target = DatabaseTarget::postgres(connection, &error))
        measure("postgres", *target, count);
    else
        std::printf("postgres   %s\n", qPrintable(error));
    return 0;
}
