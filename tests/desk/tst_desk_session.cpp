// The real morvex-desk under Xvfb with a window manager, in both languages: a database of 1000
// incidents opens, a keyboard search filters it and opens the first incident, the chart tab
// shows its bars, and the map its dots. The screenshots are read back for those colours.

#include "desk/map_view.h"
#include "desk_fixture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace morvex;

class TestDeskSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void searchOpensAnIncidentWithItsChartAndMap_data();
    void searchOpensAnIncidentWithItsChartAndMap();

private:
    QTemporaryDir m_dir;
    QString m_db;
};

void TestDeskSession::initTestCase() {
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(
                qPrintable(QStringLiteral("%1 is not installed (bash build.sh test installs it)").arg(tool)));
    m_db = m_dir.filePath(QStringLiteral("grupo.db"));
    exporting::IncidentStore store;
    QString error;
    QVERIFY2(store.open(exporting::DatabaseTarget::sqlite(m_db), &error), qPrintable(error));
    QVERIFY2(test::fillFixtureStore(store, 1000, &error), qPrintable(error));
}

void TestDeskSession::searchOpensAnIncidentWithItsChartAndMap_data() {
    QTest::addColumn<QString>("languageWord");
    QTest::addColumn<QString>("title");
    QTest::newRow("Spanish") << "Castellano"
                             << "Grupo de Trabajo INGENIERÍA Pelnor — Mesa de incidencias";
    QTest::newRow("Catalan") << "Castalan"
                             << "Grup de Treball ENGINYERIA Pelnor — Taula d'incidències";
}

// How many pixels of a colour a screenshot holds.
static int pixelsOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffff) == (colour & 0xffffff)) ++n;
    }
    return n;
}

void TestDeskSession::searchOpensAnIncidentWithItsChartAndMap() {
    QFETCH(QString, languageWord);
    QFETCH(QString, title);
    QTemporaryDir run;
    const QString config = run.filePath(QStringLiteral("config/Morvex"));
    QVERIFY(QDir().mkpath(config));
    QFile settings(config + QStringLiteral("/Sorvek.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Pasword]\nSorvekhijo=" + languageWord.toUtf8() + "\n");
    settings.close();

    QProcess session;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // On the real X platform libxkbcommon-x11 (the keyboard map, not this program) gives strndup a
    // length beyond the end of its buffer, which AddressSanitizer's strict string checks report
    // in the sanitizer build; every other check stays on.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS"))
                                                       .replace(QStringLiteral("strict_string_checks=1"),
                                                                QStringLiteral("strict_string_checks=0")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), run.path());
    session.setProcessEnvironment(env);
    session.setProcessChannelMode(QProcess::MergedChannels);
    env.insert(QStringLiteral("MORVEX_X_SCREEN"), QStringLiteral("1600x1000x24"));
    session.setProcessEnvironment(env);
    // The colours the script waits for on the screen: the map's dots (new incidents, coloured by
    // status, the default) and the chart's level bars.
    desk::MapPoint fresh;
    const QColor dot = colourOf(fresh, desk::MapView::Colouring::ByStatus);
    const QRgb levelBar = qRgb(31, 119, 180);
    auto rgb = [](QColor c) { return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); };
    session.start(QStringLiteral("bash"), {QStringLiteral(MORVEX_X_SESSION), QStringLiteral("bash"),
                                           QStringLiteral(MORVEX_DESK_SESSION), QStringLiteral(MORVEX_DESK),
                                           m_db, run.path(), rgb(dot), rgb(QColor(levelBar))});
    QVERIFY(session.waitForFinished(180000));
    if (session.exitCode() == 77) QSKIP(qPrintable(QString::fromUtf8(session.readAll()).trimmed()));
    QFile titleFile(run.filePath(QStringLiteral("title.txt")));
    QVERIFY(titleFile.open(QIODevice::ReadOnly));
    const QString shownTitle = QString::fromUtf8(titleFile.readAll()).trimmed();
    QFile programLog(run.filePath(QStringLiteral("program.log")));
    const QString said =
        programLog.open(QIODevice::ReadOnly) ? QString::fromUtf8(programLog.readAll().left(4000)) : QString();
    QVERIFY2(session.exitCode() == 0, qPrintable(shownTitle + QLatin1Char('\n') + said));
    QCOMPARE(shownTitle, title + QStringLiteral(" — \"") + m_db + QLatin1Char('"'));

    const QImage open(run.filePath(QStringLiteral("open.png")));
    const QImage chart(run.filePath(QStringLiteral("chart.png")));
    QVERIFY(!open.isNull() && !chart.isNull());
    // The map's dots: orange, new incidents.
    QVERIFY2(pixelsOf(open.convertToFormat(QImage::Format_RGB32), dot.rgb()) > 50, "no dots on the map");
    // The level bars of the incident Enter opened, and no chart before one was open.
    QVERIFY2(pixelsOf(chart.convertToFormat(QImage::Format_RGB32), levelBar) > 2000,
             "no level bars on the chart");
    QVERIFY(pixelsOf(open.convertToFormat(QImage::Format_RGB32), levelBar) < 500);
}

QTEST_MAIN(TestDeskSession)
#include "tst_desk_session.moc"
