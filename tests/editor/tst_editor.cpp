#include "editor/editor_controls.h"
#include "editor/editor_layout.h"
#include "editor/incident_editor.h"
#include "gradient/gradient_draw.h"
#include "platform/picture_box.h"
#include "platform/twips.h"
#include "record/field_catalogue.h"
#include "test_services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace morvex;

namespace {

// Position and size are converted separately, so a right edge is the converted left plus the
// converted width, not the conversion of their sum. Expected rectangles have to be rounded in this
// way to match the widgets exactly.
QRect px(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// One editor over its own test services; `loaded` runs the load as on a second start (no
// first-run greeting).
struct Fixture {
    explicit Fixture(Lang lang, bool loaded = false) {
        // The start counter is written before the editor is built, so it is already in the
        // settings when load() runs.
        ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                           QStringLiteral("NumTimes"), QStringLiteral("3"));
        editor = std::make_unique<IncidentEditor>(lang, ts.services());
        // Without the load the editor stays as its constructor leaves it, which is what the cases
        // on the start state and on the blank form look at.
        if (loaded) editor->load();
    }
    // A control that is not found comes back null after a warning with its name. Many callers use
    // the pointer at once, so that warning tells which name was wrong.
    template <class T = QWidget> T* get(const QString& name) const {
        T* w = editor->control<T>(name);
        if (!w) qWarning() << "no control" << name;
        return w;
    }
    // Declared before the editor because members are destroyed in reverse order: the editor goes
    // first, while the services it was given still exist.
    test::TestServices ts;
    std::unique_ptr<IncidentEditor> editor;
};

// Places of the 38 data controls outside the channel grid (left, top, width, height in twips).
struct Place {
    const char* name;
    int left, top, width, height;
};
// These 38 entries and the 80 cells of the channel grid must together name each control behind the
// record once; a missing or doubled entry fails the count in the place test.
const Place kPlaces[] = {
    {"TextContactoEmpresa", 125, 675, 2895, 315},
    {"txtFields(77)", 3125, 675, 1095, 315},
    {"TextContactoResponsable", 125, 1275, 4095, 315},
    {"txtFields(1)", 125, 1875, 1215, 315},
    {"txtFields(2)", 1445, 1875, 1335, 315},
    {"txtelefonos", 2885, 1580, 1330, 315},
    {"txtFields(4)", 2885, 1875, 1330, 315},
    {"TextCorreo", 125, 2475, 4095, 315},
    {"TextWeb", 125, 3075, 4095, 315},
    {"txtFields(50)", 125, 3675, 4095, 315},
    {"txtFields(76)", 125, 4275, 735, 315},
    {"textPoblacion", 965, 4275, 3255, 315},
    {"TextCiudad", 125, 4875, 4095, 315},
    {"Label_fecha", 6530, 5520, 1095, 285},
    {"txtFields(51)", 9410, 5520, 3735, 285},
    {"Com_digana2", 125, 6675, 2295, 330},
    {"Com_digana3", 2525, 6675, 2895, 330},
    {"Com_digana5", 5525, 6675, 1335, 330},
    {"Com_digana9", 6965, 6675, 1500, 330},
    {"Com_digana7", 8525, 6675, 1695, 330},
    {"Com_digana6", 10325, 6675, 1740, 330},
    {"Com_digana4", 12125, 6675, 3420, 330},
    {"Com_digana8", 15605, 6675, 2100, 330},
    {"txtFields(53)", 125, 7275, 8460, 315},
    {"txtFields(52)", 8715, 7275, 1560, 315},
    {"Check_MismaAntena", 10395, 7075, 5820, 255},
    {"Check_ExisteCobertura", 10395, 7315, 5820, 255},
    {"textComentario", 125, 8115, 7140, 1520},
    {"TexAntena", 7325, 8115, 1680, 315},
    {"txtFields(54)", 7325, 8715, 1680, 315},
    {"txtFields(55)", 7325, 9315, 1680, 315},
    {"txtFields(56)", 9075, 8115, 2880, 315},
    {"txtFields(57)", 9075, 8715, 2880, 315},
    {"txtFields(58)", 9075, 9315, 2880, 315},
    {"TextNombreCentro", 12245, 8115, 3855, 315},
    {"txtFields(75)", 12245, 8715, 735, 315},
    {"TextPoblacionCentro", 13085, 8715, 3030, 315},
    {"TextCiudadCentro", 12245, 9315, 3855, 315},
};

// Grid columns: left, width, height in twips, typed limit.
struct GridColumn {
    int left, width, height, limit;
};
// The columns stand in the order A/D box, channel, level, CBER, MER, C/N, quality, observation,
// which the name list in the place test follows. Tops are left out because they depend on the row.
const GridColumn kGrid[8] = {{4565, 660, 255, -1},  {5405, 615, 315, 3},   {6125, 615, 315, 20},
                             {6845, 615, 315, 20},  {7565, 615, 315, 20},  {8285, 615, 315, 20},
                             {9005, 4170, 330, -1}, {13325, 4335, 315, 70}};

// Labels and the various buttons, check boxes and radio buttons included, have no common text() in
// Qt, so both bases are tried. Another kind of widget gives an empty text, which fails against a
// caption that is not empty.
QString textOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return {};
}

// The result -1 means that the widget is neither of the two limited boxes.
int typedLimit(QWidget* w) {
    if (auto* e = qobject_cast<LimitedLineEdit*>(w)) return e->limit();
    if (auto* e = qobject_cast<LimitedTextEdit*>(w)) return e->limit();
    return -1;
}

// A multi-line box gives its line breaks as a single \n, while the record stores CR LF, so the two
// texts cannot be compared directly.
QString editText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
    return {};
}

// QLineEdit leaves its cursor behind the new text, but QPlainTextEdit puts it at the start.
// Without the move to the end, the keys typed next would land in front of the text.
void setEditText(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(t);
        e->moveCursor(QTextCursor::End);
    }
}

