// The editor's modes: the three states and their transitions, the edit look, the markers and
// their blinking, the hints, the help panel, the captures button and the close question.

#include "app/arranque.h"
#include "app/mdi_morvex.h"
#include "editor/editor_controls.h"
#include "file_size_limit.h"
#include "modes_fixture.h"
#include "pictures/picture_window.h"
#include "platform/desktop_services.h"
#include "platform/twips.h"
#include "record/field_catalogue.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

using namespace morvex;
using test::ModesFixture;
using test::textColour;

namespace {

// Drives an editor form with mouse clicks, sent events and direct handler calls, then compares it
// with one table of three states. verifyState holds that table, and VERIFY_STATE ends the running
// test when a check in it has failed. NotStarted and Viewing share modoEdicion() 0, so the date
// label and the two main buttons tell them apart. Test services take scripted answers before an
// action and record the boxes, date requests and program ends that it causes. What a save or a
// close did is then read back from Start.ini and from the bytes of the data file.
enum class State { NotStarted, Viewing, Editing };

// The colours are compared exactly. kRowBrown has 129 where kBrown has 128, so a row check box
// painted with the label brown would fail the comparison.
const QColor kBrown(128, 64, 0), kRowBrown(129, 64, 0), kGreen(0, 128, 0), kBlack(0, 0, 0);

// Everything the state table says about a state, as the user sees it.
void verifyState(const ModesFixture& f, State s) {
    // The mode number knows two values for three states: NotStarted and Viewing both read 0, and
    // only Editing reads 1.
    const bool editing = s == State::Editing;
    QCOMPARE(f.editor->modoEdicion(), editing ? 1 : 0);
    const QString date = f.get<QLabel>("Label_fecha")->text();
    // Editing makes no demand on the date. A start whose date picker was closed without a choice
    // is in Editing with the label still empty.
    if (s == State::NotStarted) QVERIFY(date.isEmpty());
    if (s == State::Viewing) QVERIFY(!date.isEmpty());
    // One of the two main buttons is hidden in each state: ComModificar in NotStarted, Com_nuevo
    // in the other two. isHidden() reads the button's own flag, so the answer does not depend on
    // whether the form itself is on screen.
    QCOMPARE(f.button("Com_nuevo")->isHidden(), s != State::NotStarted);
    QCOMPARE(f.button("ComModificar")->isHidden(), s == State::NotStarted);
    // The caption counts in NotStarted as well, where the button is hidden: it must already read
    // "Modificar".
    QCOMPARE(f.button("ComModificar")->text(),
             editing ? QStringLiteral("Guardar") : QStringLiteral("Modificar"));

    // findChildren searches the whole tree below the editor, so boxes nested in frames are
    // covered, and a box added later falls under the same rule without a change here.
    for (QComboBox* c : f.editor->findChildren<QComboBox*>())
        QVERIFY2(c->isEnabled() == editing, qPrintable(c->objectName()));
    // An editable combo box owns a line edit of its own, which this search also returns. The loop
    // skips it, because the combo box it belongs to was checked just above.
    for (QLineEdit* e : f.editor->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget()))
            QVERIFY2(e->isEnabled() == editing, qPrintable(e->objectName()));
    for (QPlainTextEdit* e : f.editor->findChildren<QPlainTextEdit*>())
        QVERIFY2(e->isEnabled() == editing, qPrintable(e->objectName()));
    if (s != State::NotStarted) // a start over an empty data file leaves them as built
        for (const QString& name : IncidentEditor::modeCheckBoxes())
            QVERIFY2(f.editor->control(name)->isEnabled() == editing, qPrintable(name));

    // Frame_multiple opens with Editing, while Command4 and Com_imp do the opposite and are locked
    // during it. A state that forgets to switch one of them back is caught here.
    QCOMPARE(f.get("Frame_multiple")->isEnabled(), editing);
    QCOMPARE(f.get("Command4")->isEnabled(), !editing);
    QCOMPARE(f.get("Com_imp")->isEnabled(), !editing);
    // Outside Editing the row check box goes back to the application's own window text colour and
    // not to a fixed black, so the expected value is read from the palette at run time.
    const QColor windowText = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    for (const char* name : {"Label13", "Label_FechaMedicion", "Label25", "Check_MismaAntena"})
        QCOMPARE(textColour(f.get(name)), editing ? kBrown : kBlack);
    for (const char* name : {"Label11", "Label_TDT_SAT", "Label22"})
        QCOMPARE(textColour(f.get(name)), editing ? kGreen : kBlack);
    QCOMPARE(textColour(f.get("Check(7)")), editing ? kRowBrown : windowText);
    // txtelefonos is green as built; the look sets it green or black. Locked, it looks like
    // every other locked box.
    if (editing)
        QCOMPARE(textColour(f.get("txtelefonos"), QPalette::Text), kGreen);
    else
        QCOMPARE(f.get("txtelefonos")->palette().color(QPalette::Disabled, QPalette::Text),
                 f.get("TextContactoEmpresa")->palette().color(QPalette::Disabled, QPalette::Text));
}

// A failed QCOMPARE inside verifyState returns from verifyState alone, and the calling test would
// carry on. The macro asks QTest for the failure and returns from the test itself. The do/while
// (0) makes it one statement that takes a semicolon, and the bare return limits it to functions
// that return void.
#define VERIFY_STATE(f, s)                                                                                   \
    do {                                                                                                     \
        verifyState(f, s);                                                                                   \
        if (QTest::currentTestFailed()) return;                                                              \
    } while (0)

// Reads the marker's own hidden flag, which is what the blinking switches. A marker parked outside
// the visible area still counts as shown, so tests that care about the place check the position
// separately.
bool markerShown(const ModesFixture& f, const char* name) {
    return !f.get(name)->isHidden();
}

} // namespace

