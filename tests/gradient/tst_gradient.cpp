/*
 * Checks angle handling, colour blending, line geometry and system colour lookup by computation
 * alone, with nothing painted. The geometry tests set up a local CGradient, call lines(width,
 * height) and inspect the end points and colours of the ordered result. The blending test calls
 * the static BlendColors directly. No state passes from one test to the next, so their order does
 * not matter. Coordinates are pixels with y growing downwards, so an upward sweep has falling y
 * values.
 */
#include "gradient/cgradient.h"

#include <QTest>

using namespace morvex;

// Qt Test pairs slots by name: it runs the _data slot first, then the test of the same name once
// for each row. Renaming one of a pair without the other leaves QFETCH without its columns.
class TstGradient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void angleIsHeldInOneTurn_data();
    void angleIsHeldInOneTurn();
    void blendColors_data();
    void blendColors();
    void angle0SweepsVerticalLinesLeftToRight();
    void angle90SweepsHorizontalLinesUpward();
    void colour1StandsAtTheNamedEdge_data();
    void colour1StandsAtTheNamedEdge();
    void aOnePixelAreaDrawsNothing();
    void linesTileTheAreaAtTheEditorsAngle();
    void systemColourReferencesAreResolved();
};

// The expected range includes 0 and excludes 360: -100 + 360 gives 260, while 720 and -360 both
// come back as 0.
void TstGradient::angleIsHeldInOneTurn_data() {
    QTest::addColumn<float>("set");
    QTest::addColumn<float>("read");
    QTest::newRow("-100") << -100.0f << 260.0f;
    QTest::newRow("720") << 720.0f << 0.0f;
    QTest::newRow("-360") << -360.0f << 0.0f;
    QTest::newRow("-0.5") << -0.5f << 359.5f;
    QTest::newRow("45") << 45.0f << 45.0f;
}

void TstGradient::angleIsHeldInOneTurn() {
    QFETCH(float, set);
    QFETCH(float, read);
    CGradient g;
    // Pins the angle of a new object before the setter replaces it.
    QCOMPARE(g.Angle(), 315.0f);
    g.setAngle(set);
    QCOMPARE(g.Angle(), read);
}

void TstGradient::blendColors_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<quint32>>("expected");
    const quint32 black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    // Each step adds a quarter of 255, not a third: 63.75 and 127.5 are expected as 64 and 128.
    // The last entry is the end colour itself, not the 191 a third quarter would give.
    QTest::newRow("4 steps") << 4 << QList<quint32>{black, RGB(64, 64, 64), RGB(128, 128, 128), white};
    // Step counts below 2 still have to give both end colours.
    QTest::newRow("0 steps") << 0 << QList<quint32>{black, white};
    QTest::newRow("1 step") << 1 << QList<quint32>{black, white};
}

void TstGradient::blendColors() {
    QFETCH(int, steps);
    QFETCH(QList<quint32>, expected);
    std::vector<Colour32> table;
    QCOMPARE(CGradient::BlendColors(RGB(0, 0, 0), RGB(255, 255, 255), steps, table), int(expected.size()));
    QCOMPARE(QList<quint32>(table.begin(), table.end()), expected);
}

// Angle 0 over 100 x 50: 102 vertical lines at x = 0 to 101, Color1 on the first; the last
// two lie beyond the box and only the very last carries Color2.
void TstGradient::angle0SweepsVerticalLinesLeftToRight() {
    CGradient g;
    g.setAngle(0);
    g.setColor1(RGB(10, 20, 30));
    g.setColor2(RGB(250, 240, 230));
    const std::vector<GradientLine> lines = g.lines(100, 50);
    QCOMPARE(lines.size(), std::size_t(102));
    for (std::size_t j = 0; j < lines.size(); ++j) {
        QCOMPARE(lines[j].from.x, int(j));
        QCOMPARE(lines[j].to.x, int(j));
        // Taking the smaller and larger y leaves the line's direction open; the strict comparisons
        // demand that it runs past the box on both sides.
        QVERIFY(std::min(lines[j].from.y, lines[j].to.y) < 0);
        QVERIFY(std::max(lines[j].from.y, lines[j].to.y) > 50);
    }
    QCOMPARE(lines.front().colour, RGB(10, 20, 30));
    QCOMPARE(lines.back().colour, RGB(250, 240, 230));
    QVERIFY(lines[100].colour != RGB(250, 240, 230));
}

// Angle 90: horizontal lines from y = 50, just below the box, up to y = -1; Color1 at the bottom.
void TstGradient::angle90SweepsHorizontalLinesUpward() {
    CGradient g;
    g.setAngle(90);
    g.setColor1(RGB(255, 0, 0));
    g.setColor2(RGB(0, 0, 255));
    const std::vector<GradientLine> lines = g.lines(100, 50);
    QCOMPARE(lines.size(), std::size_t(52));
    for (std::size_t j = 0; j < lines.size(); ++j) {
        // With 52 lines, j ends at 51 and y at 50 - 51 = -1.
        QCOMPARE(lines[j].from.y, 50 - int(j));
        QCOMPARE(lines[j].to.y, 50 - int(j));
        QVERIFY(std::min(lines[j].from.x, lines[j].to.x) < 0);
        QVERIFY(std::max(lines[j].from.x, lines[j].to.x) > 100);
    }
    QCOMPARE(lines.front().colour, RGB(255, 0, 0));
    QCOMPARE(lines.back().colour, RGB(0, 0, 255));
}

