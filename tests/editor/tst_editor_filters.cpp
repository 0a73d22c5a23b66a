// Key filters of the text boxes and the aids around them (Fax:, mail, web, coordinates, hover).

#include "editor/editor_controls.h"
#include "editor/incident_editor.h"
#include "platform/twips.h"
#include "record/field_catalogue.h"
#include "test_services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace morvex;
using Kind = test::RecordingShell::Kind;

namespace {

// Holds one editor and the recording services behind it, so that a test can read the dialogs and
// shell requests its own keys and clicks caused. A new fixture starts with both lists empty, which
// the exact counts in the tests rely on.
struct Fixture {
    explicit Fixture(Lang lang) {
        editor = std::make_unique<IncidentEditor>(lang, ts.services());
        // Mode 1 leaves the boxes open for editing. Tests that need a locked form call
        // Fijar_Modo(0) afterwards.
        editor->Fijar_Modo(1);
    }
    // Finds a text box by its control name. A name that matches no LimitedLineEdit gives null, and
    // the log then tells which name it was.
    LimitedLineEdit* box(const QString& name) const {
        auto* w = editor->control<LimitedLineEdit>(name);
        if (!w) qWarning() << "no text box" << name;
        return w;
    }
    // Must stay declared before the editor: members are destroyed in reverse order, so the
    // services outlive the editor that was built on them.
    test::TestServices ts;
    std::unique_ptr<IncidentEditor> editor;
};

// Expected title of the warnings that bring none of their own: the name of the running executable
// without its last suffix. It is worked out at run time because the test program has a name of its
// own.
QString fileTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// Types each character as a key of its own, also those that QTest's keys do not cover (ñ, é).
void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
            continue;
        }
        // Qt's key codes for Latin-1 letters equal the code point of the capital: ñ (U+00F1)
        // becomes U+00D1, which is Qt::Key_Ntilde. The event text keeps the character as typed, so
        // case still matters to the filter.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns, so the events may live on the stack and the box
        // has handled one character before the next is sent.
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
    }
}

