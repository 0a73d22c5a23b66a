// The channel rows after a save (the row checks, their warnings and markers, the park timer)
// and the clear button.

#include "editor/editor_controls.h"
#include "editor/incident_editor.h"
#include "modes_fixture.h"
#include "platform/twips.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "test_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTimerEvent>
#include <QtTest>

#include <memory>

using namespace morvex;

namespace {

// rowCheck compares this text in full, so the accents, the \r\n breaks and the blank at the very
// end all count. Adjacent literals join into one string, so the places where the lines are split
// add nothing to it.
const char* const kFourFieldsEs =
    "En el instante que se introduce algún dato en la caja de texto canal, los campos de esa misma línea "
    "nombrados como: dBuV, CBER, análisis subjetivo de la calidad de la señal y el check de "
    "analógico/digital "
    "pasan a ser obligatorios.\r\n\r\n"
    "Para poder continuar hay que rellenar los campos mencionados y poner en check en posición de analógico "
    "o "
    "digital, el programa ira señalándolos automáticamente activando los avisos destellantes de color rojo."
    "\r\n\r\nNOTA IMPORTANTE:\r\n"
    "El check de analógico/digital pueda parecer que este activado a modo de digital y no lo este, lo que lo "
    "diferencia es su color. En color gris activado significa que no hay nada seleccionado, en negro "
    "activado "
    "significa que pertenece a un canal digital y el check sin nada significa que pertenece a un canal "
    "analógico. ";
const char* const kFourFieldsCa =
    "En l'instant que s'introdueix alguna dada en la caixa de text canal, els camps d'aquesta mateixa línia "
    "anomenats com: dBuV, CBER, anàlisi subjectiva de la qualitat del senyal i el check d'analògic/digital "
    "passen a ser obligatoris.\r\n\r\n"
    "Per poder continuar cal reomplir els camps esmentats i posar en check en posició d'analògic o digital, "
    "el "
    "programa ira assenyalant-los automàticament activant els avisos destellants de color vermell."
    "\r\n\r\nNOTA IMPORTANT:\r\n"
    "El check d'analògic /digital pugui semblar que aquest activat a manera de digital i no l'aquest, la "
    "qual "
    "cosa ho diferencia és el seu color. En color gris activat significa que no hi ha res seleccionat, en "
    "negre "
    "activat significa que pertany a un canal digital i el check sense res significa que pertany a un canal "
    "analògic. ";
const char* const kFourFieldsTitleEs =
    "Revisa los cuatro campos obligatorios y el check de analógico/digital";
const char* const kFourFieldsTitleCa = "Revisa els quatre camps obligatoris i el check d'analògic/digital";
// Unlike the four-field text, this one has no line breaks. The row check uses it when a row holds
// data but its channel box is empty.
const char* const kNoChannelEs =
    "No pueden haber datos en las cajas de texto dBuV, CBER o análisis subjetivo de la calidad de la señal "
    "sin "
    "colocar el número de canal. Introduce en número de canal para poder continuar.";
const char* const kNoChannelCa =
    "No poden haver-hi dades en les caixes de text dBuV, CBER o anàlisi subjectiva de la qualitat del senyal "
    "sense col·locar el nombre de canal. Introdueix en nombre de canal per poder continuar.";
const char* const kNoChannelTitleEs = "No hay número de canal introducido en su caja de texto";
const char* const kNoChannelTitleCa = "No hi ha nombre de canal introduït en la seva caixa de text";

// Marker places in twips: the four markers in the order ImaRojo, Option_dB, Option_ber,
// Option_analisis.
const char* const kMarkers[] = {"ImaRojo", "Option_dB", "Option_ber", "Option_analisis"};
using Places = QList<QPoint>;
// The resting places, side by side at one height and 240 twips apart. A marker that a warning
// doesn't use is expected to be here.
const Places kParked = {{20880, 6600}, {21120, 6600}, {21360, 6600}, {21600, 6600}};
// Heights of the first marker in a four-field warning, indexed by row - 1. The steps are uneven
// (row 6 to 7 is 415, row 8 to 9 is 525), so a formula can't replace the table.
const int kCheckTops[] = {740, 1220, 1700, 2180, 2660, 3140, 3555, 4035, 4560, 5040};
// Heights of the other three markers, and of the first one in a no-channel warning. They differ
// from kCheckTops: row 7 has 3380 here and 3555 there.
const int kTops[] = {510, 1000, 1480, 1960, 2450, 2920, 3380, 3860, 4340, 4820};

// Rows count from 1 to 10. Row 2 gives {4560, 1220} for the first marker and height 1000 for the
// other three, at x 6075, 6795 and 8955.
Places fourFieldsPlaces(int row) {
    const int top = kTops[row - 1];
    return {{4560, kCheckTops[row - 1]}, {6075, top}, {6795, top}, {8955, top}};
}
// Only the first marker leaves its parked place, the other three stay. Row 6 puts it at {5355,
// 2920}.
Places noChannelPlaces(int row) {
    Places p = kParked;
    p[0] = {5355, kTops[row - 1]};
    return p;
}

// 0 is analogue, 1 is digital and any other number is grey, for which the tests use 2. Qt numbers
// the states differently (PartiallyChecked is 1, Checked is 2), so a plain cast would swap digital
// and grey.
Qt::CheckState stateOf(int digit) {
    return digit == 0 ? Qt::Unchecked : digit == 1 ? Qt::Checked : Qt::PartiallyChecked;
}

// A tick of a running timer, without waiting for it.
void tick(QTimer* timer) {
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller goes
    // on with the next line.
    QVERIFY(timer->isActive());
    // QTimer acts only on an event that carries its own id. sendEvent delivers it at once, so when
    // tick returns the timer's handler has run to its end, warnings included.
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// One editor as on a second start, the data file in its program folder.
struct Fixture {
    explicit Fixture(Lang lang) {
        // The start counter has to be in the settings before the editor is built and loaded.
        ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                           QStringLiteral("NumTimes"), QStringLiteral("3"));
        editor = std::make_unique<IncidentEditor>(lang, ts.services());
        editor->load();
    }
    // A wrong name gives a message and then null. The callers use the pointer unchecked, so that
    // message is the clue when a test crashes after a control was renamed.
    template <class T = QWidget> T* get(const QString& name) const {
        T* w = editor->control<T>(name);
        if (!w) qWarning() << "no control" << name;
        return w;
    }
    QLineEdit* text(const char* name) const { return get<QLineEdit>(QString::fromLatin1(name)); }
    QTimer* timer(const char* name) const { return editor->timer(QString::fromLatin1(name)); }

    // The row counts from 1. values may be shorter than seven entries: QStringList::value gives an
    // empty string past the end, so {"5A"} fills the channel and empties the other boxes.
    void fillRow(int row, const QStringList& values /* channel .. observation */, int analogDigital) {
        const ChannelRowControls& c = kChannelRows[std::size_t(row - 1)];
        // Same order as the first five entries of values. Quality and observation follow by hand,
        // because quality is a combo box.
        const char* boxes[] = {c.channel, c.level, c.cber, c.mer, c.cn};
        for (int i = 0; i < 5; ++i)
            text(boxes[i])->setText(values.value(i));
        // Sets the typed text of an editable combo box, so the value need not be one of its
        // entries.
        get<QComboBox>(QString::fromLatin1(c.quality))->setEditText(values.value(5));
        text(c.observation)->setText(values.value(6));
        get<QCheckBox>(QString::fromLatin1(c.analogDigital))->setCheckState(stateOf(analogDigital));
    }
    QCheckBox* analogDigital(int row) const {
        return get<QCheckBox>(QString::fromLatin1(kChannelRows[std::size_t(row - 1)].analogDigital));
    }

    // As a successful save leaves the editor: viewing, the marker hidden, the blinking stopped,
    // the row pass about to tick.
    void saved() {
        editor->leaveEditing();
        get(QStringLiteral("ImaRojo"))->hide();
        timer("Tim_destello_cuadrado")->stop();
        timer("Tim_des_canales")->start();
    }

    // Gives the top left corner of each marker in the order of kMarkers, so the list compares
    // directly with the expected places.
    Places markerPlaces() const {
        Places places;
        for (const char* name : kMarkers) {
            // mapTo turns the marker's own corner into editor coordinates, whatever widget lies
            // between the two. The editor must be an ancestor of the marker.
            const QPoint at = get(QString::fromLatin1(name))->mapTo(editor.get(), QPoint());
            places.append({pixelsToTwips(at.x()), pixelsToTwips(at.y())});
        }
        return places;
    }

    // Declared before the editor on purpose: members are destroyed in reverse order, so the editor
    // goes first, while the services it was given still exist.
    test::TestServices ts;
    std::unique_ptr<IncidentEditor> editor;
};

// Twips of a place after the round trip through pixels.
Places inPixels(const Places& places) {
    // Expected places need the same rounding as the measured ones. At 15 twips a pixel, for
    // example, 740 falls between pixel 49 (735) and pixel 50 (750) and can't come back unchanged.
    Places out;
    for (const QPoint& p : places)
        out.append({pixelsToTwips(twipsToPixels(p.x())), pixelsToTwips(twipsToPixels(p.y()))});
    return out;
}

} // namespace