// A null widget, or one without a named ancestor, gives an empty name, which matches no entry in
// the expected order.
QString focusName(QWidget* w) {
    // An editable combo box's focus may sit in its edit part.
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// A record with a different value in every field: space-padded, no leading spaces.
IncidentRecord sampleRecord() {
    IncidentRecord r = IncidentRecord::blankForm();
    QByteArray reserved;
    for (int i = 1; i <= 30; ++i)
        reserved.append(char(i));
    r.setReserved(reserved);
    const char* checks[] = {"0", "1", "2"};
    for (int i = 0; i < kFieldCount; ++i) {
        const RecordField& f = kFields[std::size_t(i)];
        switch (f.kind) {
        case FieldKind::Check:
            r.setField(i, QString::fromLatin1(checks[i % 3]));
            break;
        case FieldKind::Date:
            r.setField(i, QStringLiteral("05/03/2012"));
            break;
        case FieldKind::Reserved:
            break;
        default:
            r.setField(i, (QStringLiteral("%1ñç·é x").arg(i)).left(f.width));
        }
    }
    r.setField(fieldIndexOfControl("textComentario"), QStringLiteral("Línea uno\r\nLínea dos\r\n\r\nfin"));
    return r;
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name without that ending; both
// must be declared here for Qt Test to pair them.
class TstEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataControlsHaveTheirKindLimitAndPlace_data();
    void dataControlsHaveTheirKindLimitAndPlace();
    void textsComeFromTheTables_data();
    void textsComeFromTheTables();
    void workingControlsPanelsAndTimers();
    void stateWhenCreated_data();
    void stateWhenCreated();
    void typedLimitsLeaveProgramTextWhole_data();
    void typedLimitsLeaveProgramTextWhole();
    void commentCountsALineBreakAsTwo();
    void comboBoxesKeepTypedText();
    void checkBoxesHaveThreeStatesAndAClickNeverGreys();
    void focusMovesInReadingOrder();
    void recordThroughTheControlsIsByteForByte();
    void emptyEditorWritesTheBlankForm();
    void readingReacts_data();
    void readingReacts();
    void damagedCheckFieldLeavesItsBox();
    void neverWrittenRecordShowsEmptyBoxes();
    void backgroundFollowsTheEditor();
    void gradientPixelsAreThoseOfItsLines_data();
    void controlsFoundByNameAsFindChildFindsThem();
    void labelsSizedToTheirTextsAsALabelSizesItself_data();
    void labelsSizedToTheirTextsAsALabelSizesItself();
    void gradientPixelsAreThoseOfItsLines();
};

// The language travels as an int and is cast back in the test. stateWhenCreated_data() calls this
// function too, so a row added here runs in both tests.
void TstEditor::dataControlsHaveTheirKindLimitAndPlace_data() {
    QTest::addColumn<int>("lang");
    QTest::newRow("Spanish") << int(Lang::Spanish);
    QTest::newRow("Catalan") << int(Lang::Catalan);
}

// All 118 controls behind the record: kind from the field, typed limit from the catalogue,
// place from the form's layout, on the background picture box.
void TstEditor::dataControlsHaveTheirKindLimitAndPlace() {
    QFETCH(int, lang);
    Fixture f{Lang(lang)};
    QWidget* background = f.get(Lang(lang) == Lang::Spanish ? QStringLiteral("Picture_castellano")
                                                            : QStringLiteral("Picture_catalan"));
    QVERIFY(qobject_cast<PictureBox*>(background));

    QMap<QString, QRect> places;
    for (const Place& p : kPlaces)
        places.insert(QString::fromLatin1(p.name), px(p.left, p.top, p.width, p.height));
    for (int row = 0; row < 10; ++row) {
        const ChannelRowControls& r = kChannelRows[std::size_t(row)];
        const char* names[8] = {r.analogDigital, r.channel, r.level,   r.cber,
                                r.mer,           r.cn,      r.quality, r.observation};
        for (int c = 0; c < 8; ++c)
            places.insert(QString::fromLatin1(names[c]),
                          px(kGrid[c].left, 675 + 480 * row, kGrid[c].width, kGrid[c].height));
    }
    QCOMPARE(places.size(), kKeyedFieldCount);

    int seen = 0;
    for (const RecordField& entry : kFields) {
        if (entry.kind == FieldKind::Reserved) continue;
        const QString name = QString::fromLatin1(entry.control);
        QWidget* w = f.get(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->parentWidget(), background);
        QVERIFY2(w->geometry() == places.value(name), qPrintable(name));
        switch (entry.kind) {
        case FieldKind::Text: {
            const bool multi =
                name == QLatin1String("textComentario") || name == QLatin1String("textPoblacion");
            QVERIFY2(multi ? bool(qobject_cast<LimitedTextEdit*>(w))
                           : bool(qobject_cast<LimitedLineEdit*>(w)),
                     qPrintable(name));
            QCOMPARE(typedLimit(w), entry.typedLimit);
            break;
        }
        case FieldKind::Combo:
            QVERIFY2(qobject_cast<QComboBox*>(w) && qobject_cast<QComboBox*>(w)->isEditable(),
                     qPrintable(name));
            break;
        case FieldKind::Date:
            QVERIFY(qobject_cast<QLabel*>(w));
            break;
        case FieldKind::Check:
            QVERIFY2(qobject_cast<QCheckBox*>(w) && qobject_cast<QCheckBox*>(w)->isTristate(),
                     qPrintable(name));
            break;
        case FieldKind::Reserved:
            break;
        }
        ++seen;
    }
    QCOMPARE(seen, 118);

    // Centred boxes; the coordinates box has no border.
    for (const char* name : {"txtFields(77)", "txtFields(1)", "txtFields(76)", "txtFields(75)",
                             "txtFields(42)", "txtFields(84)"})
        QCOMPARE(f.get<QLineEdit>(QString::fromLatin1(name))->alignment() & Qt::AlignHCenter,
                 Qt::AlignHCenter);
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("TextCorreo"))->alignment() & Qt::AlignHCenter, Qt::Alignment());
    QVERIFY(!f.get<QLineEdit>(QStringLiteral("txtFields(51)"))->hasFrame());
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("txtelefonos"))->palette().color(QPalette::Text),
             QColor(0, 128, 0));
}

