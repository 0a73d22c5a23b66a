// The desk's map and chart: the base layer cut from GSHHG at build time, dots that open their
// incident by mouse and keyboard, and the bar chart against the norm's limits.

#include "desk/base_map.h"
#include "desk/map_view.h"
#include "desk/norm_chart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace morvex;
using namespace morvex::desk;

class TestDeskMap : public QObject {
    Q_OBJECT

private slots:
    void builtInMapHoldsSpainsCoastAndBorders();
    void damagedMapFilesAreRefused_data();
    void damagedMapFilesAreRefused();
    void clickOnADotOpensItsIncident();
    void keyboardWalksTheDots();
    void wheelZoomKeepsThePlaceUnderTheCursor();
    void chartMarksFailingRowsAndDrawsTheLimits();
    void overlappingDotsAreOneWithTheirCount();
    void capitalsAreNamedCloseUp();
    void scaleBarIsARoundLength_data();
    void scaleBarIsARoundLength();
};

void TestDeskMap::builtInMapHoldsSpainsCoastAndBorders() {
    const BaseMap& map = BaseMap::builtIn();
    QVERIFY(map.bounds.contains(QPointF(-3.7, 40.4)));  // Madrid
    QVERIFY(map.bounds.contains(QPointF(-15.4, 28.1))); // Las Palmas
    auto nearest = [&](QPointF place, BaseMapLine::Kind kind) {
        // If no line of the kind exists, this value is returned, so the "less than" checks fail.
        // The inland check would pass, but the Barcelona check before it has already required a
        // coast.
        double best = 1e9;
        // Distance to the nearest stretch of line, in degrees.
        for (const BaseMapLine& line : map.lines) {
            if (line.kind != kind) continue;
            for (qsizetype i = 1; i < line.points.size(); ++i) {
                const QPointF a = line.points[i - 1], d = line.points[i] - a;
                const double len2 = QPointF::dotProduct(d, d);
                // Projects the place onto the segment and clamps to its ends: with a = (0,0), d =
                // (2,0) and place (3,1), 6/4 becomes 1 and the distance is taken to (2,0). Two
                // equal points give zero length, and u = 0 avoids the division.
                const double u =
                    len2 > 0 ? std::clamp(QPointF::dotProduct(place - a, d) / len2, 0.0, 1.0) : 0.0;
                best = std::min(best, QLineF(a + u * d, place).length());
            }
        }
        return best;
    };
    // The coast passes by Barcelona's harbour and Tenerife; the border by the Pyrenees at Le Perthus.
    QVERIFY2(nearest(QPointF(2.18, 41.37), BaseMapLine::Kind::Coast) < 0.1, "no coast at Barcelona");
    QVERIFY2(nearest(QPointF(-16.25, 28.47), BaseMapLine::Kind::Coast) < 0.2, "no coast at Tenerife");
    QVERIFY2(nearest(QPointF(2.86, 42.46), BaseMapLine::Kind::Border) < 0.1, "no border at Le Perthus");
    // Madrid is inland: no coast within a degree.
    QVERIFY(nearest(QPointF(-3.7, 40.4), BaseMapLine::Kind::Coast) > 1.0);
}

void TestDeskMap::damagedMapFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray good("MVXMAP1\n");
    auto i32 = [](qint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // After the 8-byte signature come four bounds and the line count, 20 bytes in all, so the
    // first line record starts at offset 28.
    good += i32(-100) + i32(100) + i32(-100) + i32(100) + i32(1);
    // One kind byte at 28, the point count at 29 to 32, then two coordinate pairs, for 49 bytes in
    // total.
    good += QByteArray(1, '\0') + i32(2) + i32(1) + i32(2) + i32(3) + i32(4);
    QString error;
    QVERIFY(BaseMap::parse(good, &error).has_value()); // the well-formed file the cases spoil
    QTest::newRow("not a map") << QByteArray("PK\x03\x04 hello");
    // Twenty bytes keep the signature and only three of the five header integers.
    QTest::newRow("header cut") << good.left(20);
    QTest::newRow("points cut") << good.left(good.size() - 3);
    QByteArray badKind = good;
    badKind[28] = 7;
    QTest::newRow("unknown kind") << badKind;
    QByteArray huge = good;
    // Overwrites the point count in place, so the file stays 49 bytes long while claiming over two
    // billion points.
    huge.replace(29, 4, i32(0x7fffffff));
    QTest::newRow("count beyond the file") << huge;
}

void TestDeskMap::damagedMapFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!BaseMap::parse(bytes, &error).has_value());
    // A refusal must also give the caller a message.
    QVERIFY(!error.isEmpty());
}

// The ids run from 1 while list indexes run from 0, so Madrid is id 2 at index 1. Status and norm
// differ in every row, which the colour checks rely on.
static QList<MapPoint> threeTowns() {
    QList<MapPoint> points;
    points.append({1, QPointF(2.17, 41.38), MapPoint::Status::New, MapPoint::Norm::Below, "Barcelona"});
    points.append({2, QPointF(-3.70, 40.42), MapPoint::Status::Closed, MapPoint::Norm::Within, "Madrid"});
    points.append(
        {3, QPointF(-5.98, 37.39), MapPoint::Status::InProgress, MapPoint::Norm::NotJudged, "Sevilla"});
    return points;
}