class TstEditorModes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadGivesNotStartedOrViewing();
    void startOpensTheFormAndAsksForTheDate_data();
    void startOpensTheFormAndAsksForTheDate();
    void modificarOpensAndGuardarSaves();
    void saveWithoutAChannelStaysInEditing();
    void failedTestKeepsEditing();
    void editLookOffOnlyUnderModificar();
    void backToEditingLeavesTheLookAlone();
    void theMainButtonsCaptionDecidesNothing();
    void spaceOnTheFocusHolderKeepsEditing();
    void markersBlinkTogether();
    void indicadorRojoKeepsTheColourWhilePhonesEmpty();
    void mainButtonHintFollowsTheCaption_data();
    void mainButtonHintFollowsTheCaption();
    void hoverResetsTheLinkBoxes_data();
    void hoverResetsTheLinkBoxes();
    void helpPanelDragCloseAndTimer();
    void capturasOpensOneWindowOfTheLanguage_data();
    void capturasOpensOneWindowOfTheLanguage();
    void activationInsideTheHost();
    void closeInEditing_data();
    void closeInEditing();
    void closeInViewingWritesWithoutAsking();
    void noAtTheCloseKeepsTheLastSave();
    void failedWriteAtSaveIsReported();
    void closeQuestionHasNoEscapeAnswer();
    void boxTextCanBeCopied();
};

// Both outcomes hang on the date. With no record the label stays empty and the form is NotStarted;
// with a record that holds Ubicacion_Fecha it is Viewing, although its other fields are blank.
void TstEditorModes::loadGivesNotStartedOrViewing() {
    ModesFixture empty(Lang::Spanish);
    VERIFY_STATE(empty, State::NotStarted);

    // A record with a date read at load: Viewing, check boxes locked.
    IncidentRecord record = IncidentRecord::blankForm();
    record.setField(fieldIndexOfKey("Ubicacion_Fecha"), QStringLiteral("05/03/2012"));
    ModesFixture view(Lang::Catalan, true, &record);
    VERIFY_STATE(view, State::Viewing);
    QCOMPARE(view.get<QLabel>("Label_fecha")->text(), QStringLiteral("05/03/2012"));
}

void TstEditorModes::startOpensTheFormAndAsksForTheDate_data() {
    // The empty answer stands for a picker closed without a choice. It also serves as the expected
    // label text, since a null QString compares equal to an empty one.
    QTest::addColumn<QString>("answer");
    QTest::newRow("date chosen") << QStringLiteral("21/12/2026");
    QTest::newRow("picker closed") << QString();
}

// Both rows must end in Editing: pressing start changes the state whatever the picker gives back,
// and only the label's text differs between them.
void TstEditorModes::startOpensTheFormAndAsksForTheDate() {
    QFETCH(QString, answer);
    ModesFixture f(Lang::Spanish);
    // Start clears nothing.
    f.get<QLineEdit>("TextContactoEmpresa")->setText(QStringLiteral("Antenas Martí"));
    // The answer must be in place before the click, because the date is asked for while the click
    // is being handled.
    f.ts.dateAnswers = {answer};
    // Away from the screen's corner, so that a place inside the window differs from one on the
    // screen.
    f.editor->move(333, 222);
    // A window system may carry out a move some time after the call, so the test waits until the
    // new position is reported before it works out screen coordinates.
    QTRY_COMPARE(f.editor->pos(), QPoint(333, 222));
    QTest::mouseClick(f.button("Com_nuevo"), Qt::LeftButton);
    VERIFY_STATE(f, State::Editing);
    QCOMPARE(f.get<QLabel>("Label_fecha")->text(), answer);
    QCOMPARE(f.get<QLineEdit>("TextContactoEmpresa")->text(), QStringLiteral("Antenas Martí"));
    // The point just below and right of Label_fecha (6530 + 1095, 5520 + 285 twips) on the
    // screen, in twips.
    const QPoint corner = f.editor->mapToGlobal(
        QPoint(twipsToPixels(6530) + twipsToPixels(1095), twipsToPixels(5520) + twipsToPixels(285)));
    // Guards the test itself. 6530 + 1095 = 7625 twips is the corner's x inside the window, so a
    // greater x on the screen proves that the two kinds of coordinate differ and that the
    // comparison below can tell them apart.
    QVERIFY(corner.x() > twipsToPixels(7625));
    QCOMPARE(f.ts.dateRequests.size(), 1);
    // The request carries the vertical coordinate first and the horizontal one second, hence y
    // before x in the pair.
    QCOMPARE(f.ts.dateRequests[0], qMakePair(pixelsToTwips(corner.y()), pixelsToTwips(corner.x())));
    QCOMPARE(test::focusName(), QStringLiteral("ComAnular"));
    for (const QString& name : IncidentEditor::modeCheckBoxes())
        QVERIFY(f.editor->control(name)->isEnabled());
}