void TstGradient::colour1StandsAtTheNamedEdge_data() {
    QTest::addColumn<float>("angle");
    QTest::addColumn<QString>("edge");
    QTest::newRow("0 left") << 0.0f << "left";
    QTest::newRow("90 bottom") << 90.0f << "bottom";
    QTest::newRow("180 right") << 180.0f << "right";
    QTest::newRow("270 top") << 270.0f << "top";
}

void TstGradient::colour1StandsAtTheNamedEdge() {
    QFETCH(float, angle);
    QFETCH(QString, edge);
    CGradient g;
    g.setAngle(angle);
    const std::vector<GradientLine> lines = g.lines(100, 50);
    // Guards the access to lines[1] below, which shows the direction of the sweep.
    QVERIFY(lines.size() > 2);
    const GradientLine& first = lines.front();
    const GradientLine& second = lines[1];
    if (edge == QLatin1String("left")) QVERIFY(first.from.x == 0 && second.from.x == 1);
    if (edge == QLatin1String("right")) QVERIFY(first.from.x >= 99 && second.from.x == first.from.x - 1);
    if (edge == QLatin1String("bottom")) QVERIFY(first.from.y == 50 && second.from.y == 49);
    if (edge == QLatin1String("top")) QVERIFY(first.from.y <= 0 && second.from.y == first.from.y + 1);
    QCOMPARE(first.colour, g.Color1());
}

void TstGradient::aOnePixelAreaDrawsNothing() {
    CGradient g;
    // One dimension of a single pixel is enough to give no lines, however large the other is.
    QVERIFY(g.lines(1, 50).empty());
    QVERIFY(g.lines(100, 1).empty());
    QVERIFY(g.lines(0, 0).empty());
}

// The editor's background: angle -100 over its 1199 x 655 pixels. Consecutive lines are one
// pixel apart and every line crosses the whole area, so the lines cover it; Color1 is at the
// top edge and the colours fade steadily towards Color2.
void TstGradient::linesTileTheAreaAtTheEditorsAngle() {
    CGradient g;
    g.setAngle(-100);
    g.setColor1(RGB(61, 149, 255));
    g.setColor2(RGB(255, 255, 255));
    const std::vector<GradientLine> lines = g.lines(1199, 655);
    // The tilt needs more lines than the height: 1199 * tan(10 deg) is about 211, so covering the
    // area takes roughly 655 + 211 = 866.
    QVERIFY(lines.size() > 655);
    QCOMPARE(lines.front().colour, RGB(61, 149, 255));
    QCOMPARE(std::max(lines.front().from.y, lines.front().to.y), 0); // its lower end on the top edge
    for (std::size_t j = 1; j < lines.size(); ++j) {
        QCOMPARE(lines[j].from.y - lines[j - 1].from.y, 1);
        QCOMPARE(lines[j].from.x, lines[j - 1].from.x);
        // With red in the low byte, as in a Windows COLORREF, this follows red from 61 up to 255;
        // blue is 255 at both ends and would show no fade.
        QVERIFY((lines[j].colour & 0xFF) >= (lines[j - 1].colour & 0xFF));
    }
    // Tilted by 10 degrees: over the line's horizontal run it climbs tan(10 deg) of it.
    const GradientLine& l = lines.front();
    // The end points are integers, so without the casts a slope near 0.176 would be cut to 0.
    const double slope = double(l.to.y - l.from.y) / double(l.to.x - l.from.x);
    QVERIFY(std::abs(std::abs(slope) - std::tan(10.0 * 3.14159265358979 / 180.0)) < 0.01);
}

void TstGradient::systemColourReferencesAreResolved() {
    CGradient g;
    // Index 5 alone answers RGB(1, 2, 3), so a lookup with a wrong index would show up as RGB(9,
    // 9, 9).
    g.systemColour = [](int index) { return index == 5 ? RGB(1, 2, 3) : RGB(9, 9, 9); };
    g.setColor1(0x80000005u);
    QCOMPARE(g.Color1(), RGB(1, 2, 3));
    // Index 25 or more, or the top bit clear: a plain value.
    g.setColor2(0x80000019u);
    // 0x19 is 25, and the value must come back with its top bit still set.
    QCOMPARE(g.Color2(), 0x80000019u);
    g.setColor2(5u);
    QCOMPARE(g.Color2(), 5u);
}

QTEST_APPLESS_MAIN(TstGradient)
#include "tst_gradient.moc"