// Each test builds its own editor, so no row data or timer state passes from one to the next.
// Timers are ticked by hand or their handlers called directly, so nothing depends on elapsed time.
// A slot ending in _data supplies the table for the test of the same name.
class TstEditorRows : public QObject {
    Q_OBJECT
private slots:
    void rowCheck_data();
    void rowCheck();
    void saveChecksTheRowsOneTickLater();
    void twoIncompleteRowsWarnInOrderAndParkAfterTheLast();
    void passIsNotStartedAgainWhileAWarningIsOpen();
    void hiddenRowButtonsCheckTheirRow();
    void markerColourIsResetBeforeEachPlacement();
    void clearLeavesTheEditorNotStarted_data();
    void clearLeavesTheEditorNotStarted();
    void closingAfterClearStoresTheEmptiedForm();
};

// The rule behind the table: with a channel, the row also needs dBuV, CBER, quality and an A/D
// choice, or it warns "four". Without a channel, any of those four warns "none" and leaves the A/D
// box grey. MER, C/N and observation never cause a warning. The values after << must follow the
// order of the columns.
void TstEditorRows::rowCheck_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("values"); // channel, dBuV, CBER, MER, C/N, quality, observation
    QTest::addColumn<int>("analogDigital");
    QTest::addColumn<QString>("warning"); // "", "four" or "none"
    QTest::addColumn<int>("analogDigitalAfter");
    const Lang es = Lang::Spanish;
    const Lang ca = Lang::Catalan;
    using L = QStringList;
    const QString q = QStringLiteral("Pixela");

    QTest::newRow("complete digital, MER C/N observation empty")
        << es << 1 << L{"45", "60.5", "1E-5", "", "", q, ""} << 1 << "" << 1;
    // Neither 12S nor 2x10 is a plain number, yet the row passes: the boxes have to be filled, not
    // numeric. An unticked A/D box (0) counts as a choice.
    QTest::newRow("complete analogue, band III")
        << es << 10 << L{"12S", "55", "2x10", "", "", q, ""} << 0 << "" << 0;
    QTest::newRow("complete with everything")
        << ca << 4 << L{"33", "1", "2", "3", "4", q, "obs"} << 1 << "" << 1;
    QTest::newRow("empty row") << es << 6 << L{} << 2 << "" << 2;
    // The grey box alone is enough to warn, even with the optional fields filled.
    QTest::newRow("grey A/D, the rest filled")
        << es << 3 << L{"45", "60", "1E-4", "30", "28", q, "x"} << 2 << "four" << 2;
    QTest::newRow("grey A/D, Catalan") << ca << 3 << L{"45", "60", "1E-4", "", "", q, ""} << 2 << "four" << 2;
    QTest::newRow("channel only") << es << 7 << L{"5A"} << 2 << "four" << 2;
    // A choice already made survives the "four" warning, here 1 before and after. The "none"
    // warning takes it back.
    QTest::newRow("no quality, A/D kept")
        << es << 8 << L{"21", "60", "1E-4", "", "", "", ""} << 1 << "four" << 1;
    QTest::newRow("no CBER") << es << 9 << L{"21", "60", "", "", "", q, ""} << 0 << "four" << 0;
    QTest::newRow("no channel, MER only") << es << 2 << L{"", "", "", "30", "", "", ""} << 2 << "" << 2;
    QTest::newRow("no channel, C/N and observation")
        << es << 9 << L{"", "", "", "", "25", "", "ruido"} << 2 << "" << 2;
    QTest::newRow("no channel, dBuV: box grey, dBuV kept")
        << es << 6 << L{"", "55", "", "", "", "", ""} << 2 << "none" << 2;
    QTest::newRow("no channel, dBuV, Catalan, digital taken back")
        << ca << 6 << L{"", "55", "", "", "", "", ""} << 1 << "none" << 2;
    // The A/D choice counts as data by itself: ticked (1) and empty (0) both warn in a row with no
    // text, and both end grey (2).
    QTest::newRow("no channel, ticked only") << es << 5 << L{} << 1 << "none" << 2;
    QTest::newRow("no channel, empty only") << es << 8 << L{} << 0 << "none" << 2;
    QTest::newRow("no channel, quality only") << es << 1 << L{"", "", "", "", "", q, ""} << 2 << "none" << 2;
    QTest::newRow("no channel, CBER only")
        << ca << 10 << L{"", "", "1E-3", "", "", "", ""} << 2 << "none" << 2;
}