// The centre is taken from rect(), which is in the widget's own coordinates, as QTest expects. A
// locked widget can be passed too; the tests use that to show that nothing happens.
void doubleClick(QWidget* w) {
    QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Expected warnings, compared character by character with what the dialog service recorded, so
// spelling and punctuation count. The literals are UTF-8 and need QString::fromUtf8 before a
// comparison.
const char* const kPhones = "La caja de texto solo admite números y espacios.";
const char* const kMeasures = "Solo admite: números, coma, puntos y los caracteres < >.";
const char* const kCber =
    "La caja de texto solo admite: números, x en minúsculas, coma, punto, guion, la letra E "
    "mayúscula y los caracteres < >.";
// Expected where a letter is typed in the upper channel rows (rows 1 and 6 are tried). It comes
// with its own title, not the program name.
const char* const kDab =
    "Si lo que se pretende es introducir un canal DAB, debes utilizar las cuatro ultimas filas "
    "que están diseñadas también para admitir canales de BANDA III.";
const char* const kBand3 =
    "La caja de texto solo admite: números y letras en mayúsculas A, B, C, D y S para canales de B-III.";
// One text that holds both languages, so the Spanish registry row and the Catalan postcode row
// expect the same constant.
const char* const kCodes =
    "La caja de texto solo admite números.\r\n\r\n\r\nLa caixa de text només admet nombres.";

const char* const kPhonesCa = "La caixa de text només admet nombres i espais.";
const char* const kMeasuresCa = "Solament admet: nombres, coma, punts i els caràcters < >.";
const char* const kCberCa =
    "La caixa de text solament admet: nombres, x en minúscules, coma, punt, guió, la lletra E "
    "majúscula i els caràcters < >.";
const char* const kDabCa =
    "Si el que es pretén és introduir un canal DAB, has d'utilitzar les quatre ultimes files "
    "que estan dissenyades també per admetre canals de BANDA III.";
const char* const kBand3Ca =
    "La caixa de text només admet: nombres i lletres en majúscules A, B, C, D i S per a canals de B-III.";

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without that ending. The class keeps no members: each test builds its own
// editor, so no test depends on what another left behind.
class TstEditorFilters : public QObject {
    Q_OBJECT
private slots:
    void typedCharacters_data();
    void typedCharacters();
    void backspaceAndEditingKeysPassEveryFilteredBox();
    void enterAndControlCodesAreWarnedInFilteredBoxesOnly();
    void pastedAndSetTextIsNotFiltered();
    void inputMethodCommitsAreFiltered();
    void channelFlagFollowsEveryChangeOfAChannelBox();
    void faxAfterDoubleClicks();
    void shellGetsOnlyMendedAddresses_data();
    void shellGetsOnlyMendedAddresses();
    void coordinatesAidShowsItsNoteThenThePage_data();
    void coordinatesAidShowsItsNoteThenThePage();
    void linkBoxesTurnRedUnderTheMouse();
    void lockedLinkBoxesLoseTheHoverColour();
};

// Typed keys per kind of box: what the box ends up holding and the one warning it shows (none
// when the text is empty).
void TstEditorFilters::typedCharacters_data() {
    // The column names must match the QFETCH names in typedCharacters(), and each row must stream
    // its values in this order and with these types.
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("title");
    const Lang es = Lang::Spanish;
    const Lang ca = Lang::Catalan;
    const QString none;
    // The channel warning about DAB has a title in the form's language, unlike the other warnings,
    // which expect fileTitle().
    const QString dabTitle = QStringLiteral("La caja de texto solo admite números");
    const QString dabTitleCa = QStringLiteral("La caixa de text només admet nombres");
    const auto s = [](const char* t) { return QString::fromUtf8(t); };

    // accepted, commas becoming points where the box says so
    QTest::newRow("level: 1,5 → 1.5") << es << "txtFields(5)"
                                      << "1,5"
                                      << "1.5" << none << none;
    QTest::newRow("level: 12,5 → 12.5") << es << "txtFields(19)"
                                        << "12,5"
                                        << "12.5" << none << none;
    QTest::newRow("MER: <3,2>") << es << "txtFields(71)"
                                << "<3,2>"
                                << "<3.2>" << none << none;
    QTest::newRow("C/N: 25.5") << ca << "txtFields(84)"
                               << "25.5"
                               << "25.5" << none << none;
    // Digits, the capital E, the hyphen and the small x all pass, and the comma becomes a point.
    // Case decides here: the rows below have a small e and a capital X refused in boxes of this
    // kind.
    QTest::newRow("CBER: 1,5E-3 and x") << es << "txtFields(20)"
                                        << "1,5E-3x"
                                        << "1.5E-3x" << none << none;
    // Row 7 takes the letter of a Band III channel such as 5A; the same A is refused in row 1
    // further down.
    QTest::newRow("channel row 7: 5A") << es << "txtFields(47)"
                                       << "5A"
                                       << "5A" << none << none;
    QTest::newRow("channel row 10: 12S") << ca << "txtFields(45)"
                                         << "12S"
                                         << "12S" << none << none;
    QTest::newRow("channel row 1: 45") << es << "txtFields(42)"
                                       << "45"
                                       << "45" << none << none;
    // A blank between digits is accepted in a phone box, while + and - are refused in the rows
    // below.
    QTest::newRow("fixed phone with a blank") << es << "txtFields(1)"
                                              << "93 1"
                                              << "93 1" << none << none;
    // The box holds text, not a number, so the leading zero has to survive.
    QTest::newRow("postcode 08001") << es << "txtFields(76)"
                                    << "08001"
                                    << "08001" << none << none;
    // Turning a comma into a point belongs to the filter, so a box without one keeps its comma,
    // and also the letters, slash and plus sign.
    QTest::newRow("unfiltered address keeps commas") << es << "txtFields(50)"
                                                     << "C/ Mar, 2+a"
                                                     << "C/ Mar, 2+a" << none << none;
    QTest::newRow("unfiltered observation") << es << "txtFields(66)"
                                            << "a,b"
                                            << "a,b" << none << none;

    // refused, each warning in both languages
    QTest::newRow("es fixed phone: +") << es << "txtFields(1)"
                                       << "+"
                                       << "" << s(kPhones) << fileTitle();
    // The 6 is accepted silently and only the hyphen is refused, so the box ends with 6 and there
    // is one warning, not two.
    QTest::newRow("es mobile: -") << es << "txtFields(2)"
                                  << "6-"
                                  << "6" << s(kPhones) << fileTitle();
    QTest::newRow("es level: a") << es << "txtFields(5)"
                                 << "1a"
                                 << "1" << s(kMeasures) << fileTitle();
    QTest::newRow("es MER: e") << es << "txtFields(33)"
                               << "e"
                               << "" << s(kMeasures) << fileTitle();
    QTest::newRow("es CBER: e") << es << "txtFields(20)"
                                << "e"
                                << "" << s(kCber) << fileTitle();
    QTest::newRow("es channel row 1: A") << es << "txtFields(42)"
                                         << "A"
                                         << "" << s(kDab) << dabTitle;
    QTest::newRow("es channel row 6: a") << es << "txtFields(41)"
                                         << "a"
                                         << "" << s(kDab) << dabTitle;
    // Capital letters only: a small a is refused even in a row that takes A, and it is not turned
    // into a capital.
    QTest::newRow("es channel row 7: a") << es << "txtFields(47)"
                                         << "a"
                                         << "" << s(kBand3) << fileTitle();
    // E lies outside A to D and S, so being a capital is not enough.
    QTest::newRow("es channel row 8: E") << es << "txtFields(40)"
                                         << "E"
                                         << "" << s(kBand3) << fileTitle();
    // A character beyond ASCII, which type() sends as key events of its own.
    QTest::newRow("es registry: ñ") << es << "txtFields(77)"
                                    << "ñ"
                                    << "" << s(kCodes) << fileTitle();
    QTest::newRow("ca free phone: +") << ca << "txtFields(4)"
                                      << "+"
                                      << "" << s(kPhonesCa) << fileTitle();
    QTest::newRow("ca C/N: ;") << ca << "txtFields(72)"
                               << ";"
                               << "" << s(kMeasuresCa) << fileTitle();
    QTest::newRow("ca CBER: X") << ca << "txtFields(32)"
                                << "X"
                                << "" << s(kCberCa) << fileTitle();
    QTest::newRow("ca channel row 1: A") << ca << "txtFields(42)"
                                         << "A"
                                         << "" << s(kDabCa) << dabTitleCa;
    QTest::newRow("ca channel row 9: b") << ca << "txtFields(48)"
                                         << "b"
                                         << "" << s(kBand3Ca) << fileTitle();
    QTest::newRow("ca postcode: a") << ca << "txtFields(75)"
                                    << "a"
                                    << "" << s(kCodes) << fileTitle();
}

void TstEditorFilters::typedCharacters() {
    QFETCH(Lang, lang);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(QString, warning);
    QFETCH(QString, title);
    Fixture f(lang);
    LimitedLineEdit* w = f.box(box);
    QVERIFY(w);
    QString textBehindTheBox;
    f.ts.dialogs.onShow = [&](const MessageBoxRequest&) { textBehindTheBox = w->text(); };
    if (!warning.isEmpty()) f.ts.dialogs.script = {MsgAnswer::Ok};

    type(w, typed);

    QCOMPARE(w->text(), result);
    if (warning.isEmpty()) {
        QCOMPARE(f.ts.dialogs.shown.size(), 0);
        return;
    }
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    const MessageBoxRequest& shown = f.ts.dialogs.shown.first();
    QCOMPARE(shown.text, warning);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.icon, MsgIcon::Exclamation);
    QCOMPARE(shown.buttons, MsgButtons::Ok);
    // The refused character never reached the box, not even while the warning was open.
    QCOMPARE(textBehindTheBox, result);
    // Typing goes on after the warning.
    QTest::keyClick(w, Qt::Key_1);
    QCOMPARE(w->text(), result + QLatin1Char('1'));
}