// Goes once round the cycle in each language: a filled form in Editing, a click that saves and
// leads to Viewing, and a second click on the same button that leads back to Editing.
void TstEditorModes::modificarOpensAndGuardarSaves() {
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        ModesFixture f(lang);
        test::startFilled(f);
        // Read before the click, so that the later check can show that filling the form wrote
        // nothing to the data file and that the record found afterwards comes from the save.
        const QByteArray dataBefore = test::fileBytes(f.dataPath());

        // Second click: all tests pass, a channel is in: Viewing, the row pass comes next.
        QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
        VERIFY_STATE(f, State::Viewing);
        QVERIFY(f.ts.dialogs.shown.isEmpty());
        // A running Tim_des_canales means that the row pass is still to come: it is left to this
        // timer and not done inside the click. Until it has run, the marker stays hidden and its
        // blink timer stopped.
        QVERIFY(f.editor->timer(QStringLiteral("Tim_des_canales"))->isActive());
        QVERIFY(!f.editor->timer(QStringLiteral("Tim_destello_cuadrado"))->isActive());
        QVERIFY(!markerShown(f, "ImaRojo"));
        // Start.ini and the data file hold what is on screen, with the program still open.
        QCOMPARE(ReadIniFile_MOD::ReadIniValue(f.startIni(), QStringLiteral("Instaladora_empresa"),
                                               QStringLiteral("Sorvek"), {}),
                 QStringLiteral("v TextContactoEmpresa"));
        QVERIFY(dataBefore.isEmpty());
        const QByteArray saved = test::fileBytes(f.dataPath());
        // The file must be exactly one record long. A save that appended to the file or stopped
        // half way would give another size.
        QCOMPARE(saved.size(), kRecordSize);
        QCOMPARE(IncidentRecord::fromBytes(saved).value(fieldIndexOfKey("Instaladora_empresa")),
                 QStringLiteral("v TextContactoEmpresa"));
        QCOMPARE(IncidentRecord::fromBytes(saved).value(fieldIndexOfKey("Ubicacion_Fecha")),
                 QStringLiteral("05/03/2012"));
        // Two situations are accepted: the file is absent, or it is there and the key reads as
        // empty. In either case the value has not gone into this file.
        QVERIFY(!QFile::exists(f.edicionIni()) ||
                ReadIniFile_MOD::ReadIniValue(f.edicionIni(), QStringLiteral("Instaladora_empresa"),
                                              QStringLiteral("Sorvek"), {})
                    .isEmpty());

        // First click under "Modificar": opens again, nothing validated.
        f.get<QLineEdit>("txtFields(51)")->setText(QString());
        QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
        VERIFY_STATE(f, State::Editing);
        QVERIFY(f.ts.dialogs.shown.isEmpty());
    }
}

void TstEditorModes::saveWithoutAChannelStaysInEditing() {
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        const bool es = lang == Lang::Spanish;
        ModesFixture f(lang);
        test::startFilled(f); // row 1 has a channel and nothing else
        f.get<QCheckBox>("Check1")->setCheckState(Qt::PartiallyChecked); // no channel box changed
        // The boxes run their own event loop, as the real ones do: the row pass must not start
        // inside the save's message.
        int boxesUpAtEachBox = 0;
        f.ts.dialogs.onShow = [&](const MessageBoxRequest&) {
            boxesUpAtEachBox = std::max(boxesUpAtEachBox, f.ts.dialogs.open);
        };
        f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok}; // no channel; then row 1's warning
        QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);

        QCOMPARE(f.ts.dialogs.shown.size(), 1);
        test::verifyLastBox(
            f.ts.dialogs, MsgIcon::Critical, MsgButtons::Ok,
            es ? QStringLiteral("No hay ningún canal introducido en las cajas de texto")
               : QStringLiteral("No hi ha cap canal introduït a les caixes de text"),
            es ? QStringLiteral(
                     "Obviamente para enviarnos la incidencia hay que insertar los canales afectados y "
                     "en este momento las diez cajas están vacías.")
               : QStringLiteral("Òbviament per enviar-nos la incidència cal inserir els canals afectats i en "
                                "aquest moment les deu caixes estan buides."));
        if (QTest::currentTestFailed()) return;
        VERIFY_STATE(f, State::Editing);
        QVERIFY(!markerShown(f, "ImaRojo"));
        QVERIFY(!f.editor->timer(QStringLiteral("Tim_destello_cuadrado"))->isActive());
        QCOMPARE(ReadIniFile_MOD::ReadIniValue(f.startIni(), QStringLiteral("Ubicacion_Fecha"),
                                               QStringLiteral("Sorvek"), {}),
                 QStringLiteral("05/03/2012"));

        // Then, once the click has returned, the row pass: row 1's warning, and its markers
        // placed and flashing after it.
        QTRY_COMPARE(f.ts.dialogs.shown.size(), 2);
        QCOMPARE(f.ts.dialogs.shown[1].title,
                 es ? QStringLiteral("Revisa los cuatro campos obligatorios y el check de analógico/digital")
                    : QStringLiteral("Revisa els quatre camps obligatoris i el check d'analògic/digital"));
        QCOMPARE(boxesUpAtEachBox, 1);
        QCOMPARE(f.get("ImaRojo")->mapTo(f.editor.get(), QPoint()),
                 QPoint(twipsToPixels(4560), twipsToPixels(740)));
        QVERIFY(f.editor->timer(QStringLiteral("Tim_destello_cuadrado"))->isActive());
        QTRY_VERIFY(markerShown(f, "ImaRojo"));
        VERIFY_STATE(f, State::Editing);
    }
}

void TstEditorModes::failedTestKeepsEditing() {
    ModesFixture f(Lang::Catalan);
    f.ts.dateAnswers = {QString()}; // the picker closed without a date
    QTest::mouseClick(f.button("Com_nuevo"), Qt::LeftButton);
    f.ts.dialogs.onShow = [&f](const MessageBoxRequest&) {
        // The look is on while the message is up.
        QVERIFY(f.get("Frame_multiple")->isEnabled());
    };
    f.ts.dialogs.script = {MsgAnswer::Ok}; // the first mandatory field missing
    QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    VERIFY_STATE(f, State::Editing);
    QVERIFY(!f.editor->timer(QStringLiteral("Tim_des_canales"))->isActive());
    QVERIFY(
        !QFile::exists(f.startIni()) ||
        ReadIniFile_MOD::ReadIniValue(f.startIni(), QStringLiteral("Cobertura"), QStringLiteral("Sorvek"), {})
            .isEmpty());
}