void TestDeskMap::clickOnADotOpensItsIncident() {
    MapView map(Lang::Spanish);
    map.resize(600, 400);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    map.setPoints(threeTowns());
    for (const MapPoint& p : map.points())
        QVERIFY2(map.rect().contains(map.toWidget(p.lonLat).toPoint()), qPrintable(p.label));
    QSignalSpy opened(&map, &MapView::incidentActivated);
    // Clicks slightly off the centre, so a dot must accept a near hit.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.toWidget(QPointF(-3.70, 40.42)).toPoint() + QPoint(2, 1));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).toLongLong(), 2);
    // Far from every dot nothing opens.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.toWidget(QPointF(-12.0, 43.5)).toPoint());
    // The spy accumulates signals, so a count still at 1 means the second click added none.
    QCOMPARE(opened.size(), 1);
    // The colours follow the chosen colouring.
    QCOMPARE(colourOf(map.points()[0], MapView::Colouring::ByNorm),
             colourOf(map.points()[0], MapView::Colouring::ByNorm));
    QVERIFY(colourOf(map.points()[0], MapView::Colouring::ByNorm) !=
            colourOf(map.points()[1], MapView::Colouring::ByNorm));
    QVERIFY(colourOf(map.points()[0], MapView::Colouring::ByStatus) !=
            colourOf(map.points()[1], MapView::Colouring::ByStatus));
}

void TestDeskMap::keyboardWalksTheDots() {
    MapView map(Lang::Catalan);
    map.resize(600, 400);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    map.setPoints(threeTowns());
    map.setFocus();
    QSignalSpy opened(&map, &MapView::incidentActivated);
    QTest::keyClick(&map, Qt::Key_Tab);
    QTest::keyClick(&map, Qt::Key_Tab);
    QTest::keyClick(&map, Qt::Key_Return);
    QCOMPARE(opened.size(), 1);
    // Two Tabs must land on the second town in the list, Madrid.
    QCOMPARE(opened.at(0).at(0).toLongLong(), 2);
    const double before = map.pixelsPerDegree();
    QTest::keyClick(&map, Qt::Key_Plus);
    QVERIFY(map.pixelsPerDegree() > before);
    QTest::keyClick(&map, Qt::Key_Home);
    // Home must undo the zoom and return to the scale the view had once the points were set.
    QCOMPARE(map.pixelsPerDegree(), before);
}

