// The 25 mandatory-field tests of "Guardar": message, title, marker, focus or date picker, and
// what counts as filled.

#include "editor/editor_controls.h"
#include "modes_fixture.h"
#include "platform/twips.h"

#include <QTimer>

using namespace morvex;
using test::ModesFixture;

namespace {

// The control emptied: no text, no caption, or the grey state.
void makeMissing(QWidget* w) {
    // For a check box, unchecked is an answer just as checked is; only the partially checked state
    // counts as not answered.
    if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setCheckState(Qt::PartiallyChecked);
    else
        test::setText(w, QString());
}

// Gives the marker's top-left corner relative to the form, whatever widget it sits in, because the
// expected places in the rows are measured from the form.
QPoint markerPlace(const ModesFixture& f) {
    return f.get("ImaRojo")->mapTo(f.editor.get(), QPoint());
}

// The date request's point: the bottom-right corner of Label_fecha.
// Label_fecha's bottom-right corner on the screen, in twips.
QPair<int, int> datePoint(const ModesFixture& f) {
    // Position and size are converted to pixels separately and then added. Converting the sum 6530
    // + 1095 in one go could round to a different pixel.
    const QPoint corner = f.editor->mapToGlobal(
        QPoint(twipsToPixels(6530) + twipsToPixels(1095), twipsToPixels(5520) + twipsToPixels(285)));
    // The vertical coordinate comes first and the horizontal second, the reverse of QPoint, to
    // match the recorded date requests.
    return {pixelsToTwips(corner.y()), pixelsToTwips(corner.x())};
}

// ComModificar is the button that shows "Guardar" while a record is being edited, so this click
// asks for a save only in that mode.
void clickGuardar(const ModesFixture& f) {
    QTest::mouseClick(f.button("ComModificar"), Qt::LeftButton);
}

} // namespace

// The tests drive the form through its save button and read the outcome from what the fixture
// records: message boxes shown, date requests made, edit mode, and the content of Start.ini.
class TstEditorValidation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachTestFailsAlone_data();
    void eachTestFailsAlone();
    void emptyFormFailsAtTheCoordinatesFirst();
    void blanksAndFreeComboTextCountAsFilled();
    void dateTestOpensThePickerWithoutSaving();
    void greenMarkerStaysWhilePhonesEmpty();
};