void TstEditorRows::rowCheck() {
    QFETCH(Lang, lang);
    QFETCH(int, row);
    QFETCH(QStringList, values);
    QFETCH(int, analogDigital);
    QFETCH(QString, warning);
    QFETCH(int, analogDigitalAfter);
    Fixture f(lang);
    f.fillRow(row, values, analogDigital);
    const QString caption = f.analogDigital(row)->text();
    f.saved();
    bool editLookDuringTheBox = false;
    f.ts.dialogs.onShow = [&](const MessageBoxRequest&) {
        editLookDuringTheBox = f.get(QStringLiteral("Frame_multiple"))->isEnabled();
    };
    if (!warning.isEmpty()) f.ts.dialogs.script = {MsgAnswer::Ok};

    tick(f.timer("Tim_des_canales"));

    const bool es = lang == Lang::Spanish;
    if (warning.isEmpty()) {
        QCOMPARE(f.ts.dialogs.shown.size(), 0);
        QCOMPARE(f.editor->modoEdicion(), 0);
        QCOMPARE(f.get<QPushButton>(QStringLiteral("ComModificar"))->text(), QStringLiteral("Modificar"));
        QCOMPARE(f.markerPlaces(), inPixels(kParked));
        QVERIFY(!f.timer("Tim_destello_cuadrado")->isActive());
    } else {
        QCOMPARE(f.ts.dialogs.shown.size(), 1);
        const MessageBoxRequest& shown = f.ts.dialogs.shown.first();
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
        QCOMPARE(shown.buttons, MsgButtons::Ok);
        if (warning == QLatin1String("four")) {
            QCOMPARE(shown.text, QString::fromUtf8(es ? kFourFieldsEs : kFourFieldsCa));
            QCOMPARE(shown.title, QString::fromUtf8(es ? kFourFieldsTitleEs : kFourFieldsTitleCa));
            QCOMPARE(f.markerPlaces(), inPixels(fourFieldsPlaces(row)));
        } else {
            QCOMPARE(shown.text, QString::fromUtf8(es ? kNoChannelEs : kNoChannelCa));
            QCOMPARE(shown.title, QString::fromUtf8(es ? kNoChannelTitleEs : kNoChannelTitleCa));
            QCOMPARE(f.markerPlaces(), inPixels(noChannelPlaces(row)));
        }
        QVERIFY(editLookDuringTheBox);
        // Back to editing, the markers flashing.
        QCOMPARE(f.editor->modoEdicion(), 1);
        QCOMPARE(f.get<QPushButton>(QStringLiteral("ComModificar"))->text(), QStringLiteral("Guardar"));
        QVERIFY(f.analogDigital(row)->isEnabled());
        QVERIFY(f.timer("Tim_destello_cuadrado")->isActive());
    }
    QCOMPARE(f.analogDigital(row)->checkState(), stateOf(analogDigitalAfter));
    // A box greyed by the check keeps the letter of its last choice.
    QCOMPARE(f.analogDigital(row)->text(), caption);
    // The data of the row stays as typed.
    const ChannelRowControls& c = kChannelRows[std::size_t(row - 1)];
    QCOMPARE(f.text(c.level)->text(), values.value(1));
    QCOMPARE(f.get<QComboBox>(QString::fromLatin1(c.quality))->currentText(), values.value(5));
    // The pass runs once; the markers are parked 5 s after it.
    QVERIFY(!f.timer("Tim_des_canales")->isActive());
    QVERIFY(f.timer("Tim_des_canales_desconecta")->isActive());
    QCOMPARE(f.timer("Tim_des_canales_desconecta")->interval(), 5000);
}