void TstEditor::textsComeFromTheTables_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("what"); // caption, tooltip, or the number of a list item
    QTest::addColumn<QString>("spanish");
    QTest::addColumn<QString>("catalan");
    // Control and item together form the row's name, such as "Combo6 10", so two rows on one
    // control stay distinct and can be run singly. The literals hold accented letters and are
    // therefore read as UTF-8.
    auto row = [](const char* c, const char* what, const char* es, const char* ca) {
        QTest::addRow("%s %s", c, what) << QString::fromUtf8(c) << QString::fromUtf8(what)
                                        << QString::fromUtf8(es) << QString::fromUtf8(ca);
    };
    // Headings.
    row("Label17", "caption", "1. Datos de contacto de la empresa instaladora",
        "1. Dades de contacte de l'empresa instal·ladora");
    row("Label24", "caption",
        "3. Ubicación del centro emisor, datos técnicos y elementos utilizados para la medida",
        "3. Ubicació del centre emissor, dades tècniques i elements utilitzats per a la mesura");
    // Section 1.
    row("Label13", "caption", "Nombre de la empresa:      ", "Nom de l'empresa:   ");
    row("Label4", "caption", "Nº  Registro:", "Nº  Registre:");
    row("Label82", "caption", "Dirección completa:", "Adreça completa:");
    row("Label28", "caption", "DVB-T2     1k 2k 4k 8k 16k 32k", "DVB-T2     1k 2k 4k 8k 16k 32k");
    // Texts are compared letter for letter in both languages, so a change of wording or spacing in
    // the form's tables has to be repeated here.
    row("txtFields(77)", "tooltip", "Número de registro de instaladores de telecomunicaciones",
        "Numero de registre d'instal·ladors de telecomunicacións");
    row("TextContactoEmpresa", "tooltip", "Empresa que presenta la incidència",
        "Empresa que presenta la incidència");
    // Section 2.
    row("Label9", "caption", "Análisis subjetivo de la calidad de la señal",
        "Anàlisi subjectiva de la qualitat del senyal:");
    row("Check(4)", "caption", "A/D:", "A/D:");
    row("Label_FechaMedicion", "caption", "Fecha de la medición: ", "Data del mesurament: ");
    row("Label66", "tooltip",
        "Hay diez filas para introducir diez canales, dando prioridad a los que entren con mayor dificultad",
        "Hi ha deu files perquè introduir deu canals, donant prioritat a què entrin amb més dificultat");
    row("txtFields(33)", "tooltip",
        "La MER puede definirse, gráficamente, como el \"desparrame\" de puntos respecto al valor esperado. "
        "La "
        "diferencia entre esos valores se aprecia observando la separación entre dos vectores",
        "La MER pot definir-se, gràficament, com una \"escampada\" de punts respecte al valor esperat. La "
        "diferència entre aquests valors s'aprecia observant la separació entre dos vectors ");
    row("Check(7)", "tooltip", "Analógico/Digital?", "Analògic/Digital?");
    row("Label_fecha", "tooltip",
        "Fecha en la cual la empresa instaladora hace las mediciones el el lugar afectado",
        "Data en la qual l'empresa instal·ladora fa els mesuraments el el lloc afectat");
    // List items are numbered from 1: "10" here is the item at index 9.
    row("Combo6", "10", "Saturación de la señal proveniente de la antena Tx",
        "Saturació del senyal provinent de l'antena Tx");
    row("Combo2", "3", "No demodula correctamente nunca o casi nunca",
        "No demodula correctament mai o gairebé mai");
    // Section 3.
    row("Label40", "caption", "Calidad en general de la señal:", " Qualitat en general del senyal:");
    // The run of spaces belongs to the caption and is compared with it, so it must not be trimmed.
    row("Label37", "caption",
        "C. P.:                               ", "C. P.:                               ");
    row("Check_ExisteCobertura", "caption", "Existe cobertura de televisión analógica?",
        "Hi ha cobertura de televisió analògica?   ");
    row("Com_digana3", "tooltip", "Calidad en general de la señal recibida",
        "Qualitat en general del senyal rebutda");
    row("Com_digana2", "1", "TDT por Satélite", "TDT per Satèl·lit");
    row("Com_digana3", "10", "10 - Excelente", "10 - Excel·lent");
    row("Com_digana5", "8", "QAM 256", "QAM 256");
    row("Com_digana6", "6", "32k (27.265 portadoras)", "32k (27.265 portadores)");
    row("Com_digana7", "2", "Redes SFN", "Xarxes SFN");
    row("Com_digana9", "1", "Horizontal", "Horizontal");
    row("Com_digana4", "6", "Zonas de vegetación, arboles etc.", "Zones de vegetació, arboris etc.");
    row("Com_digana8", "31", "MVISION", "MVISION");
    // The last item of the longest list; together with the check of the count it shows that the
    // list is complete to its end.
    row("Com_digana8", "45", "WISI", "WISI");
    // Command panel and hidden panels.
    row("Option_catalan", "caption", "Catalán", "Català");
    row("Com_nuevo", "caption", "Empezar", "Començar");
    row("Com_paste", "tooltip",
        "Pega en las cajas los datos que hayan almacenados desde la ultima vez que se hizo una copia",
        "Per poder enganxar primerament s'ha de copiar en mode d'edició");
    row("Label32", "caption", "Impresoras disponibles en tu sistema",
        "Impressores disponibles en el teu sistema");
    row("Label31", "caption", "     REGULAR: pixela ", "     REGULAR: pixela ");
    row("Label83", "caption", "MALA: no demodula correctamente nunca o casi nunca",
        "DOLENTA: no demodula correctament mai o gairebé mai");
    row("PictureMovemos", "tooltip",
        "Enganchando el control por sus extremos se puede mover por el formulario",
        "Enganxant el control pels seus extrems es pot moure pel formulari");
    row("Com_NoCerrar", "caption", "Usado como call para que no deje cerrar",
        "Usado como call para que no deje cerrar");
}

void TstEditor::textsComeFromTheTables() {
    QFETCH(QString, control);
    QFETCH(QString, what);
    QFETCH(QString, spanish);
    QFETCH(QString, catalan);
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        // The editor is not loaded here: captions, tooltips and lists must already be in place
        // after construction.
        Fixture f(lang);
        QWidget* w = f.get(control);
        QVERIFY(w);
        const QString expected = lang == Lang::Spanish ? spanish : catalan;
        if (what == QLatin1String("caption"))
            QCOMPARE(textOf(w), expected);
        else if (what == QLatin1String("tooltip"))
            QCOMPARE(w->toolTip(), expected);
        else {
            auto* combo = qobject_cast<QComboBox*>(w);
            QVERIFY(combo);
            // The quality lists Combo1 to Combo10 are not in the map and take the default of 10
            // below. A new list of another length needs an entry here.
            const QMap<QString, int> counts{{"Com_digana2", 10}, {"Com_digana3", 10}, {"Com_digana5", 8},
                                            {"Com_digana6", 6},  {"Com_digana7", 2},  {"Com_digana9", 2},
                                            {"Com_digana4", 9},  {"Com_digana8", 45}};
            QCOMPARE(combo->count(), counts.value(control, 10));
            // The row counts from 1 and the combo box from 0, so "45" reads index 44.
            QCOMPARE(combo->itemText(what.toInt() - 1), expected);
        }
    }
}