void TstEditorFilters::backspaceAndEditingKeysPassEveryFilteredBox() {
    Fixture f(Lang::Spanish);
    int filtered = 0;
    for (LimitedLineEdit* w : f.editor->findChildren<LimitedLineEdit*>()) {
        if (!w->objectName().startsWith(QLatin1String("txtFields("))) continue;
        w->setText(QStringLiteral("123"));
        w->setCursorPosition(3);
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_Home);
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClick(w, Qt::Key_Left);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); // select all
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(w->text(), QStringLiteral("1"));
        QCOMPARE(f.ts.dialogs.shown.size(), 0);
        ++filtered;
    }
    // Every box of the array, filtered or not.
    const auto inArray = std::count_if(kFields.begin(), kFields.end(), [](const RecordField& field) {
        return QByteArray(field.control).startsWith("txtFields(");
    });
    QCOMPARE(filtered, int(inArray));
}

void TstEditorFilters::enterAndControlCodesAreWarnedInFilteredBoxesOnly() {
    Fixture f(Lang::Spanish);
    LimitedLineEdit* level = f.box(QStringLiteral("txtFields(5)"));
    level->setText(QStringLiteral("12"));
    f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
    QTest::keyClick(level, Qt::Key_Return);
    QTest::keyClick(level, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(level, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(level->text(), QStringLiteral("12"));
    QCOMPARE(f.ts.dialogs.shown.size(), 3);
    for (const MessageBoxRequest& shown : f.ts.dialogs.shown)
        QCOMPARE(shown.text, QString::fromUtf8(kMeasures));

    f.ts.dialogs.shown.clear();
    LimitedLineEdit* address = f.box(QStringLiteral("txtFields(50)"));
    QTest::keyClick(address, Qt::Key_Return);
    QTest::keyClick(address, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(f.ts.dialogs.shown.size(), 0);
}

void TstEditorFilters::pastedAndSetTextIsNotFiltered() {
    Fixture f(Lang::Spanish);
    LimitedLineEdit* channel = f.box(QStringLiteral("txtFields(42)"));
    // Both characters would betray a filter at work: the letter by a refusal, the comma by a
    // refusal or by turning into a point.
    QGuiApplication::clipboard()->setText(QStringLiteral("a,"));

    QTest::keyClick(channel, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(channel->text(), QStringLiteral("a,"));

    // Without this the second paste would add to the first and give a,a, instead of a single copy.
    channel->clear();
    // The caller owns the menu. Declared after the fixture, it is deleted before the editor whose
    // box it acts on.
    std::unique_ptr<QMenu> menu(channel->createLimitedContextMenu());
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    // Stops the test here if the action has another object name; triggering it would otherwise go
    // through a null pointer.
    QVERIFY(paste);
    paste->trigger();
    QCOMPARE(channel->text(), QStringLiteral("a,"));

    LimitedLineEdit* level = f.box(QStringLiteral("txtFields(5)"));
    // The other usual shortcut for pasting, tried in a box whose filter would turn a typed comma
    // into a point.
    QTest::keyClick(level, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(level->text(), QStringLiteral("a,"));
    level->setText(QStringLiteral("x,y"));
    QCOMPARE(level->text(), QStringLiteral("x,y"));

    // Covers all the ways tried above: Ctrl+V, the menu, Shift+Insert and setText().
    QCOMPARE(f.ts.dialogs.shown.size(), 0);
}

// Dead keys and other input methods deliver their characters as a commit: they pass the same
// filter, and a composition in progress is no character yet.
void TstEditorFilters::inputMethodCommitsAreFiltered() {
    Fixture f(Lang::Spanish);
    LimitedLineEdit* level = f.box(QStringLiteral("txtFields(7)"));

    QInputMethodEvent composing(QStringLiteral("´"), {});
    QCoreApplication::sendEvent(level, &composing);
    QCOMPARE(f.ts.dialogs.shown.size(), 0);

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("1,é5"));
    f.ts.dialogs.script = {MsgAnswer::Ok};
    QCoreApplication::sendEvent(level, &commit);
    QCOMPARE(level->text(), QStringLiteral("1.5"));
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(f.ts.dialogs.shown.first().text, QString::fromUtf8(kMeasures));

    LimitedLineEdit* address = f.box(QStringLiteral("txtFields(50)"));
    QInputMethodEvent accent;
    accent.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(address, &accent);
    QCOMPARE(address->text(), QStringLiteral("é"));
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
}

// Goes through the ways a channel box can change, namely typing, pasting, the INI paste and
// reading a record. The flag is greyed before each of them, so that a tick can only come from the
// change under test.
void TstEditorFilters::channelFlagFollowsEveryChangeOfAChannelBox() {
    Fixture f(Lang::Catalan);
    auto* flag = f.editor->control<QCheckBox>(QStringLiteral("Check1"));
    // The grey, partly checked state means that no channel box has changed yet; it is also what
    // LimpiarTextBox() must bring back.
    QCOMPARE(flag->checkState(), Qt::PartiallyChecked);

    // Other boxes leave it alone.
    QTest::keyClicks(f.box(QStringLiteral("txtFields(5)")), QStringLiteral("3"));
    // A change by setText() on a box that holds no channel, next to the typed one above, so both
    // kinds of change are shown to leave the flag grey.
    f.box(QStringLiteral("txtFields(60)"))->setText(QStringLiteral("obs"));
    QCOMPARE(flag->checkState(), Qt::PartiallyChecked);

    // Typing.
    QTest::keyClicks(f.box(QStringLiteral("txtFields(45)")), QStringLiteral("5"));
    QCOMPARE(flag->checkState(), Qt::Checked);

    // Clearing greys it although emptying the channel boxes changes them.
    f.editor->LimpiarTextBox(f.editor.get());
    QCOMPARE(flag->checkState(), Qt::PartiallyChecked);

    // Pasting.
    QGuiApplication::clipboard()->setText(QStringLiteral("21"));
    QTest::keyClick(f.box(QStringLiteral("txtFields(42)")), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(flag->checkState(), Qt::Checked);

    // The INI paste, unfiltered: a letter and a comma in a channel box of row 1, a comma in a
    // level box.
    f.box(QStringLiteral("txtFields(42)"))->setText(QStringLiteral("a,"));
    f.box(QStringLiteral("txtFields(5)"))->setText(QStringLiteral("1,5"));
    // The copy has to come before the clearing, because Com_paste() can only bring back what the
    // boxes held at this point.
    QVERIFY(f.editor->Com_copy_directo());
    f.editor->LimpiarTextBox(f.editor.get());
    f.editor->Com_paste();
    // Neither character was refused or replaced on the way through the copy, and the comma in the
    // level box below stays a comma as well.
    QCOMPARE(f.box(QStringLiteral("txtFields(42)"))->text(), QStringLiteral("a,"));
    QCOMPARE(f.box(QStringLiteral("txtFields(5)"))->text(), QStringLiteral("1,5"));
    QCOMPARE(flag->checkState(), Qt::Checked);
    QCOMPARE(f.ts.dialogs.shown.size(), 0);

    // Reading a record.
    f.editor->LimpiarTextBox(f.editor.get());
    // The stored value ends in a blank, as the box must not: reading turns "33 " into "33" and
    // still ticks the flag.
    f.editor->record().setField(fieldIndexOfControl("txtFields(40)"), QStringLiteral("33 "));
    f.editor->controlsFromRecord();
    QCOMPARE(f.box(QStringLiteral("txtFields(40)"))->text(), QStringLiteral("33"));
    QCOMPARE(flag->checkState(), Qt::Checked);
}

// Checks where two double clicks in a row lead: from a label with other text to Fax:. What the box
// shows in between is not tested.
void TstEditorFilters::faxAfterDoubleClicks() {
    Fixture f(Lang::Catalan);
    LimitedLineEdit* label = f.box(QStringLiteral("txtelefonos"));
    label->setText(QStringLiteral("Buscapersones"));
    doubleClick(label);
    doubleClick(label);
    QCOMPARE(label->text(), QStringLiteral("Fax:"));
    // A locked box does nothing.
    f.editor->Fijar_Modo(0);
    label->setText(QStringLiteral("Otro"));
    doubleClick(label);
    QCOMPARE(label->text(), QStringLiteral("Otro"));
}

// Each row gives what the box holds, which kind of request the shell must receive and its exact
// target. Kind -1 with refusal false means that nothing happens at all, not even a message.
void TstEditorFilters::shellGetsOnlyMendedAddresses_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind"); // -1: nothing opened
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("refusal"); // the information box about web addresses
    const int none = -1;
    const int mail = int(Kind::Mail);
    const int url = int(Kind::Url);
    const QString correo = QStringLiteral("TextCorreo");
    const QString web = QStringLiteral("TextWeb");

    QTest::newRow("mail: plain address")
        << correo << "ana.puig@example.com" << mail << "mailto:ana.puig@example.com" << false;
    // Blanks at both ends are dropped from the target, while the plus sign stays as it is.
    QTest::newRow("mail: blanks around")
        << correo << "  tv+alta@example.es " << mail << "mailto:tv+alta@example.es" << false;
    // Everything that could start or separate mail parameters is encoded: ? becomes %3F, = %3D, /
    // %2F and & %26. The text therefore stays one recipient and cannot add an attachment or a copy
    // to the message.
    QTest::newRow("mail: ? and & stay in the address")
        << correo << "a@b.com?attach=/home/u/.ssh/id&cc=x@y" << mail
        << "mailto:a@b.com%3Fattach%3D%2Fhome%2Fu%2F.ssh%2Fid%26cc%3Dx@y" << false;
    QTest::newRow("mail: blank inside") << correo << "a b@c.com" << mail << "mailto:a%20b@c.com" << false;
    // A prefix already present is recognised in any case and not doubled; what follows it is
    // encoded as in the rows above, so ?subject=x does not become a subject.
    QTest::newRow("mail: its own prefix") << correo << "MAILTO:ana@example.com?subject=x" << mail
                                          << "mailto:ana@example.com%3Fsubject%3Dx" << false;
    QTest::newRow("mail: empty") << correo << "" << none << "" << false;
    QTest::newRow("mail: blanks only") << correo << "   " << none << "" << false;

    QTest::newRow("web: no scheme") << web << "www.example.com" << url << "http://www.example.com" << false;
    QTest::newRow("web: host and port")
        << web << "www.example.com:8080/tv" << url << "http://www.example.com:8080/tv" << false;
    QTest::newRow("web: https") << web << "https://example.com/a?b=1&c=2" << url
                                << "https://example.com/a?b=1&c=2" << false;
    // The scheme is recognised whatever its case, and the text is passed on unchanged, capitals
    // included.
    QTest::newRow("web: HTTP in capitals")
        << web << "HTTP://Example.com" << url << "HTTP://Example.com" << false;
    QTest::newRow("web: file") << web << "file:///etc/passwd" << none << "" << true;
    QTest::newRow("web: local program") << web << "/usr/bin/xterm" << none << "" << true;
    QTest::newRow("web: home path") << web << "~/.bashrc" << none << "" << true;
    QTest::newRow("web: windows path") << web << "C:\\Windows\\notepad.exe" << none << "" << true;
    QTest::newRow("web: share") << web << "\\\\server\\share" << none << "" << true;
    QTest::newRow("web: javascript") << web << "javascript:alert(1)" << none << "" << true;
    QTest::newRow("web: mailto") << web << "mailto:a@b.com" << none << "" << true;
    // An accepted scheme is not enough: there must be a host after it.
    QTest::newRow("web: scheme without host") << web << "http://" << none << "" << true;
    QTest::newRow("web: empty") << web << "" << none << "" << false;
}

void TstEditorFilters::shellGetsOnlyMendedAddresses() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(bool, refusal);
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        Fixture f(lang);
        LimitedLineEdit* w = f.box(box);
        w->setText(text);
        if (refusal) f.ts.dialogs.script = {MsgAnswer::Ok};
        doubleClick(w);
        if (kind < 0) {
            QCOMPARE(f.ts.shell.requests.size(), 0);
        } else {
            QCOMPARE(f.ts.shell.requests.size(), 1);
            QCOMPARE(int(f.ts.shell.requests.first().kind), kind);
            QCOMPARE(f.ts.shell.requests.first().target, target);
        }
        QCOMPARE(f.ts.dialogs.shown.size(), refusal ? 1 : 0);
        if (refusal) {
            const MessageBoxRequest& shown = f.ts.dialogs.shown.first();
            QCOMPARE(shown.icon, MsgIcon::Information);
            QCOMPARE(shown.title, QStringLiteral("Pelnor"));
            QVERIFY2(shown.text.startsWith(lang == Lang::Spanish ? QStringLiteral("Solo se pueden abrir")
                                                                 : QStringLiteral("Només es poden obrir")),
                     qPrintable(shown.text));
        }
        // The box keeps what it held.
        QCOMPARE(w->text(), text);
    }
}

void TstEditorFilters::coordinatesAidShowsItsNoteThenThePage_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("note");
    QTest::newRow("Spanish")
        << Lang::Spanish
        << QString::fromUtf8("Una vez abierta la página, inserta la calle, población o ciudad en la caja "
                             "de texto dirección a buscar y dará las coordenadas directamente.\r\n\r\n"
                             "Ejemplo: Dirección a buscar:  fossar, 2 Rupit y dará las  en la caja las "
                             "siguientes Coordenadas: 42.0240445,2.4651493 y este es el resultado que nos "
                             "interesa, así que copia las coordenadas que te de y las pegas en esta caja "
                             "de texto.");
    QTest::newRow("Catalan")
        << Lang::Catalan
        << QString::fromUtf8("Una vegada oberta la pàgina, insereix el carrer, població o ciutat en la "
                             "caixa de text direcció a buscar i donarà les coordenades directament.\r\n\r\n"
                             "Exemple: Direcció a buscar: fossar, 2 Rupit i donarà les en la caixa les "
                             "següents Coordenades: 42.0240445,2.4651493 i est és el resultat que ens "
                             "interessa, així que copia les coordenades que te de i les pegues en aquesta "
                             "caixa de text.");
}

void TstEditorFilters::coordinatesAidShowsItsNoteThenThePage() {
    QFETCH(Lang, lang);
    QFETCH(QString, note);
    test::TestServices ts;
    const QString page = QStringLiteral("https://maps.example.org/coordinates");
    ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Enlaces"), QStringLiteral("CoordinatesPage"),
                       page);
    IncidentEditor editor(lang, ts.services());
    editor.Fijar_Modo(1);
    QCOMPARE(editor.control<QLabel>(QStringLiteral("Label63"))->toolTip(), page);
    int openedBeforeTheNoteClosed = -1;
    ts.dialogs.onShow = [&](const MessageBoxRequest&) {
        openedBeforeTheNoteClosed = int(ts.shell.requests.size());
    };

    auto* coordinates = editor.control<QLineEdit>(QStringLiteral("txtFields(51)"));
    coordinates->setText(QStringLiteral("41.38,2.17"));
    ts.dialogs.script = {MsgAnswer::Ok};
    doubleClick(coordinates);

    QCOMPARE(ts.dialogs.shown.size(), 1);
    QCOMPARE(ts.dialogs.shown.first().text, note);
    QCOMPARE(ts.dialogs.shown.first().icon, MsgIcon::Information);
    QCOMPARE(ts.dialogs.shown.first().title, QStringLiteral("Pelnor"));
    QCOMPARE(openedBeforeTheNoteClosed, 0);
    QCOMPARE(ts.shell.requests.size(), 1);
    QCOMPARE(ts.shell.requests.first().kind, Kind::Url);
    QCOMPARE(ts.shell.requests.first().target, page);
    QCOMPARE(coordinates->text(), QStringLiteral("41.38,2.17"));

    // Other boxes of the array have no double-click aid.
    doubleClick(editor.control<QLineEdit>(QStringLiteral("txtFields(50)")));
    QCOMPARE(ts.dialogs.shown.size(), 1);
    QCOMPARE(ts.shell.requests.size(), 1);
}

