// The desk at the operator's scale: every figure of its table, paired with the database doing
// the page's own work in the same round.
//
//   bench_desk [--sizes 10000,100000,1000000] [--folder DIR] [--rounds N]
//              [--postgres CONNECTION | --no-postgres] [--postgres-size 100000]
//
// SQLite databases of each size are made once in DIR (default /tmp/morvex-bench-desk) and used
// again by later runs; PostgreSQL is measured on a throw-away cluster (tests/support/
// pg_cluster.sh) unless a connection is given. Figures, in milliseconds, median of N rounds:
//   open        the database opened and the first screen drawn (provinces, page, count); beside
//               it the page's own query run alone on a second connection, and their ratio
//   keystroke   each prefix of a company name typed into the search box as the window runs it
//               while typing (the count waits for the pause), the worst; a name that matches
//               and one that does not; then the count after the pause
//   below norm  the "below the norm" filter (page and count)
//   sort        the table sorted by worst MER
//   map         the map coloured by the norm (query, dots, drawing)
// Run it offscreen (QT_QPA_PLATFORM=offscreen, the default without a display) or under Xvfb.

#include "../tests/desk/desk_fixture.h"
#include "bench_common.h"
#include "desk/desk_prompts.h"
#include "desk/desk_window.h"
#include "desk/incident_table_model.h"
#include "desk/map_view.h"
#include "export/incident_list.h"
#include "test_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include <cstdio>
#include <functional>

using namespace morvex;
using exporting::DatabaseTarget;