// The editor is loaded here, because the timers are checked in the state the load leaves them in.
// Hidden controls are tested with isHidden(), which tells the widget's own setting and does not
// depend on whether the editor window is on the screen.
void TstEditor::workingControlsPanelsAndTimers() {
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        Fixture f(lang, true);
        const bool es = lang == Lang::Spanish;
        // Operation buttons, never shown.
        for (const char* name : {"Com_guardar", "Com_NoCerrar", "ComAbrir_colores", "ComCerrar_colores",
                                 "Com_copy", "Comm1", "Comm5", "Comm10"}) {
            auto* b = f.get<QPushButton>(QString::fromLatin1(name));
            QVERIFY2(b && b->isHidden(), name);
        }
        QCOMPARE(f.get<QPushButton>(QStringLiteral("Comm10"))->text(), QStringLiteral("10"));
        for (const char* name : {"Check1", "Label_Pasword", "Label_idioma", "Label_ExisteCobertura",
                                 "Label_MismaAntena", "txtImprimir"})
            QVERIFY2(f.get(QString::fromLatin1(name)) && f.get(QString::fromLatin1(name))->isHidden(), name);
        // Grey means that no channel has been seen yet; readingReacts() shows one channel number
        // turning it to checked.
        QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check1"))->checkState(), Qt::PartiallyChecked);
        QCOMPARE(f.get(QStringLiteral("txtImprimir"))->size(), px(0, 0, 10500, 1520).size());

        // The focus holder: enabled, beyond the visible width, covered by Picture3.
        auto* anular = f.get<QPushButton>(QStringLiteral("ComAnular"));
        QWidget* cover = f.get(QStringLiteral("Picture3"));
        QVERIFY(anular->isEnabled() && !anular->isHidden());
        QCOMPARE(anular->text(), QStringLiteral("Modificar"));
        QVERIFY(anular->font().bold());
        QVERIFY(anular->x() >= twipsToPixels(17985));
        QVERIFY(cover->geometry().contains(anular->geometry()));
        // Among the children of one parent, a later place in the list means higher in the stack,
        // so Picture3 lies over the button and not under it.
        QVERIFY(cover->parentWidget()->children().indexOf(cover) >
                cover->parentWidget()->children().indexOf(anular));

        // Markers at their parked places, over the parking box of the variant.
        QWidget* parking = f.get(es ? QStringLiteral("Picture2") : QStringLiteral("Picture1"));
        QVERIFY(parking);
        // The other variant's parking box must not exist at all. The editor is asked directly
        // because get() would log a warning for the expected null.
        QVERIFY(!f.editor->control(es ? QStringLiteral("Picture1") : QStringLiteral("Picture2")));
        // The lefts are 240 twips apart and the markers 180 wide, so neighbours leave a gap of 60
        // twips. All four lie beyond the visible width of 17985.
        const std::pair<const char*, int> markers[] = {
            {"ImaRojo", 20880}, {"Option_dB", 21120}, {"Option_ber", 21360}, {"Option_analisis", 21600}};
        for (auto [name, left] : markers) {
            auto* m = f.get<MarkerButton>(QString::fromLatin1(name));
            QVERIFY2(m, name);
            QCOMPARE(m->geometry(), px(left, 6600, 180, 180));
            QCOMPARE(m->colour(), QColor(255, 0, 0));
            QVERIFY(parking->geometry().contains(m->geometry()));
        }

        // The panels: hidden, placed, with their contents.
        QWidget* help = f.get(QStringLiteral("PictureMovemos"));
        QVERIFY(help->isHidden());
        QCOMPARE(help->geometry(), px(1320, 2280, 15135, 4755));
        QVERIFY(f.get(es ? QStringLiteral("Image2") : QStringLiteral("ImaCancel"))->parentWidget() == help);
        QCOMPARE(help->findChildren<OutlineShape*>().size(), 5); // four dotted boxes and the legend line
        QWidget* print = f.get(QStringLiteral("Fram_imprime"));
        QVERIFY(print->isHidden());
        QCOMPARE(print->geometry(), px(6840, 4335, 4335, 3000));
        QCOMPARE(f.get(QStringLiteral("List_imp"))->parentWidget(), print);
        // The two language variants have slightly different layouts, hence the separate rectangles
        // here and for two controls of the command panel.
        QCOMPARE(f.get(QStringLiteral("Label32"))->geometry(),
                 es ? px(120, 200, 3615, 255) : px(120, 195, 3735, 255));

        // The command panel: three tools inside the frame, the rest on top of it.
        QWidget* frame = f.get(QStringLiteral("Frame_multiple"));
        QCOMPARE(frame->geometry(), px(16320, 7050, 1485, 2655));
        // Parentage matters beyond the looks: disabling the frame also disables its children,
        // while controls that merely lie on top of it keep their own state.
        for (const char* name : {"Com_borra_tex", "Com_paste", "Com_copy_directo"})
            QCOMPARE(f.get(QString::fromLatin1(name))->parentWidget(), frame);
        // This place is relative to the frame, its parent; the places of the controls lying on top
        // of the frame are given in the form's coordinates.
        QCOMPARE(f.get(QStringLiteral("Com_borra_tex"))->geometry(), px(1030, 1470, 375, 340));
        QCOMPARE(f.get(QStringLiteral("Option_catalan"))->geometry(),
                 es ? px(16440, 7400, 1215, 210) : px(16440, 7395, 1215, 210));
        QCOMPARE(f.get(QStringLiteral("Com_resolucion"))->geometry(),
                 es ? px(17360, 7730, 375, 340) : px(17355, 7730, 375, 340));
        QVERIFY(!f.get<QPushButton>(QStringLiteral("Com_about"))->icon().isNull());

        // Name, interval in milliseconds, and whether the timer runs once the load is done. The
        // last three must wait, so a load that started one of them would fail here.
        const std::tuple<const char*, int, bool> timers[] = {{"tmrHora", 1000, true},
                                                             {"Tim_destello_cuadrado", 700, true},
                                                             {"TimAyuda", 19000, false},
                                                             {"Tim_des_canales", 1, false},
                                                             {"Tim_des_canales_desconecta", 5000, false}};
        for (auto [name, interval, running] : timers) {
            // Timers are not widgets, so they are looked up with findChild() and not through
            // control().
            auto* t = f.editor->findChild<QTimer*>(QString::fromLatin1(name));
            QVERIFY2(t, name);
            QCOMPARE(t->interval(), interval);
            QCOMPARE(t->isActive(), running);
        }
    }
}

void TstEditor::stateWhenCreated_data() {
    dataControlsHaveTheirKindLimitAndPlace_data();
}

void TstEditor::stateWhenCreated() {
    QFETCH(int, lang);
    Fixture f{Lang(lang)};
    for (QLineEdit* e : f.editor->findChildren<QLineEdit*>())
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    for (QPlainTextEdit* e : f.editor->findChildren<QPlainTextEdit*>())
        QVERIFY(e->toPlainText().isEmpty());
    for (QComboBox* c : f.editor->findChildren<QComboBox*>()) {
        QCOMPARE(c->currentIndex(), -1);
        QVERIFY(c->currentText().isEmpty());
        QVERIFY(c->count() > 0);
    }
    int checks = 0;
    for (const RecordField& entry : kFields) {
        if (entry.kind != FieldKind::Check) continue;
        auto* box = f.get<QCheckBox>(QString::fromLatin1(entry.control));
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        const bool first = qstrcmp(entry.control, "Check(0)") == 0;
        QCOMPARE(box->isEnabled(), !first || Lang(lang) == Lang::Catalan);
        ++checks;
    }
    QCOMPARE(checks, 12);
    QVERIFY(!f.get<QRadioButton>(QStringLiteral("Option_castellano"))->isChecked());
    QVERIFY(!f.get<QRadioButton>(QStringLiteral("Option_catalan"))->isChecked());
    QVERIFY(f.get(QStringLiteral("Com_nuevo"))->isHidden());
    QVERIFY(f.get(QStringLiteral("ComModificar"))->isHidden());
    QVERIFY(!f.get(QStringLiteral("Frame_multiple"))->isEnabled());
    QVERIFY(!f.get(QStringLiteral("Com_paste"))->isEnabled());
    QVERIFY(f.get(QStringLiteral("Com_imp"))->isEnabled());
    for (const char* name : {"Label_fecha", "lblRegistro", "lblBD", "lblHora"})
        QVERIFY(f.get<QLabel>(QString::fromLatin1(name))->text().isEmpty());
}

void TstEditor::typedLimitsLeaveProgramTextWhole_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("warnings"); // boxes the two typed letters raise where letters are refused
    QTest::newRow("company 50") << "TextContactoEmpresa" << 50 << 0;
    QTest::newRow("registry 10") << "txtFields(77)" << 10 << 2;
    QTest::newRow("third phone label 15") << "txtelefonos" << 15 << 0;
    QTest::newRow("web 100") << "TextWeb" << 100 << 0;
    QTest::newRow("postcode 5") << "txtFields(76)" << 5 << 2;
    QTest::newRow("channel 3") << "txtFields(45)" << 3 << 2;
    QTest::newRow("level 20") << "txtFields(5)" << 20 << 2;
    QTest::newRow("observation 70") << "txtFields(60)" << 70 << 0;
    QTest::newRow("satellite 112") << "txtFields(53)" << 112 << 0;
    QTest::newRow("town, multi-line 50") << "textPoblacion" << 50 << 0;
}