// Through the main button, as the user saves: the rows are looked at only on the pass timer's
// tick, after the click has returned.
void TstEditorRows::saveChecksTheRowsOneTickLater() {
    for (const bool rowComplete : {true, false}) {
        test::ModesFixture f(Lang::Spanish, false);
        test::startFilled(f); // row 1 has its channel
        if (rowComplete) {
            f.get<QLineEdit>("txtFields(5)")->setText(QStringLiteral("62.5"));
            f.get<QLineEdit>("txtFields(20)")->setText(QStringLiteral("1E-5"));
            f.get<QComboBox>("Combo6")->setCurrentIndex(0);
            f.get<QCheckBox>("Check(0)")->setCheckState(Qt::Checked);
        }
        QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
        QCOMPARE(f.editor->modoEdicion(), 0);
        QCOMPARE(f.ts.dialogs.shown.size(), 0);

        if (!rowComplete) f.ts.dialogs.script = {MsgAnswer::Ok};
        tick(f.editor->timer(QStringLiteral("Tim_des_canales")));

        if (rowComplete) {
            QCOMPARE(f.ts.dialogs.shown.size(), 0);
            QCOMPARE(f.editor->modoEdicion(), 0);
            QCOMPARE(f.button("ComModificar")->text(), QStringLiteral("Modificar"));
            QVERIFY(!f.editor->timer(QStringLiteral("Tim_destello_cuadrado"))->isActive());
            QVERIFY(f.get("ImaRojo")->isHidden());
        } else {
            QCOMPARE(f.ts.dialogs.shown.size(), 1);
            QCOMPARE(f.ts.dialogs.shown.first().title, QString::fromUtf8(kFourFieldsTitleEs));
            QCOMPARE(f.editor->modoEdicion(), 1);
            QCOMPARE(f.button("ComModificar")->text(), QStringLiteral("Guardar"));
            QVERIFY(f.get("Frame_multiple")->isEnabled());
            QVERIFY(f.editor->timer(QStringLiteral("Tim_destello_cuadrado"))->isActive());
        }
        QVERIFY(!f.editor->timer(QStringLiteral("Tim_des_canales"))->isActive());
    }
}