namespace {

class NoPrompts final : public desk::DeskPrompts {
public:
    QString sqliteFile(QWidget*, const QString&) override { return {}; }
    std::optional<QString> connection(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QString> password(QWidget*, const QString&) override { return std::nullopt; }
    QStringList filesToImport(QWidget*, const QString&) override { return {}; }
    QString folderToImport(QWidget*, const QString&) override { return {}; }
    QString inboxFolder(QWidget*, const QString&) override { return {}; }
    std::optional<norm::NormLimits> limits(QWidget*, const norm::NormLimits&) override {
        return std::nullopt;
    }
    std::optional<QString> statusNote(QWidget*, int, const QString&) override { return std::nullopt; }
    std::optional<QString> assignee(QWidget*, int, const QStringList&) override { return std::nullopt; }
    std::optional<QString> comment(QWidget*, int) override { return std::nullopt; }
    QString exportFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

double msOf(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

double medianOf(int rounds, const std::function<double()>& one) {
    std::vector<double> v;
    for (int r = 0; r < rounds; ++r)
        v.push_back(one());
    return bench::median(v);
}

struct Goals {
    double each; // open, keystroke, filter, sort
    double map;
};

int g_over = 0;

void figure(const char* engine, int count, const char* what, double ms, double goal,
            const QString& more = {}) {
    const bool ok = ms <= goal;
    if (!ok) ++g_over;
    std::printf("%-8s %9d  %-34s %8.1f ms  goal %6.0f  %-4s %s\n", engine, count, what, ms, goal,
                ok ? "ok" : "OVER", qPrintable(more));
    std::fflush(stdout);
}

bool haveCount(const DatabaseTarget& target, int count) {
    exporting::IncidentStore store;
    QString error;
    if (!store.open(target, &error)) return false;
    QSqlQuery q(store.database());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM incidents")) && q.next() &&
           q.value(0).toInt() == count;
}

bool make(const DatabaseTarget& target, int count) {
    QElapsedTimer t;
    t.start();
    exporting::IncidentStore store;
    QString error;
    if (!store.open(target, &error)) {
        std::printf("cannot open %s: %s\n", qPrintable(target.describe()), qPrintable(error));
        return false;
    }
    if (target.kind() == DatabaseTarget::Kind::PostgreSQL) {
        QSqlQuery q(store.database());
        q.exec(QStringLiteral("TRUNCATE incidents RESTART IDENTITY CASCADE"));
    }
    if (!test::fillFixtureStore(store, count, &error)) {
        std::printf("cannot fill %s: %s\n", qPrintable(target.describe()), qPrintable(error));
        return false;
    }
    if (target.kind() == DatabaseTarget::Kind::PostgreSQL) {
        QSqlQuery q(store.database());
        q.exec(QStringLiteral("ANALYZE"));
    } else {
        QSqlQuery q(store.database());
        q.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("made %d incidents in %s: %.1f s\n", count, qPrintable(target.describe()),
                double(t.nsecsElapsed()) / 1e9);
    return true;
}

void measure(const char* engine, const DatabaseTarget& target, int count, int rounds, const Goals& goal) {
    if (!haveCount(target, count) && !make(target, count)) return;
    test::TestServices services;
    NoPrompts prompts;
    desk::DeskWindow window(Lang::Spanish, services.services(), prompts);
    window.resize(1400, 860);
    window.show();
    QCoreApplication::processEvents();
    auto* countLabel = window.findChild<QLabel*>(QStringLiteral("deskCount"));

    // The page's own query, on a connection of its own.
    exporting::IncidentStore bare;
    QString error;
    if (!bare.open(target, &error)) return;
    auto pageAlone = [&] {
        return msOf([&] {
            const exporting::ListQuery q =
                exporting::listQuery(bare, {}, norm::NormLimits{}, exporting::ListColumn::Date, false);
            QSqlQuery query(bare.database());
            query.setForwardOnly(true);
            query.prepare(q.sql + QStringLiteral(" LIMIT 256 OFFSET 0"));
            for (const QVariant& v : q.binds)
                query.addBindValue(v);
            query.exec();
            while (query.next())
                for (int c = 0; c < int(exporting::ListColumn::Count); ++c)
                    query.value(c);
        });
    };
    std::vector<double> opens, pages, ratios;
    for (int r = 0; r < rounds; ++r) {
        const double o = msOf([&] {
            window.openDatabase(target);
            window.repaint();
            QCoreApplication::processEvents();
        });
        const double p = pageAlone();
        opens.push_back(o);
        pages.push_back(p);
        ratios.push_back(o / p);
    }
    figure(engine, count, "open to the first screen", bench::median(opens), goal.each,
           QStringLiteral("(page query alone %1 ms, ratio %2; %3)")
               .arg(bench::median(pages), 0, 'f', 1)
               .arg(bench::median(ratios), 0, 'f', 1)
               .arg(countLabel->text()));
    window.map()->setColouring(desk::MapView::Colouring::ByNorm);
    // Whatever the open left pending is done before the keys.
    window.refreshMap();

    auto typing = [&](const QString& typed, const char* what) {
        std::vector<double> worst;
        QString each;
        for (int r = 0; r < rounds; ++r) {
            double w = 0;
            each.clear();
            for (int n = 1; n <= typed.size(); ++n) {
                window.textFilter()->setText(typed.left(n));
                const double m = msOf([&] {
                    window.applyTypedFilter();
                    window.table()->repaint();
                });
                w = std::max(w, m);
                each += QString::number(m, 'f', 0) + QLatin1Char(' ');
            }
            worst.push_back(w);
        }
        figure(engine, count, what, bench::median(worst), goal.each,
               QStringLiteral("(last round, each key: %1)").arg(each.trimmed()));
        const double c = medianOf(rounds, [&] {
            window.textFilter()->setText(typed);
            window.applyTypedFilter();
            return msOf([&] { window.showCount(); });
        });
        figure(engine, count, "  count after the pause", c, goal.each, countLabel->text());
    };
    typing(QStringLiteral("Antenas Martí"), "keystroke, matching (worst key)");
    typing(QStringLiteral("Wifi Hoyos"), "keystroke, no match (worst key)");
    window.textFilter()->clear();
    window.applyFilter();

    const double below = medianOf(rounds, [&] {
        window.belowNormFilter()->setChecked(false);
        window.applyFilter();
        window.belowNormFilter()->setChecked(true);
        return msOf([&] {
            window.applyFilter();
            window.table()->repaint();
        });
    });
    figure(engine, count, "\"below the norm\" filter", below, goal.each, countLabel->text());
    window.belowNormFilter()->setChecked(false);
    window.applyFilter();

    const double sort = medianOf(rounds, [&] {
        window.model()->sort(desk::IncidentTableModel::Date, Qt::DescendingOrder);
        return msOf([&] {
            window.model()->sort(desk::IncidentTableModel::WorstMer, Qt::AscendingOrder);
            window.table()->repaint();
        });
    });
    figure(engine, count, "sort by worst MER", sort, goal.each);
    window.model()->sort(desk::IncidentTableModel::Date, Qt::DescendingOrder);

    std::vector<double> reads, draws;
    const double map = medianOf(rounds, [&] {
        double read = 0;
        const double all = msOf([&] {
            read = msOf([&] { window.refreshMap(); });
            window.map()->repaint();
        });
        reads.push_back(read);
        draws.push_back(all - read);
        return all;
    });
    figure(engine, count, "map coloured by the norm", map, goal.map,
           QStringLiteral("(%1 dots; read %2 ms, drawn %3 ms)")
               .arg(window.map()->points().size())
               .arg(bench::median(reads), 0, 'f', 0)
               .arg(bench::median(draws), 0, 'f', 0));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    auto option = [&](const QString& name, const QString& fallback) {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size()) return fallback;
        return args[at + 1];
    };
    QList<int> sizes;
    for (const QString& s :
         option(QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(','))
        sizes.append(s.toInt());
    const QString folder = option(QStringLiteral("--folder"), QStringLiteral("/tmp/morvex-bench-desk"));
    const int rounds = option(QStringLiteral("--rounds"), QStringLiteral("5")).toInt();
    const int pgSize = option(QStringLiteral("--postgres-size"), QStringLiteral("100000")).toInt();
    QString connection = option(QStringLiteral("--postgres"), QString());
    QDir().mkpath(folder);
    bench::printMachine();
    std::printf("%-8s %9s  %-34s %11s  %11s\n", "engine", "incidents", "figure", "measured", "goal");
    for (int n : sizes)
        measure("sqlite", DatabaseTarget::sqlite(folder + QStringLiteral("/desk_%1.db").arg(n)), n, rounds,
                {150, 1000});

    if (args.contains(QStringLiteral("--no-postgres"))) return g_over ? 1 : 0;
    std::optional<bench::OwnCluster> cluster;
    if (connection.isEmpty()) {
        cluster.emplace(folder + QStringLiteral("/cluster.env"));
        if (cluster->socket().isEmpty()) {
            std::printf("postgres: no server could start\n");
            return g_over ? 1 : 0;
        }
        connection = QStringLiteral("host=%1 dbname=postgres user=morvex").arg(cluster->socket());
    }
    QString error;
    if (const auto target = DatabaseTarget::postgres(connection, &error))
        measure("postgres", *target, pgSize, rounds, {100, 500});
    else
        std::printf("postgres: %s\n", qPrintable(error));
    cluster.reset();
    std::printf("%d figure(s) over their goal\n", g_over);
    return g_over ? 1 : 0;
}