void TstEditor::typedLimitsLeaveProgramTextWhole() {
    QFETCH(QString, control);
    QFETCH(int, limit);
    Fixture f(Lang::Spanish);
    f.editor->Fijar_Modo(1);
    QWidget* w = f.get(control);
    QVERIFY(w && w->isEnabled());

    // Typing stops at the limit.
    QTest::keyClicks(w, QString(limit + 4, QLatin1Char('7')));
    QCOMPARE(editText(w), QString(limit, QLatin1Char('7')));

    // Text the program sets is kept whole, and typing cannot make it longer.
    const QString longer(limit + 12, QLatin1Char('A'));
    setEditText(w, longer);
    QCOMPARE(editText(w), longer);
    QFETCH(int, warnings);
    f.ts.dialogs.script = QList<MsgAnswer>(warnings, MsgAnswer::Ok);
    QTest::keyClicks(w, QStringLiteral("zz"));
    QCOMPARE(editText(w), longer);
    QCOMPARE(f.ts.dialogs.shown.size(), warnings);
    // Deleting from it still works.
    QTest::keyClick(w, Qt::Key_Backspace);
    QCOMPARE(editText(w).size(), longer.size() - 1);

    // Pasting is cut to the room left: Ctrl+V, and for a one-line box the context menu.
    setEditText(w, QStringLiteral("ab"));
    QGuiApplication::clipboard()->setText(QString(limit, QLatin1Char('p')));
    QTest::keyClick(w, Qt::Key_End);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editText(w), QStringLiteral("ab") + QString(limit - 2, QLatin1Char('p')));
    if (auto* line = qobject_cast<LimitedLineEdit*>(w)) {
        line->setText(QStringLiteral("x"));
        line->setCursorPosition(1);
        std::unique_ptr<QMenu> menu(line->createLimitedContextMenu());
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        QVERIFY(paste);
        paste->trigger();
        QCOMPARE(line->text(), QStringLiteral("x") + QString(limit - 1, QLatin1Char('p')));
    }
}

void TstEditor::commentCountsALineBreakAsTwo() {
    Fixture f(Lang::Catalan);
    f.editor->Fijar_Modo(1);
    auto* box = f.get<LimitedTextEdit>(QStringLiteral("textComentario"));
    QCOMPARE(box->limit(), 1000);
    box->setPlainText(QString(997, QLatin1Char('a')));
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return); // 999
    QTest::keyClick(box, Qt::Key_Return); // would be 1001: refused
    // At 999 there is room for one character more: "b" brings the length to 1000 and "c" is
    // refused.
    QTest::keyClicks(box, QStringLiteral("bc"));
    QCOMPARE(box->toPlainText(), QString(997, QLatin1Char('a')) + QStringLiteral("\nb"));
    // storedLength() counts the single \n as two: 997 + 2 + 1 = 1000, although the box itself
    // holds 999 characters.
    QCOMPARE(LimitedTextEdit::storedLength(box->toPlainText()), 1000);

    // A paste stops before a line break that does not fit.
    box->setPlainText(QString(998, QLatin1Char('a')));
    box->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\r\ny"));
    // 998 and "x" make 999, and the break would need two more. The paste ends there: "y" would
    // still fit, but it is not taken, as it would join two lines into one.
    box->paste();
    QCOMPARE(box->toPlainText(), QString(998, QLatin1Char('a')) + QStringLiteral("x"));

    // The whole comment always fits its 1000-byte field, line breaks as CR LF.
    box->setPlainText(QString());
    // 400 rounds would need 1200 bytes. After 333 rounds the length is 999, one more "a" makes it
    // 1000, and the remaining keys are refused, so the field is filled exactly to its end.
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(box, Qt::Key_A);
        QTest::keyClick(box, Qt::Key_Return);
    }
    f.editor->recordFromControls();
    const QString stored = f.editor->record().field(fieldIndexOfControl("textComentario"));
    QCOMPARE(stored.size(), 1000);
    QVERIFY(stored.startsWith(QStringLiteral("a\r\na\r\n")));
    QCOMPARE(LimitedTextEdit::storedLength(box->toPlainText()), 1000);
    // The stored text is the box's own text with longer line breaks, so nothing was cut on the way
    // into the record.
    QCOMPARE(stored, box->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

void TstEditor::comboBoxesKeepTypedText() {
    Fixture f(Lang::Spanish);
    f.editor->Fijar_Modo(1);
    auto* combo = f.get<QComboBox>(QStringLiteral("Com_digana2"));
    // Keys go to the edit part, which is the widget that takes the typing in an editable combo
    // box.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Antena colectiva"));
    // Return is the key with which an editable QComboBox by default adds the typed text to its
    // list.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("Antena colectiva"));
    QCOMPARE(combo->count(), 10); // nothing added to the list

    // The start of an item is not completed to the item.
    auto* quality = f.get<QComboBox>(QStringLiteral("Combo9"));
    QTest::keyClicks(quality->lineEdit(), QStringLiteral("Pix"));
    QCOMPARE(quality->currentText(), QStringLiteral("Pix"));

    // Choosing an item stores the editor language's text; a 60-character free text is cut to 50
    // in the record only.
    quality->setCurrentIndex(9);
    const QString free60(60, QLatin1Char('q'));
    combo->setEditText(free60);
    // The cut to 50 takes place in this copy from controls to record; the box keeps its 60
    // characters, as the last comparison shows.
    f.editor->recordFromControls();
    QCOMPARE(f.editor->record().value(fieldIndexOfControl("Combo9")),
             QStringLiteral("Saturación de la señal proveniente de la antena Tx"));
    QCOMPARE(f.editor->record().value(fieldIndexOfControl("Com_digana2")), QString(50, QLatin1Char('q')));
    QCOMPARE(combo->currentText(), free60);
}

void TstEditor::checkBoxesHaveThreeStatesAndAClickNeverGreys() {
    // Catalan, because Check(0) starts out disabled in the Spanish editor and would ignore the
    // clicks.
    Fixture f(Lang::Catalan);
    for (const char* name : {"Check(0)", "Check(6)", "Check_MismaAntena"}) {
        auto* box = f.get<QCheckBox>(QString::fromLatin1(name));
        box->show();
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        QList<Qt::CheckState> seen;
        // A tristate QCheckBox normally goes round through grey, so from grey the third click
        // would bring grey back. Here it must give checked again: grey is left by the first click
        // and not reached by clicking any more.
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            seen << box->checkState();
        }
        // The space bar has to follow the same rule as the mouse.
        QTest::keyClick(box, Qt::Key_Space);
        seen << box->checkState();
        QCOMPARE(seen, (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked,
                                              Qt::Checked}));
        box->setCheckState(Qt::PartiallyChecked); // the program may grey it
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        box->hide();
    }
}

