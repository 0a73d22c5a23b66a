// bench_desk [COUNT] [FOLDER]: the desk's table on COUNT incidents (100,000 by default) in an
// SQLite file made in FOLDER (a temporary folder by default).
// bench_desk --postgres CONNECTION [COUNT]: the same on a PostgreSQL database (filled when it
// does not hold COUNT incidents). Prints, in milliseconds:
//   open      the database opened and the first screen of the table ready (query, count, map)
//   keystroke each prefix of a company name typed into the search box, one query each
//   filters   province, status, below norm, a date range, and sorting by worst MER
// Run it offscreen (QT_QPA_PLATFORM=offscreen) or under Xvfb; it needs no display of its own.

#include "../tests/desk/desk_fixture.h"
#include "desk/desk_prompts.h"
#include "desk/desk_window.h"
#include "desk/incident_table_model.h"
#include "desk/map_view.h"
#include "test_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

using namespace morvex;

namespace {

class NoPrompts final : public desk::DeskPrompts {
public:
    QString sqliteFile(QWidget*, const QString&) override { return {}; }
    std::optional<QString> connection(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QString> password(QWidget*, const QString&) override { return std::nullopt; }
    QStringList filesToImport(QWidget*, const QString&) override { return {}; }
    QString inboxFolder(QWidget*, const QString&) override { return {}; }
    std::optional<norm::NormLimits> limits(QWidget*, const norm::NormLimits&) override {
        return std::nullopt;
    }
};

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool postgres = argc > 2 && QByteArray(argv[1]) == "--postgres";
    const QString connection = postgres ? QString::fromLocal8Bit(argv[2]) : QString();
    if (postgres) {
        argv += 2;
        argc -= 2;
    }
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    const QString file = folder + QStringLiteral("/bench_desk.db");
    QString parseError;
    const auto target = postgres ? exporting::DatabaseTarget::postgres(connection, &parseError)
                                 : exporting::DatabaseTarget::sqlite(file);
    if (!target) {
        std::fprintf(stderr, "bench_desk: %s\n", qPrintable(parseError));
        return 2;
    }
    QElapsedTimer t;
    t.start();
    // A database left in FOLDER by an earlier run with the same count is used again.
    const QString made = file + QStringLiteral(".count");
    QFile mark(made);
    const bool reuse = postgres ? [&] {
        exporting::IncidentStore store;
        QString error;
        if (!store.open(*target, &error)) return false;
        QSqlQuery q(store.database());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM incidents")) && q.next() && q.value(0).toInt() == count;
    }()
                              : argc > 2 && mark.open(QIODevice::ReadOnly) && mark.readAll().toInt() == count &&
                                    QFile::exists(file);
    if (!reuse) {
        mark.close();
        if (!postgres) QFile::remove(file);
        exporting::IncidentStore store;
        QString error;
        if (!store.open(*target, &error) || !test::fillFixtureStore(store, count, &error)) {
            std::fprintf(stderr, "bench_desk: cannot make the database: %s\n", qPrintable(error));
            return 2;
        }
        if (mark.open(QIODevice::WriteOnly)) mark.write(QByteArray::number(count));
    }
    std::printf("%d incidents in %s: %.0f ms to make or find (%.1f MB)\n", count,
                qPrintable(target->describe()), ms(t), postgres ? 0.0 : QFileInfo(file).size() / 1e6);

    test::TestServices services;
    NoPrompts prompts;
    desk::DeskWindow window(Lang::Spanish, services.services(), prompts);
    window.resize(1400, 860);
    window.show();
    QCoreApplication::processEvents();

    t.restart();
    if (!window.openDatabase(*target)) return 2;
    window.repaint();
    QCoreApplication::processEvents();
    const double open = ms(t);
    t.restart();
    window.refreshMap();
    window.map()->repaint();
    const double mapByStatus = ms(t);
    window.map()->setColouring(desk::MapView::Colouring::ByNorm);
    t.restart();
    window.refreshMap();
    window.map()->repaint();
    std::printf("open: %.0f ms to the first screen (%d rows fetched of %d); then the map: %.0f ms by status, "
                "%.0f ms by norm (%lld dots)\n",
                open, window.model()->rowCount(), count, mapByStatus, ms(t),
                qint64(window.map()->points().size()));

    const QString typed = QStringLiteral("Antenas Martí");
    std::printf("keystroke:");
    double worst = 0;
    for (int n = 1; n <= typed.size(); ++n) {
        window.textFilter()->setText(typed.left(n));
        t.restart();
        window.applyFilter();
        window.table()->repaint();
        const double m = ms(t);
        worst = std::max(worst, m);
        std::printf(" %.0f", m);
    }
    std::printf("  (worst %.0f ms)\n", worst);
    window.textFilter()->clear();

    auto timed = [&](const char* what, const std::function<void()>& change) {
        change();
        t.restart();
        window.applyFilter();
        window.table()->repaint();
        std::printf("filter %-12s %6.0f ms  %s\n", what, ms(t),
                    qPrintable(window.findChild<QLabel*>(QStringLiteral("deskCount"))->text()));
    };
    timed("province", [&] { window.provinceFilter()->setCurrentIndex(3); });
    timed("status", [&] { window.statusFilter()->setCurrentIndex(1); });
    timed("below norm", [&] {
        window.provinceFilter()->setCurrentIndex(0);
        window.statusFilter()->setCurrentIndex(0);
        window.belowNormFilter()->setChecked(true);
    });
    timed("date range", [&] {
        window.belowNormFilter()->setChecked(false);
        window.fromEnabled()->setChecked(true);
        window.fromDate()->setDate(QDate(2012, 6, 1));
        window.toEnabled()->setChecked(true);
        window.toDate()->setDate(QDate(2012, 6, 30));
    });
    window.fromEnabled()->setChecked(false);
    window.toEnabled()->setChecked(false);
    window.applyFilter();
    t.restart();
    window.model()->sort(desk::IncidentTableModel::WorstMer, Qt::AscendingOrder);
    window.table()->repaint();
    std::printf("sort by worst MER %.0f ms\n", ms(t));
    t.restart();
    window.table()->scrollToBottom();
    QCoreApplication::processEvents();
    std::printf("scroll to the end %.0f ms (%d rows fetched)\n", ms(t), window.model()->rowCount());
    return 0;
}