// The rows are listed in the order in which the form makes its checks. The position matters: the
// row number is passed to the test, which uses it to pick the marker colour.
void TstEditorValidation::eachTestFailsAlone_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("marker"); // twips
    QTest::addColumn<QString>("after"); // "focus", "date" or "stay"
    QTest::addColumn<QString>("message");
    struct Row {
        const char* control;
        // Where the flashing marker must appear, in twips from the form's top-left corner.
        int left, top;
        // What happens once the message is closed: "focus" moves to the missing control, "date"
        // opens the date picker, and "stay" moves to neither.
        const char* after;
        const char* es;
        const char* ca;
    };
    // The phone label must stay at index 10, since the test expects the green marker for number
    // 11. A row added or moved ahead of it also changes that number in the test.
    const Row rows[] = {
        {"txtFields(51)", 9360, 5320, "focus", "Campo Coordenadas es obligatorio.",
         "Camp Coordenades és obligatori."},
        {"txtFields(52)", 8715, 7035, "focus", "Campo altura en metros de la antena es obligatorio.",
         "Camp altura en metres de l'antena és obligatori."},
        {"txtFields(54)", 7275, 8475, "focus", "Campo longitud del cable es obligatorio.",
         "Camp longitud del cable és obligatori."},
        {"txtFields(55)", 7275, 9075, "focus", "Campo equipo de medida es obligatorio.",
         "Camp equipo de mesura és obligatori."},
        {"txtFields(56)", 9075, 7875, "focus", "Campo antiguedad de la antena es obligatorio.",
         "Camp antiguetat de l'antena és obligatori."},
        {"txtFields(57)", 9075, 8475, "focus", "Campo antiguedad del cable es obligatorio.",
         "Camp antiguetat del cable és obligatori."},
        {"txtFields(58)", 9075, 9075, "focus", "Campo antiguedad del equipo es obligatorio.",
         "Camp antiguetat de l'equip és obligatori."},
        {"txtFields(77)", 3075, 435, "focus", "Campo número registro de instaladores es obligatorio.",
         "Camp nombre registre d'instal·ladors és obligatori."},
        {"TextContactoEmpresa", 75, 435, "focus",
         "Campo nombre de la empresa que presenta la incidencia es obligatorio.",
         "Camp nom de l'empresa que presenta la incidència és obligatori."},
        {"TextContactoResponsable", 75, 1035, "focus",
         "Campo nombre y a apellidos de la persona responsable es obligatorio.",
         "Camp nom i cognoms de la persona responsable és obligatori."},
        {"txtelefonos", 2700, 1560, "focus",
         "Campo para introducir lo que convenga, marcado esta vez con el avisador destellante de color "
         "verde, "
         "¡es obligatorio!.",
         "Camp per introduir el que convingui, marcat aquesta vegada amb l'avisador centellegen-te de color "
         "verd, és obligatori!."},
        {"TextCorreo", 75, 2235, "focus", "Campo dirección de correo electrónico es obligatorio.",
         "Camp direcció de correu electrònic és obligatori."},
        {"txtFields(76)", 75, 4035, "focus", "Campo código postal de la empresa instaladora es obligatorio.",
         "Camp codi postal de l'empresa instal·ladora és obligatori."},
        {"textPoblacion", 915, 4035, "focus",
         "Campo de la población de la empresa instaladora es obligatorio.",
         "Camp de la població de l'empresa instal·ladora és obligatori."},
        {"txtFields(50)", 75, 3435, "focus",
         "El campo de la dirección de la empresa instaladora es obligatorio.",
         "El camp de la direcció de l'empresa instal·ladora és obligatori."},
        {"TextCiudad", 75, 4635, "focus", "Campo ciudad de la empresa instaladora es obligatorio.",
         "Camp ciutat de l'empresa instal·ladora és obligatori."},
        {"Com_digana2", 75, 6435, "focus", "Campo tipo de señal que se recibe es obligatorio.",
         "Camp tipus de senyal que es rep és obligatori."},
        {"Com_digana8", 15555, 6435, "focus", "Campo fabricando de la antena.",
         "Camp fabricant de l'antena."},
        {"Com_digana4", 12075, 6435, "focus", "Campo modo de Propagación.", "Camp mode de Propagació."},
        {"Com_digana9", 6915, 6435, "focus", "Campo polarización de la antena es obligatorio.",
         "Camp polarització de l'antena és obligatori."},
        {"textComentario", 75, 7875, "focus",
         "Campo breve descripción de las señales medidas es obligatorio.",
         "Camp breu descripció dels senyals mesures és obligatori."},
        {"TexAntena", 7275, 7875, "focus", "Campo tipo de antena Rx es obligatorio.",
         "Camp tipus d'antena Rx és obligatori."},
        {"Label_fecha", 6480, 5320, "date", "Campo fecha medición es obligatoria.",
         "Camp data mesurament és obligatori."},
        {"Check_MismaAntena", 10395, 7110, "stay",
         "El chec de se utiliza la misma antena para canales analógicos y digitales es obligatorio que este "
         "marcado o desmarcado.",
         "El chec de s'utilitza la mateixa antena per a canals analògics i digitals és obligatori que se "
         "seleccioni o deseleccioni."},
        {"Check_ExisteCobertura", 10395, 7360, "stay",
         "El chec de existe cobertura de televisión analógica es obligatorio que se seleccione o "
         "deseleccione.",
         "El chec de hi ha cobertura de televisió analògica és obligatori que se seleccioni o deseleccioni."},
    };
    // Two languages times 25 checks give 50 rows, named for example "ca 11 txtelefonos". The loop
    // bound is written out, so it has to change along with the table.
    for (Lang lang : {Lang::Spanish, Lang::Catalan})
        for (int i = 0; i < 25; ++i) {
            const Row& r = rows[i];
            QTest::addRow("%s %d %s", lang == Lang::Spanish ? "es" : "ca", i + 1, r.control)
                << int(lang) << i + 1 << QString::fromLatin1(r.control) << QPoint(r.left, r.top)
                << QString::fromLatin1(r.after) << QString::fromUtf8(lang == Lang::Spanish ? r.es : r.ca);
        }
}

void TstEditorValidation::eachTestFailsAlone() {
    QFETCH(int, lang);
    QFETCH(int, number);
    QFETCH(QString, control);
    QFETCH(QPoint, marker);
    QFETCH(QString, after);
    QFETCH(QString, message);
    ModesFixture f{Lang(lang)};
    test::startFilled(f);
    f.ts.dateRequests.clear();
    makeMissing(f.editor->control(control));
    f.ts.dialogs.script = {MsgAnswer::Ok};
    if (after == QLatin1String("date")) f.ts.dateAnswers = {QString()}; // the picker closed again
    clickGuardar(f);

    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    test::verifyLastBox(f.ts.dialogs, MsgIcon::Critical, MsgButtons::Ok,
                        Lang(lang) == Lang::Spanish ? QStringLiteral("Datos incompletos")
                                                    : QStringLiteral("Dades incompletes"),
                        message);
    if (QTest::currentTestFailed()) return;

    // Not saved: still editing, nothing copied, no row pass.
    QCOMPARE(f.editor->modoEdicion(), 1);
    QCOMPARE(f.button("ComModificar")->text(), QStringLiteral("Guardar"));
    QVERIFY(f.get("Frame_multiple")->isEnabled());
    QVERIFY(!QFile::exists(f.startIni()) ||
            ReadIniFile_MOD::ReadIniValue(f.startIni(), QStringLiteral("Instaladora_empresa"),
                                          QStringLiteral("Sorvek"), {})
                .isEmpty());
    QVERIFY(!f.editor->timer(QStringLiteral("Tim_des_canales"))->isActive());

    // The marker, flashing at its place; green for the phone label only.
    QCOMPARE(markerPlace(f), QPoint(twipsToPixels(marker.x()), twipsToPixels(marker.y())));
    QVERIFY(f.editor->timer(QStringLiteral("Tim_destello_cuadrado"))->isActive());
    QCOMPARE(f.get<MarkerButton>("ImaRojo")->colour(), number == 11 ? QColor(0, 255, 0) : QColor(255, 0, 0));

    if (after == QLatin1String("focus")) QCOMPARE(test::focusName(), control);
    if (after == QLatin1String("stay")) QCOMPARE(test::focusName(), QStringLiteral("ComAnular"));
    QCOMPARE(f.ts.dateRequests.size(), after == QLatin1String("date") ? 1 : 0);
    if (after == QLatin1String("date")) QCOMPARE(f.ts.dateRequests[0], datePoint(f));
}