// Section 1 top to bottom and left to right, the grid row by row from the A/D box to the
// observation, the coordinates, then section 3; hidden and parked controls never come.
void TstEditor::focusMovesInReadingOrder() {
    Fixture f(Lang::Spanish, true);
    // Tab passes over disabled controls, and Check(0) starts disabled in the Spanish editor, so
    // the form is prepared before the walk begins.
    f.editor->Fijar_Modo(1);
    f.editor->Activar_Checks();
    f.editor->show();
    f.editor->activateWindow();
    // Without an active window focusWidget() would return null and the walk could not start.
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));

    // txtelefonos comes before txtFields(1) although it stands further to the right, because its
    // top of 1580 twips is higher than the 1875 of the row beneath it.
    QStringList expected = {"TextContactoEmpresa", "txtFields(77)", "TextContactoResponsable",
                            "txtelefonos",         "txtFields(1)",  "txtFields(2)",
                            "txtFields(4)",        "TextCorreo",    "TextWeb",
                            "txtFields(50)",       "txtFields(76)", "textPoblacion",
                            "TextCiudad"};
    // Written out by hand because the numbers of the text boxes and of the quality lists follow no
    // order down the rows; just the A/D boxes count from 0 to 9.
    const char* grid[10][8] = {
        {"Check(0)", "txtFields(42)", "txtFields(5)", "txtFields(20)", "txtFields(33)", "txtFields(72)",
         "Combo6", "txtFields(66)"},
        {"Check(1)", "txtFields(46)", "txtFields(7)", "txtFields(22)", "txtFields(34)", "txtFields(73)",
         "Combo1", "txtFields(67)"},
        {"Check(2)", "txtFields(43)", "txtFields(8)", "txtFields(23)", "txtFields(35)", "txtFields(74)",
         "Combo7", "txtFields(65)"},
        {"Check(3)", "txtFields(44)", "txtFields(10)", "txtFields(25)", "txtFields(36)", "txtFields(78)",
         "Combo5", "txtFields(64)"},
        {"Check(4)", "txtFields(49)", "txtFields(11)", "txtFields(26)", "txtFields(37)", "txtFields(79)",
         "Combo9", "txtFields(68)"},
        {"Check(5)", "txtFields(41)", "txtFields(13)", "txtFields(28)", "txtFields(38)", "txtFields(80)",
         "Combo4", "txtFields(63)"},
        {"Check(6)", "txtFields(47)", "txtFields(14)", "txtFields(29)", "txtFields(39)", "txtFields(81)",
         "Combo8", "txtFields(69)"},
        {"Check(7)", "txtFields(40)", "txtFields(16)", "txtFields(30)", "txtFields(59)", "txtFields(82)",
         "Combo3", "txtFields(62)"},
        {"Check(8)", "txtFields(48)", "txtFields(17)", "txtFields(31)", "txtFields(70)", "txtFields(83)",
         "Combo10", "txtFields(61)"},
        {"Check(9)", "txtFields(45)", "txtFields(19)", "txtFields(32)", "txtFields(71)", "txtFields(84)",
         "Combo2", "txtFields(60)"},
    };
    for (auto& row : grid)
        for (const char* name : row)
            expected << QString::fromLatin1(name);
    // The six small boxes beside the comment go row by row, at tops 8115, 8715 and 9315. The four
    // boxes at the right then follow as a block of their own, although TextNombreCentro stands as
    // high as TexAntena.
    expected << "txtFields(51)"
             << "Com_digana2"
             << "Com_digana3"
             << "Com_digana5"
             << "Com_digana9"
             << "Com_digana7"
             << "Com_digana6"
             << "Com_digana4"
             << "Com_digana8"
             << "txtFields(53)"
             << "txtFields(52)"
             << "Check_MismaAntena"
             << "Check_ExisteCobertura"
             << "textComentario"
             << "TexAntena"
             << "txtFields(56)"
             << "txtFields(54)"
             << "txtFields(57)"
             << "txtFields(55)"
             << "txtFields(58)"
             << "TextNombreCentro"
             << "txtFields(75)"
             << "TextPoblacionCentro"
             << "TextCiudadCentro";

    f.get(QStringLiteral("TextContactoEmpresa"))->setFocus();
    QStringList seen;
    // The list holds 117 names, the 118 controls without the date label, so 160 steps are enough
    // to pass the command buttons and come round to the start.
    for (int i = 0; i < 160; ++i) {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        // The name is noted before Tab is pressed, so the first entry is the starting box itself.
        seen << focusName(w);
        // A multi-line box takes Tab as text by default; the expected order can hold only if
        // textPoblacion and textComentario let it move the focus.
        QTest::keyClick(w, Qt::Key_Tab);
    }
    QCOMPARE(seen.mid(0, expected.size()), expected);
    // The whole cycle: back to the start after the visible command buttons, nothing hidden or
    // parked on the way.
    const qsizetype cycle = seen.indexOf(QStringLiteral("TextContactoEmpresa"), 1);
    // The search began at index 1, past the starting entry, so its result is the length of one
    // round. If the round does not close, the result is -1 and this check fails.
    QVERIFY(cycle > expected.size());
    for (qsizetype i = 0; i < cycle; ++i) {
        QWidget* w = f.get(seen[i]);
        QVERIFY2(w->isVisible(), qPrintable(seen[i]));
        // Positions are mapped to the editor because the controls have different parents. From
        // 17985 twips on lies the parking area.
        QVERIFY2(w->mapTo(f.editor.get(), QPoint(0, 0)).x() < twipsToPixels(17985), qPrintable(seen[i]));
    }
    // The button stays enabled to be able to hold the focus, yet Tab must not lead to it.
    QVERIFY(!seen.contains(QStringLiteral("ComAnular")));
}

// A record read into the controls and written back from them is the same, byte for byte.
void TstEditor::recordThroughTheControlsIsByteForByte() {
    Fixture f(Lang::Spanish, true);
    const IncidentRecord sample = sampleRecord();
    f.editor->record() = sample;
    f.editor->controlsFromRecord();
    // The break is shown as \n, and the spaces that fill the field up are not shown.
    QCOMPARE(f.get<QPlainTextEdit>(QStringLiteral("textComentario"))->toPlainText(),
             QStringLiteral("Línea uno\nLínea dos\n\nfin"));
    QCOMPARE(f.get<QLabel>(QStringLiteral("Label_fecha"))->text(), QStringLiteral("05/03/2012"));
    // Forget the texts so that what comes back can only come from the controls.
    for (int i = 0; i < kFieldCount; ++i)
        if (kFields[std::size_t(i)].kind != FieldKind::Reserved)
            f.editor->record().setField(i, QStringLiteral("#"));
    // The reserved bytes were spared above because no control could bring them back; they have to
    // come through this call untouched for the bytes to match.
    f.editor->recordFromControls();
    QCOMPARE(f.editor->record().bytes(), sample.bytes());
}

void TstEditor::emptyEditorWritesTheBlankForm() {
    Fixture f(Lang::Catalan);
    f.editor->recordFromControls();
    // Grey check boxes, empty texts and unselected lists have to give exactly the bytes of a blank
    // form, or opening and saving an empty editor would produce a different record.
    QCOMPARE(f.editor->record().bytes(), IncidentRecord::blankForm().bytes());
}

