// The gradient over a picture box: what the box paints and what it keeps are the pixels of the
// gradient's lines over the box's colour, however and whenever the box makes them.

#include "gradient/gradient_draw.h"
#include "platform/picture_box.h"

#include <QPainter>
#include <QTest>

using namespace morvex;

namespace {

CGradient editorsGradient(float angle) {
    CGradient g;
    g.setAngle(angle);
    g.setColor1(RGB(61, 149, 255));
    g.setColor2(RGB(255, 255, 255));
    return g;
}

// The lines drawn whole over the box's colour.
QImage expectedPicture(const CGradient& g, QSize size, QColor background) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    plotGradientLines(image, g.lines(size.width(), size.height()));
    return image;
}

// What the box paints, as the window would show it.
QImage painted(PictureBox& box) {
    QImage shown(box.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    box.render(&shown);
    return shown;
}

} // namespace

class TestGradientDraw : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paintedAndKeptAsDrawnWhole_data() {
        QTest::addColumn<float>("angle");
        QTest::addColumn<QSize>("size");
        QTest::newRow("the editor's") << -100.0f << QSize(1199, 655);
        for (const float angle : {0.0f, 45.0f, 135.0f, 200.0f, 271.5f})
            QTest::newRow(qPrintable(QStringLiteral("%1 degrees").arg(angle))) << angle << QSize(301, 173);
        QTest::newRow("fewer rows than a band") << 10.0f << QSize(300, 3);
    }
    void paintedAndKeptAsDrawnWhole() {
        QFETCH(float, angle);
        QFETCH(QSize, size);
        const CGradient g = editorsGradient(angle);
        PictureBox box(nullptr, QColor(182, 215, 255));
        box.resize(size);
        QVERIFY(drawGradient(g, box));
        const QImage expected = expectedPicture(g, size, box.background());
        QCOMPARE(painted(box), expected);
        QCOMPARE(box.image(), expected);
        QCOMPARE(painted(box), expected); // and once its pixels are kept
    }

    // Drawing into the box after the gradient draws over it; a larger box shows its colour
    // beyond the picture; clearing leaves the colour alone.
    void drawingOverTheGradient() {
        const CGradient g = editorsGradient(-100);
        PictureBox box(nullptr, QColor(182, 215, 255));
        box.resize(200, 100);
        QVERIFY(drawGradient(g, box));
        QImage expected = expectedPicture(g, box.size(), box.background());
        QPainter(&box.canvas()).fillRect(10, 10, 20, 20, Qt::red);
        QPainter(&expected).fillRect(10, 10, 20, 20, Qt::red);
        QCOMPARE(painted(box), expected);

        PictureBox grown(nullptr, QColor(182, 215, 255));
        grown.resize(200, 100);
        QVERIFY(drawGradient(g, grown));
        grown.resize(260, 120);
        QImage shown = painted(grown);
        QCOMPARE(shown.copy(0, 0, 200, 100), expectedPicture(g, QSize(200, 100), grown.background()));
        QCOMPARE(shown.pixelColor(230, 110), grown.background());
        QCOMPARE(shown.pixelColor(100, 110), grown.background());
        // A new gradient for the new size covers the old one.
        QVERIFY(drawGradient(g, grown));
        QCOMPARE(painted(grown), expectedPicture(g, grown.size(), grown.background()));
        // A smaller box: its gradient is drawn over what it keeps.
        grown.resize(100, 50);
        QVERIFY(drawGradient(g, grown));
        QCOMPARE(grown.image(), expectedPicture(g, QSize(100, 50), grown.background()));

        grown.clear();
        QImage cleared(grown.size(), QImage::Format_RGB32);
        cleared.fill(grown.background());
        QCOMPARE(painted(grown), cleared);
    }
};

QTEST_MAIN(TestGradientDraw)
#include "tst_gradient_draw.moc"