void TstEditorModes::editLookOffOnlyUnderModificar() {
    ModesFixture f(Lang::Spanish);
    f.editor->ComAbrir_colores();
    // Every label of the mandatory and of the optional fields.
    for (const char* name : {"Label13",
                             "Label4",
                             "Label12",
                             "Label10",
                             "Label82",
                             "Label20",
                             "Label8",
                             "Label7",
                             "Label66",
                             "Label3",
                             "Label2",
                             "Label9",
                             "Label_FechaMedicion",
                             "Label63",
                             "Label39",
                             "Label29",
                             "Label1",
                             "Label36",
                             "Label58",
                             "Label26",
                             "Label41",
                             "Label62",
                             "Label61",
                             "Label19",
                             "Label27",
                             "Label25"})
        QVERIFY2(textColour(f.get(name)) == kBrown, name);
    for (const char* name :
         {"Label11", "Label15", "Label35", "Label5", "Label6", "Label14", "Label40", "Label43", "Label42",
          "Label16", "Label_TDT_SAT", "Label23", "Label37", "Label18", "Label22"})
        QVERIFY2(textColour(f.get(name)) == kGreen, name);
    f.editor->Com_NoCerrar(); // the main button saves ("Guardar")
    f.editor->ComCerrar_colores();
    QCOMPARE(textColour(f.get("Label13")), kBrown); // still on
    QVERIFY(f.get("Frame_multiple")->isEnabled());
    f.editor->leaveEditing(); // the main button opens ("Modificar")
    f.editor->ComCerrar_colores();
    QCOMPARE(textColour(f.get("Label13")), kBlack);
    QCOMPARE(textColour(f.get("txtelefonos"), QPalette::Text), kBlack);
    QVERIFY(!f.get("Frame_multiple")->isEnabled());
    QVERIFY(f.get("Command4")->isEnabled());
}

// What the main button does is the editor's state, shown in its caption: a caption changed by
// something else (a style, an accessibility tool, a translation) does not make "Modificar" save.
void TstEditorModes::theMainButtonsCaptionDecidesNothing() {
    IncidentRecord record = IncidentRecord::blankForm();
    record.setField(fieldIndexOfKey("Ubicacion_Fecha"), QStringLiteral("05/03/2012"));
    ModesFixture f(Lang::Spanish, true, &record);
    VERIFY_STATE(f, State::Viewing);
    QCOMPARE(f.editor->mainAction(), IncidentEditor::MainAction::OpenForEditing);
    f.button("ComModificar")->setText(QStringLiteral("Guardar"));
    QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
    QVERIFY(f.ts.dialogs.shown.isEmpty()); // no save was tried: no mandatory-field message
    VERIFY_STATE(f, State::Editing);
    QCOMPARE(f.editor->mainAction(), IncidentEditor::MainAction::Save);
}

// Com_NoCerrar restores the mode, the caption and the unlocked controls but not the colours or
// Frame_multiple. Called on a form that never had the look, it leaves a mixture that matches no
// State, so the parts are checked one by one and not through VERIFY_STATE.
void TstEditorModes::backToEditingLeavesTheLookAlone() {
    ModesFixture f(Lang::Spanish);
    f.editor->Com_NoCerrar();
    QCOMPARE(f.editor->modoEdicion(), 1);
    QCOMPARE(f.button("ComModificar")->text(), QStringLiteral("Guardar"));
    QVERIFY(f.get("Check(0)")->isEnabled());
    QVERIFY(!f.get("Frame_multiple")->isEnabled());
    QCOMPARE(textColour(f.get("Label13")), kBlack);

    // leaveEditing is the counterpart: mode and caption go back and the controls are locked again.
    f.editor->leaveEditing();
    QCOMPARE(f.editor->modoEdicion(), 0);
    QCOMPARE(f.button("ComModificar")->text(), QStringLiteral("Modificar"));
    QVERIFY(!f.get("Check(0)")->isEnabled());
    QVERIFY(!f.get<QLineEdit>("TextCorreo")->isEnabled());
}

// "Modificar" parks the focus on the hidden ComAnular; the space bar pressed then does not leave
// editing.
void TstEditorModes::spaceOnTheFocusHolderKeepsEditing() {
    // The record needs a date for the form to open in Viewing, the state in which ComModificar is
    // shown and reads "Modificar".
    IncidentRecord record = IncidentRecord::blankForm();
    record.setField(fieldIndexOfKey("Ubicacion_Fecha"), QStringLiteral("05/03/2012"));
    ModesFixture f(Lang::Catalan, true, &record);
    QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
    QWidget* anular = f.get("ComAnular");
    QCOMPARE(QApplication::focusWidget(), anular);
    // The space bar normally presses a focused push button, and pressing ComAnular leaves Editing.
    // The key must therefore be stopped before it becomes a click, while click() called from code
    // must keep its effect.
    QTest::keyClick(anular, Qt::Key_Space);
    VERIFY_STATE(f, State::Editing);
    // The program's own press still leaves editing.
    f.button("ComAnular")->click();
    QCOMPARE(f.editor->modoEdicion(), 0);
}

// The ticks are made by calling the handler, which spares the wait of 700 ms. No event loop runs
// between the calls, so the real timer cannot add a tick of its own.
void TstEditorModes::markersBlinkTogether() {
    ModesFixture f(Lang::Spanish);
    QTimer* blink = f.editor->timer(QStringLiteral("Tim_destello_cuadrado"));
    QCOMPARE(blink->interval(), 700);
    QVERIFY(blink->isActive());
    // Parked markers are out of sight although the timer runs.
    const QRect visible(0, 0, twipsToPixels(17985), twipsToPixels(9825));
    for (const char* name : {"ImaRojo", "Option_dB", "Option_ber", "Option_analisis"})
        QVERIFY(
            !visible.intersects(QRect(f.get(name)->mapTo(f.editor.get(), QPoint()), f.get(name)->size())));

    // If each marker flipped for itself, the first tick would show Option_ber while it hid the
    // other three. All four must be hidden after that tick and shown after the second, so ImaRojo
    // sets the phase for the group.
    f.get("Option_ber")->hide(); // out of step: the next tick brings it in line with ImaRojo
    f.editor->Tim_destello_cuadrado_Timer();
    for (const char* name : {"ImaRojo", "Option_dB", "Option_ber", "Option_analisis"})
        QVERIFY2(!markerShown(f, name), name);
    f.editor->Tim_destello_cuadrado_Timer();
    for (const char* name : {"ImaRojo", "Option_dB", "Option_ber", "Option_analisis"})
        QVERIFY2(markerShown(f, name), name);

    // The two numbers are left and top in twips, measured from the editor's corner and not from
    // the marker's parent.
    f.editor->moveMarker(QStringLiteral("Option_dB"), 6075, 675);
    QCOMPARE(f.get("Option_dB")->mapTo(f.editor.get(), QPoint()),
             QPoint(twipsToPixels(6075), twipsToPixels(675)));
}