void TstEditor::readingReacts_data() {
    // A string with one digit per read, so "12" means a record with 1 and then a record with 2
    // shown in the same editor.
    QTest::addColumn<QString>("digits"); // successive reads of Check(2) and Check_ExisteCobertura
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("answer");
    QTest::newRow("checked") << "1"
                             << "D"
                             << "SI";
    QTest::newRow("unchecked") << "0"
                               << "A"
                               << "NO";
    QTest::newRow("grey") << "2"
                          << "A/D:"
                          << "";
    // A grey read changes neither text: "D" and "SI" stay from the read before it. With grey alone
    // the start texts are seen, "A/D:" and an empty answer.
    QTest::newRow("checked then grey") << "12"
                                       << "D"
                                       << "SI";
    QTest::newRow("unchecked then grey") << "02"
                                         << "A"
                                         << "NO";
    QTest::newRow("checked then unchecked") << "10"
                                            << "A"
                                            << "NO";
}

void TstEditor::readingReacts() {
    QFETCH(QString, digits);
    QFETCH(QString, caption);
    QFETCH(QString, answer);
    // One editor serves all the digits of a row, so what an earlier read leaves behind is part of
    // the result.
    Fixture f(Lang::Spanish, true);
    for (QChar d : digits) {
        // A fresh blank record for each read, so nothing but the two fields set below differs from
        // a blank form.
        IncidentRecord r = IncidentRecord::blankForm();
        r.setField(fieldIndexOfControl("Check(2)"), QString(d));
        r.setField(fieldIndexOfControl("Check_ExisteCobertura"), QString(d));
        f.editor->record() = r;
        f.editor->controlsFromRecord();
    }
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check(2)"))->text(), caption);
    QCOMPARE(f.get<QLabel>(QStringLiteral("Label_ExisteCobertura"))->text(), answer);
    // The neighbours were blank in the records, so they must keep their start texts: a read may
    // touch just the control of its own field.
    QCOMPARE(f.get<QLabel>(QStringLiteral("Label_MismaAntena"))->text(), QString());
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check(3)"))->text(), QStringLiteral("A/D:"));
    // A record without a channel leaves the channel flag grey; one channel number sets it.
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check1"))->checkState(), Qt::PartiallyChecked);
    IncidentRecord r = IncidentRecord::blankForm();
    // The channel box of the fifth row, so the flag must react to a channel in any row and not
    // merely in the first.
    r.setField(fieldIndexOfControl("txtFields(49)"), QStringLiteral("21"));
    f.editor->record() = r;
    f.editor->controlsFromRecord();
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check1"))->checkState(), Qt::Checked);
}

void TstEditor::damagedCheckFieldLeavesItsBox() {
    Fixture f(Lang::Catalan, true);
    // Both boxes are first put in states other than the grey they start with; otherwise a box
    // reset to grey could not be told from one left alone.
    f.get<QCheckBox>(QStringLiteral("Check(5)"))->setCheckState(Qt::Checked);
    f.get<QCheckBox>(QStringLiteral("Check_MismaAntena"))->setCheckState(Qt::Unchecked);
    IncidentRecord r = IncidentRecord::blankForm();
    r.setField(fieldIndexOfControl("Check(5)"), QStringLiteral("7"));
    r.setField(fieldIndexOfControl("Check_MismaAntena"), QStringLiteral("x"));
    // A valid digit and a plain text stand beside the damaged fields, to show that the damage does
    // not stop the rest from being read.
    r.setField(fieldIndexOfControl("Check(6)"), QStringLiteral("0"));
    r.setField(fieldIndexOfControl("TextCiudad"), QStringLiteral("Girona"));
    f.editor->record() = r;
    f.editor->controlsFromRecord();
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check(5)"))->checkState(), Qt::Checked);
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check_MismaAntena"))->checkState(), Qt::Unchecked);
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check(6)"))->checkState(), Qt::Unchecked);
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("TextCiudad"))->text(), QStringLiteral("Girona"));
}

// A record of NUL bytes (never written) shows empty boxes and leaves the check boxes and the
// channel flag as they were; written back it becomes the blank form.
void TstEditor::neverWrittenRecordShowsEmptyBoxes() {
    Fixture f(Lang::Spanish, true);
    IncidentRecord nul;
    // A record made without blankForm() consists of NUL bytes throughout, which is the condition
    // this case is about.
    QVERIFY(nul.bytes().count('\0') == kRecordSize);
    nul.setField(fieldIndexOfControl("TextCorreo"), QStringLiteral("info@example.com"));
    // The byte is written past setField(), so the rest of the field stays NUL and the text must
    // end after its first letter.
    QByteArray bytes = nul.bytes();
    bytes[fieldIndexOfControl("TextWeb") >= 0 ? kFields[std::size_t(fieldIndexOfControl("TextWeb"))].offset
                                              : 0] = 'w'; // a field written up to its first byte only
    f.editor->record() = IncidentRecord::fromBytes(bytes);
    f.editor->controlsFromRecord();
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("TextCorreo"))->text(), QStringLiteral("info@example.com"));
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("TextWeb"))->text(), QStringLiteral("w"));
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("txtFields(42)"))->text(), QString());
    QCOMPARE(f.get<QComboBox>(QStringLiteral("Combo6"))->currentText(), QString());
    QCOMPARE(f.get<QLabel>(QStringLiteral("Label_fecha"))->text(), QString());
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check(0)"))->checkState(), Qt::PartiallyChecked);
    QCOMPARE(f.get<QCheckBox>(QStringLiteral("Check1"))->checkState(), Qt::PartiallyChecked);

    f.editor->recordFromControls();
    // Expected is an ordinary blank form with the two texts in it: writing back replaces the NUL
    // bytes by what a blank form holds, also behind the single "w".
    IncidentRecord expected = IncidentRecord::blankForm();
    expected.setField(fieldIndexOfControl("TextCorreo"), QStringLiteral("info@example.com"));
    expected.setField(fieldIndexOfControl("TextWeb"), QStringLiteral("w"));
    QCOMPARE(f.editor->record().bytes(), expected.bytes());
}

void TstEditor::backgroundFollowsTheEditor() {
    Fixture f(Lang::Catalan, true);
    auto* background = f.get<PictureBox>(QStringLiteral("Picture_catalan"));
    // The size in pixels of the visible form: 17985 twips at 15 to the pixel make 1199.
    QCOMPARE(background->geometry(), QRect(0, 0, 1199, 655));
    QCOMPARE(background->image().size(), QSize(1199, 655));
    auto colourAt = [&](int x, int y) { return background->image().pixelColor(x, y); };
    // Light blue along the top, fading towards white at the bottom; the left starts lighter
    // than the right (the lines are tilted).
    QCOMPARE(colourAt(1198, 0).blue(), 255);
    // Blue is full in light blue as in white, so red tells how far the fade has come: below 110 at
    // the top, above 200 at the bottom.
    QVERIFY(colourAt(600, 0).red() < 110);
    QVERIFY(colourAt(600, 654).red() > 200);
    QVERIFY(colourAt(0, 0).red() > colourAt(1198, 0).red());
    // Every pixel is painted (no background colour showing between the lines).
    const QImage img = background->image();
    // Some 785,000 pixels are looked at one by one because tilted lines one pixel wide can leave
    // single holes that a few samples would miss.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == background->background())
                QFAIL(qPrintable(QStringLiteral("gap at %1,%2").arg(x).arg(y)));

    // Shown before the resize, because Qt holds the resize event back while a widget is hidden,
    // and the new picture depends on it.
    f.editor->show();
    f.editor->resize(700, 400);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(background->geometry(), QRect(0, 0, 700, 400));
    QCOMPARE(background->image().size(), QSize(700, 400));
    // The middle of the new bottom row must be near white again, so the fade was drawn anew for
    // the smaller height.
    QVERIFY(background->image().pixelColor(350, 399).red() > 200);

    // A box one pixel wide is too small for a gradient: the call has to return false and leave the
    // picture null.
    PictureBox thin(nullptr, Qt::black);
    thin.resize(1, 40);
    CGradient g;
    QVERIFY(!drawGradient(g, thin));
    QVERIFY(thin.image().isNull());
}