void TestDeskMap::wheelZoomKeepsThePlaceUnderTheCursor() {
    MapView map(Lang::Spanish);
    map.resize(600, 400);
    map.setPoints(threeTowns());
    const QPointF madrid = map.toWidget(QPointF(-3.70, 40.42));
    // An angle delta of 240 is two notches of an ordinary wheel, placed exactly on Madrid.
    QWheelEvent wheel(madrid, map.mapToGlobal(madrid), {}, QPoint(0, 240), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    // Delivery is synchronous, so the new scale can be read on the next line without showing the
    // window or running an event loop.
    QApplication::sendEvent(&map, &wheel);
    const QPointF after = map.toWidget(QPointF(-3.70, 40.42));
    QVERIFY2(QLineF(madrid, after).length() < 1.0, "the place under the cursor moved");
    // The check above would also hold if the wheel did nothing, so Barcelona must now lie over 200
    // pixels from Madrid.
    QVERIFY(QLineF(map.toWidget(QPointF(2.17, 41.38)), madrid).length() > 200);
}

void TestDeskMap::chartMarksFailingRowsAndDrawsTheLimits() {
    NormChart chart(Lang::Spanish);
    QList<ChartRow> rows;
    rows.append({"45", 55.0, 28.0, false, false, false});
    // Both values fall below their minimums, 44.5 under 47 and 19 under 21, so index 1 is expected
    // as selected in both bar sets.
    rows.append({"38", 44.5, 19.0, true, true, false});
    // A row without its first value still keeps its category, marked "(?)", and is not selected as
    // failing.
    rows.append({"27", std::nullopt, 25.0, false, false, true});
    chart.setRows(rows, ChartLimits{47, 70, 21});
    QCOMPARE(chart.categories(), (QStringList{"45", "38 ✗", "27 (?)"}));
    const auto series = chart.chart()->series();
    // The bars must be the first series; an empty list yields null here and fails the next check
    // instead of crashing.
    auto* bars = qobject_cast<QBarSeries*>(series.value(0));
    QVERIFY(bars);
    QCOMPARE(bars->barSets().size(), 2);
    QCOMPARE(bars->barSets()[0]->selectedBars(), QList<int>{1});
    QCOMPARE(bars->barSets()[1]->selectedBars(), QList<int>{1});
    QCOMPARE(bars->barSets()[0]->at(0), 55.0);
    QStringList limits;
    for (QAbstractSeries* s : series)
        if (auto* line = qobject_cast<QLineSeries*>(s)) {
            limits.append(line->name());
            // Equal heights at both points make the limit a horizontal line.
            QCOMPARE(line->at(0).y(), line->at(1).y());
        }
    // The comparison also fixes the order in which the limit lines are added.
    QCOMPARE(limits, (QStringList{"Nivel mínimo 47 dBµV", "Nivel máximo 70 dBµV", "MER mínima 21 dB"}));
}

void TestDeskMap::overlappingDotsAreOneWithTheirCount() {
    MapView map(Lang::Spanish);
    map.resize(640, 480);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    // Thirty incidents in a few streets of Girona (about 100 m apart), one in Madrid.
    QList<MapPoint> points;
    for (int i = 0; i < 30; ++i) {
        MapPoint p;
        p.id = i + 1;
        p.lonLat = QPointF(2.8214 + (i % 6) * 0.001, 41.9794 + (i / 6) * 0.001);
        points.append(p);
    }
    MapPoint madrid;
    madrid.id = 100;
    madrid.lonLat = QPointF(-3.7038, 40.4168);
    madrid.status = MapPoint::Status::InProgress;
    points.append(madrid);
    map.setPoints(points);
    QList<qsizetype> sizes;
    for (const DotGroup& g : map.groups())
        sizes.append(g.members.size());
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, (QList<qsizetype>{1, 30}));
    // On the screen: one dot in the colour of new incidents, bigger, with "30" written in it.
    DotGroup girona;
    for (const DotGroup& g : map.groups())
        if (g.members.size() == 30) girona = g;
    QImage shot = map.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor fresh = colourOf(points[0], MapView::Colouring::ByStatus);
    QCOMPARE(shot.pixelColor((girona.at + QPointF(0, -8)).toPoint()), fresh);
    int written = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            if (qGray(shot.pixel((girona.at + QPointF(dx, dy)).toPoint())) < 60) ++written;
    QVERIFY2(written > 8, "no count in the group's dot");
    // Close up, they part.
    map.centreOn(QPointF(2.822, 41.980), 20000);
    QCOMPARE(map.groups().size(), 31);

    // The incident open in the detail is ringed, and nothing else is.
    const QColor ring(200, 0, 200);
    map.showAll();
    auto ringPixels = [&](const QImage& image, QPointF around, double within) {
        int near = 0, far = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == ring)
                    (QLineF(QPointF(x, y), around).length() <= within ? near : far)++;
        return std::pair{near, far};
    };
    QCOMPARE(ringPixels(map.grab().toImage().convertToFormat(QImage::Format_RGB32),
                        map.toWidget(madrid.lonLat), 20),
             (std::pair{0, 0}));
    map.setMarked(100);
    const auto [near, far] = ringPixels(map.grab().toImage().convertToFormat(QImage::Format_RGB32),
                                        map.toWidget(madrid.lonLat), 20);
    QVERIFY(near > 20);
    QCOMPARE(far, 0);
}

void TestDeskMap::capitalsAreNamedCloseUp() {
    MapView map(Lang::Catalan);
    map.resize(640, 480);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    QCOMPARE(provincialCapitals().size(), std::size_t(52));
    // The whole of Spain: the capitals marked, not named.
    map.setPoints({});
    const QImage all = map.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(map.placeNamesShown().isEmpty());
    const QPointF toledo(-4.0273, 39.8628);
    QCOMPARE(all.pixelColor(map.toWidget(toledo).toPoint()), QColor(60, 60, 60));
    // Around Madrid, named.
    map.centreOn(QPointF(-3.7038, 40.4168), 60);
    map.grab();
    for (const char* name : {"Madrid", "Toledo", "Segovia", "Guadalajara"})
        QVERIFY2(map.placeNamesShown().contains(QString::fromUtf8(name)), name);
    QVERIFY(!map.placeNamesShown().contains(QStringLiteral("Las Palmas de Gran Canaria")));
}

void TestDeskMap::scaleBarIsARoundLength_data() {
    QTest::addColumn<double>("pixelsPerDegree");
    QTest::addColumn<QString>("label");
    QTest::newRow("Spain") << 40.0 << "200 km";
    QTest::newRow("the Mediterranean") << 4.0 << "2000 km";
    QTest::newRow("a town") << 2000.0 << "5 km";
    QTest::newRow("a street") << 20000.0 << "500 m";
}

void TestDeskMap::scaleBarIsARoundLength() {
    QFETCH(double, pixelsPerDegree);
    QFETCH(QString, label);
    const ScaleBar bar = scaleBarFor(pixelsPerDegree, 120);
    QCOMPARE(bar.label, label);
    QVERIFY(bar.pixels <= 120 && bar.pixels > 120 / 5.0);
    QCOMPARE(qRound(bar.pixels), qRound(bar.metres / (111320.0 / pixelsPerDegree)));
}

// Supplies a main that creates the application object the widgets need before the slots run.
QTEST_MAIN(TestDeskMap)
#include "tst_desk_map.moc"