void TstEditorRows::twoIncompleteRowsWarnInOrderAndParkAfterTheLast() {
    Fixture f(Lang::Spanish);
    f.fillRow(1, {"45", "60", "1E-4", "", "", "Pixela", ""}, 1);
    f.fillRow(2, {"46", "60", "", "", "", "Pixela", ""}, 1);
    f.fillRow(5, {"49", "", "", "", "", "", ""}, 2);
    f.saved();
    QList<Places> placesAtEachBox;
    QList<bool> parkingAtEachBox;
    f.ts.dialogs.onShow = [&](const MessageBoxRequest&) {
        placesAtEachBox.append(f.markerPlaces());
        parkingAtEachBox.append(f.timer("Tim_des_canales_desconecta")->isActive());
    };
    f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok};

    tick(f.timer("Tim_des_canales"));

    QCOMPARE(f.ts.dialogs.shown.size(), 2);
    // The second box came after the markers of row 2 were placed.
    QCOMPARE(placesAtEachBox.value(1), inPixels(fourFieldsPlaces(2)));
    QCOMPARE(f.markerPlaces(), inPixels(fourFieldsPlaces(5)));
    QCOMPARE(parkingAtEachBox, (QList<bool>{false, false}));

    QTimer* park = f.timer("Tim_des_canales_desconecta");
    tick(park);
    QCOMPARE(f.markerPlaces(), inPixels(kParked));
    QVERIFY(!park->isActive());
    // The blinking goes on with the markers out of sight.
    QVERIFY(f.timer("Tim_destello_cuadrado")->isActive());
}