void TstEditor::gradientPixelsAreThoseOfItsLines_data() {
    QTest::addColumn<float>("angle");
    QTest::addColumn<QSize>("size");
    // The first two rows use the editor's angle at its full size and at the size the resize test
    // gives it. The others go round the circle, with the exact axes 0 and 90 and a fractional
    // angle, and end with very narrow and very low pictures.
    QTest::newRow("the editor's") << -100.0f << QSize(1199, 655);
    QTest::newRow("the editor's, small") << -100.0f << QSize(700, 400);
    for (const float angle : {0.0f, 30.0f, 45.0f, 90.0f, 135.0f, 200.0f, 271.5f, 330.0f})
        QTest::newRow(qPrintable(QStringLiteral("%1 degrees").arg(angle))) << angle << QSize(301, 173);
    QTest::newRow("tall") << 60.0f << QSize(40, 500);
    QTest::newRow("two rows") << 10.0f << QSize(300, 2);
}

// Whatever way the lines are drawn, the pixels are those of drawing each line in turn, one pixel
// wide, each pixel clipped on its own.
void TstEditor::gradientPixelsAreThoseOfItsLines() {
    QFETCH(float, angle);
    QFETCH(QSize, size);
    CGradient gradient;
    gradient.setAngle(angle);
    gradient.setColor1(RGB(61, 149, 255));
    gradient.setColor2(RGB(255, 255, 255));
    // The same list goes to the reference and to plotGradientLines(), so this case checks the
    // plotting and not the placing or colouring of the lines.
    const std::vector<GradientLine> lines = gradient.lines(size.width(), size.height());
    QVERIFY(!lines.empty());
    QImage expected(size, QImage::Format_RGB32);
    // Both pictures start black, so a pixel that no line reaches must also be equal in both.
    expected.fill(Qt::black);
    // The order counts: where lines overlap, the later one wins.
    for (const GradientLine& l : lines) {
        // Bresenham's line, every pixel tested against the image.
        const int dx = std::abs(l.to.x - l.from.x), dy = -std::abs(l.to.y - l.from.y);
        const int sx = l.from.x < l.to.x ? 1 : -1, sy = l.from.y < l.to.y ? 1 : -1;
        // dy is kept negative, so the error starts as the difference of the two lengths. From
        // (0,0) to (4,2) it starts at 4 - 2 = 2, and the pixels are (0,0), (1,1), (2,1) and (3,2).
        int err = dx + dy, x = l.from.x, y = l.from.y;
        // The colour holds red in its lowest byte and blue in the third, the reverse of QRgb, so
        // the parts are taken out one by one.
        const QRgb c = qRgb(int(l.colour & 0xFF), int((l.colour >> 8) & 0xFF), int((l.colour >> 16) & 0xFF));
        // The loop stops on reaching the end point, so that pixel is not painted; in the example
        // (4,2) stays free.
        while (x != l.to.x || y != l.to.y) {
            // Pixels outside are walked over and not painted. Cutting the line at the border first
            // could change the error term and with it the pixels inside.
            if (expected.rect().contains(x, y)) expected.setPixel(x, y, c);
            // Doubled once before both tests, so that one round can step in x and in y and both
            // decisions rest on the same error.
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x += sx;
            if (e2 <= dx) err += dx, y += sy;
        }
    }
    QImage drawn(size, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    plotGradientLines(drawn, lines);
    QCOMPARE(drawn, expected);
}

// The editor finds its controls by name through an index: the same widget findChild finds (so
// no two controls share a name), also after a control is renamed or deleted.
void TstEditor::controlsFoundByNameAsFindChildFindsThem() {
    for (const Lang lang : {Lang::Spanish, Lang::Catalan}) {
        Fixture f(lang);
        int named = 0;
        for (QWidget* w : f.editor->findChildren<QWidget*>()) {
            // Unnamed widgets cannot be looked up, and names starting with qt_ are those Qt gives
            // to its own inner parts.
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
            QCOMPARE(f.editor->control(w->objectName()), f.editor->findChild<QWidget*>(w->objectName()));
            ++named;
        }
        // Guards against a loop that passed because it found little or nothing to compare.
        QVERIFY2(named > 200, qPrintable(QString::number(named)));
        auto* box = f.editor->control<QLineEdit>(QStringLiteral("txtFields(77)"));
        QVERIFY(box);
        // A rename must remove the old name from the index and enter the new one for the same
        // widget.
        box->setObjectName(QStringLiteral("renamed"));
        QVERIFY(!f.editor->control(QStringLiteral("txtFields(77)")));
        QCOMPARE(f.editor->control(QStringLiteral("renamed")), box);
        // The widget leaves its parent as it is destroyed, so the editor does not delete it again;
        // the index must drop it too, or the next lookup would return a dangling pointer.
        delete box;
        QVERIFY(!f.editor->control(QStringLiteral("renamed")));
    }
}

void TstEditor::labelsSizedToTheirTextsAsALabelSizesItself_data() {
    QTest::addColumn<int>("lang");
    QTest::newRow("Spanish") << int(Lang::Spanish);
    QTest::newRow("Catalan") << int(Lang::Catalan);
}

// The labels the layout sizes to their texts have the size the label itself would take.
void TstEditor::labelsSizedToTheirTextsAsALabelSizesItself() {
    QFETCH(int, lang);
    Fixture f{Lang(lang)};
    int sized = 0;
    for (const layout::LayoutControl& entry : layout::controls()) {
        const layout::Rect place = layout::variantPlace(entry, Lang(lang));
        if (entry.kind != layout::Kind::Label || place.width != 0 || place.height != 0) continue;
        auto* label =
            f.editor->findChild<QLabel*>(QString::fromLatin1(layout::variantName(entry, Lang(lang))));
        QVERIFY(label);
        QVERIFY2(label->size() == label->sizeHint(),
                 qPrintable(label->objectName() + QLatin1Char(' ') + label->text()));
        QVERIFY(!label->size().isEmpty());
        ++sized;
    }
    QVERIFY(sized > 20);
}

// Widgets need a QApplication, which this macro creates before running the cases. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstEditor)
#include "tst_editor.moc"
