// The markers alone, on a form of their own: placed, blinking together, parked.

#include "editor/core/channel_row_table.h"
#include "editor/editor_controls.h"
#include "editor/editor_markers.h"
#include "editor/incident_editor_form.h"
#include "platform/twips.h"

#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace morvex;

namespace {

struct Form {
    Form() : form(host, Lang::Spanish, QString()), markers(form) {}
    QWidget* marker(const char* name) const { return form.control(QString::fromLatin1(name)); }
    QPoint at(const char* name) const { return marker(name)->mapTo(&host, QPoint()); }
    QWidget host;
    EditorForm form;
    EditorMarkers markers;
};

QPoint twips(int left, int top) {
    return QPoint(twipsToPixels(left), twipsToPixels(top));
}

} // namespace

class TstEditorMarkers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placedThenParkedByTheTimer();
    void theFourBlinkInStepWithImaRojo();
    void leadColourBeforeAPlace_data();
    void leadColourBeforeAPlace();
};

// A placed marker stands where it was put in the host's coordinates and blinks; the parking
// timer's one tick puts all four back out of sight and stops itself.
void TstEditorMarkers::placedThenParkedByTheTimer() {
    Form f;
    QTimer* blinking = f.form.timer(QStringLiteral("Tim_destello_cuadrado"));
    QTimer* parking = f.form.timer(QStringLiteral("Tim_des_canales_desconecta"));
    blinking->stop();
    f.markers.place(QStringLiteral("Option_ber"), 6075, 1155);
    QCOMPARE(f.at("Option_ber"), twips(6075, 1155));
    QVERIFY(blinking->isActive());

    parking->setInterval(1);
    f.markers.parkLater();
    QTRY_VERIFY(!parking->isActive());
    for (const MarkerPlace& parked : kParkedMarkers)
        QCOMPARE(f.at(parked.marker), twips(parked.left, parked.top));
    QVERIFY(twipsToPixels(kParkedMarkers[0].left) > twipsToPixels(17985)); // beyond the visible area

    f.markers.stopBlinking();
    QVERIFY(!blinking->isActive());
    QVERIFY(f.marker("ImaRojo")->isHidden());
    f.markers.move(QStringLiteral("noSuchMarker"), 1, 1); // nothing to move, nothing breaks
}

// Each tick sets the four to the opposite of ImaRojo's visibility: one out of step comes back
// in line at the next tick.
void TstEditorMarkers::theFourBlinkInStepWithImaRojo() {
    Form f;
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    f.marker("Option_dB")->hide();
    f.markers.blink(); // ImaRojo was shown
    for (const char* name : EditorMarkers::kNames)
        QVERIFY2(f.marker(name)->isHidden(), name);
    f.markers.blink();
    for (const char* name : EditorMarkers::kNames)
        QVERIFY2(!f.marker(name)->isHidden(), name);
}

void TstEditorMarkers::leadColourBeforeAPlace_data() {
    QTest::addColumn<QString>("phones");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("no third phone label: the colour stays") << QString() << EditorMarkers::kGreen;
    QTest::newRow("a third phone label: red again") << QStringLiteral("Fax:") << EditorMarkers::kRed;
}

void TstEditorMarkers::leadColourBeforeAPlace() {
    QFETCH(QString, phones);
    QFETCH(QColor, colour);
    Form f;
    f.form.control<QLineEdit>(QStringLiteral("txtelefonos"))->setText(phones);
    f.markers.setLeadColour(EditorMarkers::kGreen);
    f.markers.place(QStringLiteral("ImaRojo"), 100, 100);
    QCOMPARE(f.form.control<MarkerButton>(QStringLiteral("ImaRojo"))->colour(), colour);
}

QTEST_MAIN(TstEditorMarkers)
#include "tst_editor_markers.moc"