void TstEditorRows::passIsNotStartedAgainWhileAWarningIsOpen() {
    Fixture f(Lang::Catalan);
    f.fillRow(2, {"46"}, 2);
    f.fillRow(5, {"", "55"}, 2);
    f.saved();
    QTimer* pass = f.timer("Tim_des_canales");
    bool passTimerRunningBehindABox = false;
    f.ts.dialogs.onShow = [&](const MessageBoxRequest&) {
        passTimerRunningBehindABox = passTimerRunningBehindABox || pass->isActive();
        // The timers tick while the box is open.
        f.editor->Tim_des_canales_Timer();
    };
    f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok};

    tick(pass);
    QCOMPARE(f.ts.dialogs.shown.size(), 2);
    QCOMPARE(f.ts.dialogs.shown.at(0).title, QString::fromUtf8(kFourFieldsTitleCa));
    QCOMPARE(f.ts.dialogs.shown.at(1).title, QString::fromUtf8(kNoChannelTitleCa));
    QVERIFY(!passTimerRunningBehindABox);

    // The next save runs the pass again: row 2 still has no A/D choice, row 5 still a level
    // without a channel.
    f.ts.dialogs.onShow = nullptr;
    f.saved();
    f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok};
    tick(pass);
    QCOMPARE(f.ts.dialogs.shown.size(), 4);
}

void TstEditorRows::hiddenRowButtonsCheckTheirRow() {
    Fixture f(Lang::Spanish);
    f.fillRow(3, {"43"}, 2);
    f.fillRow(6, {"", "55"}, 1);
    auto* comm6 = f.get<QPushButton>(QStringLiteral("Comm6"));
    QVERIFY(comm6->isHidden());
    QCOMPARE(comm6->text(), QStringLiteral("6"));
    f.ts.dialogs.script = {MsgAnswer::Ok};
    comm6->click();
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(f.ts.dialogs.shown.first().title, QString::fromUtf8(kNoChannelTitleEs));
    QCOMPARE(f.analogDigital(6)->checkState(), Qt::PartiallyChecked);
    QCOMPARE(f.markerPlaces(), inPixels(noChannelPlaces(6)));
}