// Green is put in by hand as a colour to recognise. With txtelefonos empty the call leaves it
// alone; with a single space in the box it turns the marker red, so the condition is an empty text
// and spaces are not trimmed first.
void TstEditorModes::indicadorRojoKeepsTheColourWhilePhonesEmpty() {
    ModesFixture f(Lang::Spanish);
    auto* marker = f.get<MarkerButton>("ImaRojo");
    marker->setColour(QColor(0, 255, 0));
    f.editor->Indicador_Rojo();
    QCOMPARE(marker->colour(), QColor(0, 255, 0));
    f.get<QLineEdit>("txtelefonos")->setText(QStringLiteral(" "));
    f.editor->Indicador_Rojo();
    QCOMPARE(marker->colour(), QColor(255, 0, 0));
}

// QFETCH finds a column by its name, so the names here must match the variables in the test. The
// language travels as an int and is cast back to Lang there.
void TstEditorModes::mainButtonHintFollowsTheCaption_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("es Modificar") << int(Lang::Spanish) << "Modificar"
                                  << "Modifica el archivo creado para la incidencia";
    QTest::newRow("es Guardar") << int(Lang::Spanish) << "Guardar"
                                << "Guarda los cambios en el archivo Morvex_datos.dat";
    QTest::newRow("ca Modificar") << int(Lang::Catalan) << "Modificar"
                                  << "Modifica l'arxiu creat per a la incidència";
    QTest::newRow("ca Guardar") << int(Lang::Catalan) << "Guardar"
                                << "Guarda els canvis en l'arxiu Morvex_dades.dat";
}

void TstEditorModes::mainButtonHintFollowsTheCaption() {
    QFETCH(int, lang);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    ModesFixture f{Lang(lang)};
    QPushButton* main = f.button("ComModificar");
    main->show();
    // The button's action as the editor sets it; the caption shows it.
    if (caption == QLatin1String("Guardar"))
        f.editor->Com_NoCerrar();
    else
        f.editor->leaveEditing();
    QCOMPARE(main->text(), caption);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), main->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(main, &move);
    QCOMPARE(main->toolTip(), hint);
}

void TstEditorModes::hoverResetsTheLinkBoxes_data() {
    QTest::addColumn<int>("lang");
    QTest::newRow("es") << int(Lang::Spanish);
    QTest::newRow("ca") << int(Lang::Catalan);
}