void TstEditorFilters::linkBoxesTurnRedUnderTheMouse() {
    Fixture f(Lang::Spanish);
    const QColor red(255, 0, 0);
    for (const char* name : {"TextCorreo", "TextWeb"}) {
        LimitedLineEdit* w = f.box(QString::fromLatin1(name));
        // Makes sure the box is not red beforehand; otherwise the check after the move would prove
        // nothing.
        QVERIFY(w->palette().color(QPalette::Text) != red);
        // Without mouse tracking Qt sends a widget moves only while a button is held. The event
        // below is sent straight to the box and would arrive anyway, so this has to be checked
        // separately.
        QVERIFY(w->hasMouseTracking());
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        QCOMPARE(w->palette().color(QPalette::Text), red);
    }
    // Other boxes keep their colour.
    LimitedLineEdit* company = f.box(QStringLiteral("TextContactoEmpresa"));
    // Compared with its own earlier colour, so the check does not depend on the palette of the
    // machine.
    const QColor before = company->palette().color(QPalette::Text);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), company->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(company, &move);
    QCOMPARE(company->palette().color(QPalette::Text), before);
}

// Red under the mouse while editing, then the form is locked and the mouse moves over the
// background: the locked boxes look like every other locked box, not red.
void TstEditorFilters::lockedLinkBoxesLoseTheHoverColour() {
    Fixture f(Lang::Catalan);
    // Reads the colour of the palette group that suits the widget's state. A locked box is drawn
    // from the Disabled group, so looking at the Active one would miss a red left over there.
    auto drawn = [](const QWidget* w) {
        return w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    };
    for (const char* name : {"TextCorreo", "TextWeb"}) {
        LimitedLineEdit* w = f.box(QString::fromLatin1(name));
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        QCOMPARE(drawn(w), QColor(255, 0, 0));
    }
    // Locks the form while both boxes are still red, with no move over the background in between;
    // that order is the case under test.
    f.editor->Fijar_Modo(0);
    QWidget* background = f.editor->control(QStringLiteral("Picture_catalan"));
    const QPointF empty(twipsToPixels(4400), twipsToPixels(5200));
    // The chosen point must be bare background. If a control is ever placed there, this fails and
    // tells that the point has to be moved.
    QVERIFY(!background->childAt(empty.toPoint()));
    QMouseEvent over(QEvent::MouseMove, empty, background->mapToGlobal(empty), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(background, &over);
    // The company box was never under the mouse, so its colour is the reference for a locked box.
    const QColor locked = drawn(f.box(QStringLiteral("TextContactoEmpresa")));
    for (const char* name : {"TextCorreo", "TextWeb"})
        QCOMPARE(drawn(f.box(QString::fromLatin1(name))), locked);
    // Unlocked again they are blue, as the background left them.
    f.editor->Fijar_Modo(1);
    QCOMPARE(drawn(f.box(QStringLiteral("TextCorreo"))), QColor(0, 0, 255));
}

// Supplies main() with a QApplication, which the widgets and the clipboard need. The .moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstEditorFilters)
#include "tst_editor_filters.moc"