void TstEditorValidation::emptyFormFailsAtTheCoordinatesFirst() {
    ModesFixture f(Lang::Catalan);
    f.ts.dateAnswers = {QString()}; // the picker closed without a date
    QTest::mouseClick(f.button("Com_nuevo"), Qt::LeftButton);
    f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
    clickGuardar(f);
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(f.ts.dialogs.shown[0].text, QStringLiteral("Camp Coordenades és obligatori."));
    QCOMPARE(test::focusName(), QStringLiteral("txtFields(51)"));
    // Every "Guardar" starts again at test 1.
    f.get<QLineEdit>("txtFields(51)")->setText(QStringLiteral("41.38N 2.17E"));
    clickGuardar(f);
    clickGuardar(f);
    QCOMPARE(f.ts.dialogs.shown.size(), 3);
    QCOMPARE(f.ts.dialogs.shown[1].text, QStringLiteral("Camp altura en metres de l'antena és obligatori."));
    QCOMPARE(f.ts.dialogs.shown[2].text, f.ts.dialogs.shown[1].text);
}

void TstEditorValidation::blanksAndFreeComboTextCountAsFilled() {
    ModesFixture f(Lang::Spanish);
    test::startFilled(f);
    // A single blank is enough: the check looks for an empty text and does not trim it first.
    f.get<QLineEdit>("txtFields(51)")->setText(QStringLiteral(" "));
    f.get<QPlainTextEdit>("textComentario")->setPlainText(QStringLiteral(" "));
    f.get<QComboBox>("Com_digana8")->setEditText(QStringLiteral("Marca que no está en la lista"));
    // Confirms that the brand is not in the combo box's list, so the save below has to accept the
    // typed text itself.
    QCOMPARE(f.get<QComboBox>("Com_digana8")->findText(QStringLiteral("Marca que no está en la lista")), -1);
    clickGuardar(f);
    QVERIFY(f.ts.dialogs.shown.isEmpty());
    QCOMPARE(f.editor->modoEdicion(), 0);
}

void TstEditorValidation::dateTestOpensThePickerWithoutSaving() {
    ModesFixture f(Lang::Spanish);
    test::startFilled(f);
    f.get<QLabel>("Label_fecha")->setText(QString());
    f.ts.dateAnswers = {QStringLiteral("18/12/2026")};
    f.ts.dialogs.script = {MsgAnswer::Ok};
    clickGuardar(f);
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(f.get<QLabel>("Label_fecha")->text(), QStringLiteral("18/12/2026"));
    QCOMPARE(f.editor->modoEdicion(), 1); // the date alone does not save
    QVERIFY(!QFile::exists(f.startIni()) ||
            ReadIniFile_MOD::ReadIniValue(f.startIni(), QStringLiteral("Ubicacion_Fecha"),
                                          QStringLiteral("Sorvek"), {})
                .isEmpty());
    clickGuardar(f);
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(f.editor->modoEdicion(), 0);
    QCOMPARE(ReadIniFile_MOD::ReadIniValue(f.startIni(), QStringLiteral("Ubicacion_Fecha"),
                                           QStringLiteral("Sorvek"), {}),
             QStringLiteral("18/12/2026"));
}

void TstEditorValidation::greenMarkerStaysWhilePhonesEmpty() {
    ModesFixture f(Lang::Spanish);
    test::startFilled(f);
    f.get<QLineEdit>("txtelefonos")->setText(QString());
    f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
    clickGuardar(f);
    QCOMPARE(f.get<MarkerButton>("ImaRojo")->colour(), QColor(0, 255, 0));
    f.get<QLineEdit>("txtFields(51)")->setText(QString());
    clickGuardar(f);
    QCOMPARE(f.ts.dialogs.shown.last().text, QStringLiteral("Campo Coordenadas es obligatorio."));
    QCOMPARE(f.get<MarkerButton>("ImaRojo")->colour(), QColor(0, 255, 0));
    // With the phone label filled, the next failure is red again.
    f.get<QLineEdit>("txtelefonos")->setText(QStringLiteral("Fax:"));
    clickGuardar(f);
    QCOMPARE(f.get<MarkerButton>("ImaRojo")->colour(), QColor(255, 0, 0));
}

// Supplies its own main(), so this file has to be built as a program separate from the other
// tests.
QTEST_MAIN(TstEditorValidation)
#include "tst_editor_validation.moc"