void TstEditorRows::markerColourIsResetBeforeEachPlacement() {
    for (const bool phoneLabel : {true, false}) {
        Fixture f(Lang::Spanish);
        f.fillRow(1, {"45"}, 2);
        f.text("txtelefonos")->setText(phoneLabel ? QStringLiteral("Fax:") : QString());
        auto* marker = f.get<MarkerButton>(QStringLiteral("ImaRojo"));
        marker->setColour(QColor(0, 255, 0));
        f.ts.dialogs.script = {MsgAnswer::Ok}; // the row's four fields
        f.editor->Revisar_Fila(1);
        QCOMPARE(marker->colour(), phoneLabel ? QColor(255, 0, 0) : QColor(0, 255, 0));
    }
}

void TstEditorRows::clearLeavesTheEditorNotStarted_data() {
    QTest::addColumn<Lang>("lang");
    QTest::newRow("Spanish") << Lang::Spanish;
    QTest::newRow("Catalan") << Lang::Catalan;
}

void TstEditorRows::clearLeavesTheEditorNotStarted() {
    QFETCH(Lang, lang);
    Fixture f(lang);
    // The answer has to be waiting before Com_nuevo_Click is called.
    f.ts.dateAnswers = {QStringLiteral("05/03/2012")};
    f.editor->Com_nuevo_Click();
    QCOMPARE(f.editor->modoEdicion(), 1);
    // Something in every kind of box, the questions answered, the rows chosen.
    for (QLineEdit* edit : f.editor->findChildren<QLineEdit*>())
        edit->setText(QStringLiteral("7"));
    for (QPlainTextEdit* edit : f.editor->findChildren<QPlainTextEdit*>())
        edit->setPlainText(QStringLiteral("line\nline"));
    // Must come after the line edits: an editable combo box contains a QLineEdit, which the
    // recursive search above also filled with 7. Choosing an entry replaces that text.
    for (QComboBox* combo : f.editor->findChildren<QComboBox*>())
        combo->setCurrentIndex(1);
    f.get<QCheckBox>(QStringLiteral("Check_MismaAntena"))->setCheckState(Qt::Checked);
    f.get<QCheckBox>(QStringLiteral("Check_ExisteCobertura"))->setCheckState(Qt::Unchecked);
    // Odd rows become digital and even rows analogue, so both letters can be checked after
    // clearing.
    for (int row = 1; row <= 10; ++row)
        f.analogDigital(row)->setCheckState(row % 2 ? Qt::Checked : Qt::Unchecked);
    // Confirms the starting state, so that the grey state found after clearing is a real change.
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check1"))->checkState(), Qt::Checked);
    // A disabled button ignores mouse clicks, and the clear would then not run at all.
    QVERIFY(f.get(QStringLiteral("Com_borra_tex"))->isEnabled());

    QTest::mouseClick(f.get<QPushButton>(QStringLiteral("Com_borra_tex")), Qt::LeftButton);

    // Searching by type covers every box without a list of names. The object name in the message
    // tells which one failed.
    for (QLineEdit* edit : f.editor->findChildren<QLineEdit*>()) {
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        QVERIFY2(!edit->isEnabled(), qPrintable(edit->objectName()));
    }
    for (QPlainTextEdit* edit : f.editor->findChildren<QPlainTextEdit*>())
        QVERIFY2(edit->toPlainText().isEmpty(), qPrintable(edit->objectName()));
    for (QComboBox* combo : f.editor->findChildren<QComboBox*>()) {
        QVERIFY2(combo->currentText().isEmpty(), qPrintable(combo->objectName()));
        QVERIFY2(!combo->isEnabled(), qPrintable(combo->objectName()));
    }
    for (const char* name : {"Check_MismaAntena", "Check_ExisteCobertura"}) {
        auto* box = f.get<QCheckBox>(QString::fromLatin1(name));
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        QVERIFY(!box->isEnabled());
    }
    // The hidden answers and the rows' letters stay as the last choice left them.
    QCOMPARE(f.get<QLabel>(QStringLiteral("Label_MismaAntena"))->text(), QStringLiteral("SI"));
    QCOMPARE(f.get<QLabel>(QStringLiteral("Label_ExisteCobertura"))->text(), QStringLiteral("NO"));
    // State and letter part ways here: the box is grey, but row 1 still reads D and row 2 still
    // reads A.
    for (int row = 1; row <= 10; ++row) {
        QCOMPARE(f.analogDigital(row)->checkState(), Qt::PartiallyChecked);
        QVERIFY(!f.analogDigital(row)->isEnabled());
        QCOMPARE(f.analogDigital(row)->text(), row % 2 ? QStringLiteral("D") : QStringLiteral("A"));
    }
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check1"))->checkState(), Qt::PartiallyChecked);

    // Not started: no date, Empezar shown, printing and captures back, the tool panel locked.
    QCOMPARE(f.editor->modoEdicion(), 0);
    QVERIFY(f.get<QLabel>(QStringLiteral("Label_fecha"))->text().isEmpty());
    // isVisibleTo asks whether the button would show if the editor did, so the window need not be
    // on the screen.
    QVERIFY(f.get(QStringLiteral("Com_nuevo"))->isVisibleTo(f.editor.get()));
    auto* main = f.get<QPushButton>(QStringLiteral("ComModificar"));
    QVERIFY(!main->isVisibleTo(f.editor.get()));
    QCOMPARE(main->text(), QStringLiteral("Modificar"));
    QVERIFY(!f.get(QStringLiteral("Frame_multiple"))->isEnabled());
    for (const char* name : {"Com_borra_tex", "Com_copy_directo", "Com_paste"})
        QVERIFY2(!f.get(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(f.get(QStringLiteral("Command4"))->isEnabled());
    QVERIFY(f.get(QStringLiteral("Com_imp"))->isEnabled());
    // Nothing was asked.
    QCOMPARE(f.ts.dialogs.shown.size(), 0);
}

void TstEditorRows::closingAfterClearStoresTheEmptiedForm() {
    Fixture f(Lang::Spanish);
    f.ts.dateAnswers = {QStringLiteral("05/03/2012")};
    f.editor->Com_nuevo_Click();
    f.text("TextContactoEmpresa")->setText(QStringLiteral("Antenas Puig"));
    f.text("txtFields(42)")->setText(QStringLiteral("45"));
    f.editor->Com_borra_tex_Click();

    // close() returns true only if the editor accepts closing. The file is read after this,
    // because closing is what stores the form.
    QVERIFY(f.editor->close());
    QCOMPARE(f.ts.dialogs.shown.size(), 0); // not editing: no question
    QCOMPARE(f.ts.programEnd.calls, 0);
    // A separate DataFile on the same folder, so the values come from the disk and not from the
    // editor's controls.
    DataFile file;
    IncidentRecord stored;
    QVERIFY(file.open(DataFile::pathIn(f.ts.folders->program)));
    QVERIFY(file.readRecord1(stored));
    // Trimmed, so a field stored as blanks counts as empty.
    QCOMPARE(stored.value(fieldIndexOfControl("TextContactoEmpresa")).trimmed(), QString());
    QCOMPARE(stored.value(fieldIndexOfControl("txtFields(42)")).trimmed(), QString());
    // 2 is the grey state, the same digit stateOf uses, so the cleared A/D box is stored as not
    // chosen.
    QCOMPARE(stored.value(fieldIndexOfControl("Check(0)")), QStringLiteral("2"));
    // The date given at the start must be gone from the record as well.
    QCOMPARE(stored.value(fieldIndexOfControl("Label_fecha")).trimmed(), QString());
}

// Supplies main() with an application object, which widgets need. The moc file is included below
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstEditorRows)
#include "tst_editor_rows.moc"