void TstEditorModes::hoverResetsTheLinkBoxes() {
    QFETCH(int, lang);
    ModesFixture f{Lang(lang)};
    const bool es = Lang(lang) == Lang::Spanish;
    QWidget* background = f.get(es ? "Picture_castellano" : "Picture_catalan");
    for (const char* name : {"TextCorreo", "TextWeb"}) {
        QPalette p = f.get(name)->palette();
        p.setColor(QPalette::Text, Qt::red);
        f.get(name)->setPalette(p);
    }
    QCOMPARE(textColour(f.get("txtFields(51)"), QPalette::Text), kBlack);
    // Over a text box nothing changes; over the background (a label counts as background) it does.
    QTest::mouseMove(f.get("TextContactoEmpresa"), QPoint(3, 3));
    QCOMPARE(textColour(f.get("TextCorreo"), QPalette::Text), QColor(Qt::red));
    // Below the last channel row's norm mark, in section 2's margin.
    QMouseEvent move(QEvent::MouseMove, QPointF(twipsToPixels(4400), twipsToPixels(5400)),
                     background->mapToGlobal(QPointF(twipsToPixels(4400), twipsToPixels(5400))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QVERIFY(!background->childAt(move.position().toPoint()));
    QApplication::sendEvent(background, &move);
    QCOMPARE(textColour(f.get("TextCorreo"), QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(textColour(f.get("TextWeb"), QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(textColour(f.get("txtFields(51)"), QPalette::Text), es ? QColor(0, 0, 255) : kBlack);
}

void TstEditorModes::helpPanelDragCloseAndTimer() {
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        ModesFixture f(lang);
        QWidget* help = f.get("PictureMovemos");
        QTimer* timer = f.editor->timer(QStringLiteral("TimAyuda"));
        QCOMPARE(timer->interval(), 19000);
        // What the help button does: show it, start the timer.
        help->show();
        timer->start();
        // Taken before any press; the positions below are measured against it.
        const QPoint start = help->pos();

        // The right button does not drag; the left one does, until it is released.
        QTest::mousePress(help, Qt::RightButton, {}, QPoint(50, 20));
        // The first button argument names the button that caused the event, which is none for a
        // move; the second names those held down. A drag has to look at the second.
        QMouseEvent rmove(QEvent::MouseMove, QPointF(90, 60), help->mapToGlobal(QPointF(90, 60)),
                          Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(help, &rmove);
        QTest::mouseRelease(help, Qt::RightButton, {}, QPoint(90, 60));
        QCOMPARE(help->pos(), start);
        QTest::mousePress(help, Qt::LeftButton, {}, QPoint(50, 20));
        QMouseEvent lmove(QEvent::MouseMove, QPointF(90, 60), help->mapToGlobal(QPointF(90, 60)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(help, &lmove);
        // The panel follows the point where it was gripped: pressed at (50, 20) and moved to (90,
        // 60), it shifts by (40, 40).
        QCOMPARE(help->pos(), start + QPoint(40, 40));
        QTest::mouseRelease(help, Qt::LeftButton, {}, QPoint(90, 60));
        // A move after the release. If the drag were still alive with its grip at (50, 20), this
        // one at (10, 10) would shift the panel by (-40, -10).
        QMouseEvent after(QEvent::MouseMove, QPointF(10, 10), help->mapToGlobal(QPointF(10, 10)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(help, &after);
        QCOMPARE(help->pos(), start + QPoint(40, 40));

        // The close picture hides it; each tick hides it and the timer keeps running.
        auto* close = f.get(lang == Lang::Spanish ? "Image2" : "ImaCancel");
        QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(help->isHidden());
        help->show();
        // The tick is called directly, so nobody waits 19 seconds. It hides the panel but does not
        // stop the timer, so code that shows the panel again has to reckon with a timer that is
        // already running.
        f.editor->TimAyuda_Timer();
        QVERIFY(help->isHidden());
        QVERIFY(timer->isActive());
    }
}

void TstEditorModes::capturasOpensOneWindowOfTheLanguage_data() {
    // The same two rows, one for each language, serve both tests, so a row added there runs here
    // too.
    hoverResetsTheLinkBoxes_data();
}

void TstEditorModes::capturasOpensOneWindowOfTheLanguage() {
    QFETCH(int, lang);
    ModesFixture f{Lang(lang)};
    // The form is NotStarted here, and Command4 is open in that state: it is locked only during
    // Editing.
    QTest::mouseClick(f.button("Command4"), Qt::LeftButton);
    auto* window = qobject_cast<pictures::PictureWindow*>(f.editor->pictureWindow());
    QVERIFY(window);
    QCOMPARE(window->lang(), Lang(lang));
    QCOMPARE(window->objectName(), pictures::PictureWindow::variantName(Lang(lang)));
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(test::focusName(), QStringLiteral("ComAnular"));
    // A second click brings the same window forward.
    window->showMinimized();
    QTest::mouseClick(f.button("Command4"), Qt::LeftButton);
    QCOMPARE(f.editor->pictureWindow(), window);
    QVERIFY(!window->isMinimized());
    const QWidgetList tops = QApplication::topLevelWidgets();
    QCOMPARE(
        std::count_if(tops.begin(), tops.end(),
                      [](QWidget* w) { return qobject_cast<pictures::PictureWindow*>(w) && w->isVisible(); }),
        1);
    window->close();
    // A window that deletes itself on closing does so from the event loop, so the test lets events
    // run until the editor reports no window. The local pointer must not be used from here on.
    QTRY_VERIFY(!f.editor->pictureWindow()); // closed windows are gone; the next click opens a new one
}

void TstEditorModes::activationInsideTheHost() {
    test::TestServices ts;
    ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                       QStringLiteral("NumTimes"), QStringLiteral("3"));
    Arranque_FRM startup(ts.services());
    QVERIFY(startup.start());
    IncidentEditor* editor = startup.editor();
    QVERIFY(!editor->control(QStringLiteral("Com_nuevo"))->isHidden());
    // Capturas opens its window inside the host, beside the editor.
    editor->control<QPushButton>(QStringLiteral("Command4"))->click();
    QWidget* pictures = editor->pictureWindow();
    QVERIFY(pictures);
    auto* sub = qobject_cast<QMdiSubWindow*>(pictures->parentWidget());
    QVERIFY(sub);
    QCOMPARE(sub->mdiArea(), qobject_cast<QMdiSubWindow*>(editor->parentWidget())->mdiArea());
    // Its frame is a fixed single border: title and close button, no minimise or maximise
    // (a double click on the title does not maximise it either), and no toolkit logo.
    QVERIFY(QTest::qWaitForWindowExposed(sub->window()));
    QVERIFY(!(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
    const int titleHeight = pictures->mapTo(sub, QPoint()).y();
    QVERIFY(titleHeight > 8);
    const QSize before = sub->size();
    QTest::mouseDClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 2, titleHeight / 2));
    QVERIFY(!sub->isMaximized());
    QCOMPARE(sub->size(), before);
    const QImage titleBar = sub->grab(QRect(0, 0, sub->width(), titleHeight)).toImage();
    int logoGreen = 0; // the logo's green, RGB(65, 205, 82)
    for (int y = 0; y < titleBar.height(); ++y)
        for (int x = 0; x < titleBar.width(); ++x) {
            const QColor c = titleBar.pixelColor(x, y);
            logoGreen += c.green() > 150 && c.red() < 130 && c.blue() < 130;
        }
    QCOMPARE(logoGreen, 0);
    // Meanwhile a date appears (as a paste would set it); when the editor is the active document
    // again, the main button follows the date.
    editor->control<QLabel>(QStringLiteral("Label_fecha"))->setText(QStringLiteral("01/02/2013"));
    sub->close();
    QMdiArea* area = sub->mdiArea();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
    QVERIFY(editor->control(QStringLiteral("Com_nuevo"))->isHidden());
    QVERIFY(!editor->control(QStringLiteral("ComModificar"))->isHidden());
    QCOMPARE(editor->modoEdicion(), 0);
    QCOMPARE(editor->control<QPushButton>(QStringLiteral("ComModificar"))->text(),
             QStringLiteral("Modificar"));

    // Start with the picker closed: the host gets the focus back, the form stays in Editing
    // with "Guardar" although the date is empty.
    editor->control<QLabel>(QStringLiteral("Label_fecha"))->setText(QString());
    editor->control<QPushButton>(QStringLiteral("ComModificar"))->hide();
    editor->control<QPushButton>(QStringLiteral("Com_nuevo"))->show();
    ts.dateAnswers = {QString()};
    editor->control<QPushButton>(QStringLiteral("Com_nuevo"))->click();
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(startup.host());
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(editor, &activation);
    QCOMPARE(editor->modoEdicion(), 1);
    QVERIFY(editor->control(QStringLiteral("Com_nuevo"))->isHidden());
    QVERIFY(!editor->control(QStringLiteral("ComModificar"))->isHidden());
    QCOMPARE(editor->control<QPushButton>(QStringLiteral("ComModificar"))->text(), QStringLiteral("Guardar"));
}

void TstEditorModes::closeInEditing_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<bool>("yes");
    QTest::newRow("es Yes") << int(Lang::Spanish) << true;
    QTest::newRow("es No") << int(Lang::Spanish) << false;
    QTest::newRow("ca Yes") << int(Lang::Catalan) << true;
    QTest::newRow("ca No") << int(Lang::Catalan) << false;
}

void TstEditorModes::closeInEditing() {
    QFETCH(int, lang);
    QFETCH(bool, yes);
    const bool es = Lang(lang) == Lang::Spanish;
    ModesFixture f{Lang(lang)};
    f.ts.dateAnswers = {QString()};
    QTest::mouseClick(f.button("Com_nuevo"), Qt::LeftButton);
    // Mandatory fields empty: Yes saves without the tests.
    f.get<QLineEdit>("TextContactoEmpresa")->setText(QStringLiteral("Antenas Martí"));
    f.ts.dialogs.script = {yes ? MsgAnswer::Yes : MsgAnswer::No};
    f.editor->close();

    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    test::verifyLastBox(
        f.ts.dialogs, MsgIcon::None, MsgButtons::YesNoOnly,
        es ? QStringLiteral("Se han realizado cambios sin guardar")
           : QStringLiteral("S'han realitzat canvis sense guardar"),
        es ? QStringLiteral("No se puede salir en modo de edición sin antes guardar los cambios "
                            "realizados.\r\n\r\n\r\n") +
                 QString(20, QLatin1Char(' ')) +
                 QStringLiteral("¿Quieres guardar ahora los cambios realizados?")
           : QStringLiteral(
                 "No es pot sortir en mode d'edició sense abans guardar els canvis realitzats.\r\n\r\n\r\n") +
                 QString(25, QLatin1Char(' ')) + QStringLiteral("Vols guardar ara els canvis realitzats?"));
    if (QTest::currentTestFailed()) return;
    QCOMPARE(f.ts.programEnd.calls, 1);
    // The program ends at once: the editor going away afterwards writes nothing more.
    f.editor.reset();
    const QByteArray data = test::fileBytes(f.dataPath());
    const QString saved = ReadIniFile_MOD::ReadIniValue(f.startIni(), QStringLiteral("Instaladora_empresa"),
                                                        QStringLiteral("Sorvek"), {});
    if (yes) {
        QCOMPARE(data.size(), kRecordSize);
        QCOMPARE(IncidentRecord::fromBytes(data).value(fieldIndexOfKey("Instaladora_empresa")),
                 QStringLiteral("Antenas Martí"));
        QCOMPARE(saved, QStringLiteral("Antenas Martí"));
    } else {
        QCOMPARE(data.size(), 0);
        QVERIFY(saved.isEmpty());
    }
}

// Separates two writes that come at different times: close() puts the record into the data file,
// and the destruction of the editor writes Start.ini. Between the two, the new address is in the
// first and not yet in the second.
void TstEditorModes::closeInViewingWritesWithoutAsking() {
    ModesFixture f(Lang::Spanish);
    test::startFilled(f);
    QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
    QCOMPARE(f.editor->modoEdicion(), 0);
    // Changed on screen after the save (as a paste could): the close and the end copy it.
    f.get<QLineEdit>("TextWeb")->setText(QStringLiteral("www.example.org"));
    f.editor->close();
    QVERIFY(f.ts.dialogs.shown.isEmpty());
    // In Viewing the close takes the ordinary way out. The immediate program end belongs to the
    // close question, which is not asked here.
    QCOMPARE(f.ts.programEnd.calls, 0);
    QCOMPARE(
        IncidentRecord::fromBytes(test::fileBytes(f.dataPath())).value(fieldIndexOfKey("Instaladora_web")),
        QStringLiteral("www.example.org"));
    QVERIFY(ReadIniFile_MOD::ReadIniValue(f.startIni(), QStringLiteral("Instaladora_web"),
                                          QStringLiteral("Sorvek"), {})
                .isEmpty());
    f.editor.reset(); // destroyed: Start.ini once more
    QCOMPARE(ReadIniFile_MOD::ReadIniValue(f.startIni(), QStringLiteral("Instaladora_web"),
                                           QStringLiteral("Sorvek"), {}),
             QStringLiteral("www.example.org"));
}

// Guardar, Modificar, a change, then "No" at the close: the saved incident stays in the data
// file; only the change after the save is lost.
void TstEditorModes::noAtTheCloseKeepsTheLastSave() {
    ModesFixture f(Lang::Catalan);
    test::startFilled(f);
    // Row 1 holds a channel alone: a tick after the save, its warning puts the form back into
    // Editing.
    f.ts.dialogs.script = {MsgAnswer::Ok};
    QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
    QCOMPARE(f.editor->modoEdicion(), 0);
    const QByteArray saved = test::fileBytes(f.dataPath());
    QTRY_COMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(f.editor->modoEdicion(), 1);
    f.get<QLineEdit>("TextContactoEmpresa")->setText(QStringLiteral("Canviat després"));
    f.ts.dialogs.script = {MsgAnswer::No};
    f.editor->close();
    QCOMPARE(f.ts.programEnd.calls, 1);
    f.editor.reset();
    QCOMPARE(test::fileBytes(f.dataPath()), saved);
    QCOMPARE(IncidentRecord::fromBytes(saved).value(fieldIndexOfKey("Instaladora_empresa")),
             QStringLiteral("v TextContactoEmpresa"));
}

// A save whose record cannot be written says why, as the close does, and may try again; giving
// up leaves the form saved in Start.ini and Viewing, and the close writes it.
void TstEditorModes::failedWriteAtSaveIsReported() {
    if (!test::FileSizeLimit::available()) QSKIP("needs a per-process file size limit");
    ModesFixture f(Lang::Spanish);
    test::startFilled(f);
    {
        // Files may grow to 100 bytes only, as on a full disk.
        test::FileSizeLimit limit(100);
        // Checked first, because without a working limit the write would succeed and no box would
        // appear. The limit ends with this block, so the close further down can write the full
        // record.
        QVERIFY(limit.active());
        // Retry leads to a second attempt, which fails like the first; Cancel then gives up. That
        // makes two attempts and two boxes.
        f.ts.dialogs.script = {MsgAnswer::Retry, MsgAnswer::Cancel};
        QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
    }
    QCOMPARE(f.ts.dialogs.shown.size(), 2);
    for (const MessageBoxRequest& box : f.ts.dialogs.shown) {
        QCOMPARE(box.buttons, MsgButtons::RetryCancel);
        QCOMPARE(box.icon, MsgIcon::Critical);
        QCOMPARE(box.title, QStringLiteral("No se ha podido guardar la incidencia"));
        QVERIFY2(box.text.contains(f.dataPath()), qPrintable(box.text));
        // This is the system's own text for a write beyond the size limit. It shows that the box
        // passes on the real reason and not a fixed sentence.
        QVERIFY2(box.text.contains(QStringLiteral("File too large")), qPrintable(box.text));
        QVERIFY2(
            box.text.endsWith(QStringLiteral("la incidencia sigue en el formulario y el Morvex volverá a "
                                             "intentarlo al cerrarse.")),
            qPrintable(box.text));
    }
    QCOMPARE(f.editor->modoEdicion(), 0);
    // Viewing does not prove that the record is on disk. The failed write must leave 0 bytes and
    // not the 100 that the limit allowed, since a cut-off record is not a valid one; the close
    // then writes it whole.
    QCOMPARE(QFileInfo(f.dataPath()).size(), 0);
    f.editor->close();
    QCOMPARE(QFileInfo(f.dataPath()).size(), kRecordSize);
}

// The real message box: Escape and the close box give no answer, Enter is Yes.
void TstEditorModes::closeQuestionHasNoEscapeAnswer() {
    MessageBoxDialogs dialogs;
    int escapes = 0;
    bool stayedAfterEscape = false;
    // message() does not return until the box is answered, so the test acts from a timer that
    // ticks inside the box's own event loop.
    QTimer poke;
    poke.setInterval(20);
    connect(&poke, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // One action for each tick that finds a box: Escape on the first, close() on the second,
        // Enter on the third. A tick that finds no box yet does nothing and leaves the step for
        // the next.
        if (escapes < 2) {
            ++escapes;
            if (escapes == 1) {
                // The box does not even close on Escape: it stays as it is.
                QTest::keyClick(box, Qt::Key_Escape);
                // Noted while the box is up, because it can no longer be asked once message() has
                // returned.
                stayedAfterEscape = box->isVisible() && QApplication::activeModalWidget() == box;
            } else {
                box->close();
            }
            return;
        }
        // Enter presses the default button, so this is what makes the answer Yes.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        QTest::keyClick(box, Qt::Key_Return);
    });
    poke.start();
    QCOMPARE(dialogs.message(QStringLiteral("¿?"), MsgIcon::None, MsgButtons::YesNoOnly, QStringLiteral("t")),
             MsgAnswer::Yes);
    // Proves that both ways out were tried before the answer came. Without it, a Yes given too
    // early would pass unnoticed.
    QCOMPARE(escapes, 2);
    QVERIFY(stayedAfterEscape);

    // The ordinary Yes/No box keeps its escape answer.
    escapes = 0;
    // Takes the first handler off the timer, which keeps running. Otherwise both handlers would
    // act on the next box in the same tick.
    disconnect(&poke, nullptr, nullptr, nullptr);
    connect(&poke, &QTimer::timeout, [&] {
        if (auto* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(dialogs.message(QStringLiteral("?"), MsgIcon::None, MsgButtons::YesNo, QStringLiteral("t")),
             MsgAnswer::No);
}

// Ctrl+C on a box puts its title, text and buttons on the clipboard, as on Windows.
void TstEditorModes::boxTextCanBeCopied() {
    MessageBoxDialogs dialogs;
    // Emptied first, so that text left over from elsewhere cannot pass for the box's.
    QApplication::clipboard()->clear();
    QString copied;
    // Set up before message(), which blocks; the shot is fired by the event loop of the box.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // A real key press goes to the widget with the focus, usually a button of the box, so the
        // copy has to work from there. The box itself is used when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_C,
                        Qt::ControlModifier);
        // Read before Enter closes the box, so the text must be on the clipboard as soon as the
        // key has been handled.
        copied = QApplication::clipboard()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(dialogs.message(QStringLiteral("Camp Coordenades és obligatori."), MsgIcon::Exclamation,
                             MsgButtons::Ok, QStringLiteral("Dades incompletes")),
             MsgAnswer::Ok);
    // The line breaks on both sides demand that the title stand on a line of its own; the same
    // goes for the text below.
    QVERIFY2(copied.contains(QStringLiteral("\nDades incompletes\n")), qPrintable(copied));
    QVERIFY2(copied.contains(QStringLiteral("\nCamp Coordenades és obligatori.\n")), qPrintable(copied));
}

// QTEST_MAIN sets up a QApplication, which the widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(TstEditorModes)
#include "tst_editor_modes.moc"
