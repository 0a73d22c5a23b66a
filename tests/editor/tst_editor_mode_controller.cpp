// The mode controller alone, on a form of its own: the three modes, what each one locks, and
// the rule that nothing shown on the form (a caption, a button's visibility) is its state.

#include "editor/editor_modes.h"
#include "editor/incident_editor_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace morvex;

namespace {

struct Form {
    Form() : form(host, Lang::Spanish, QString()), modes(form) {}
    QWidget* get(const char* name) const { return form.control(QString::fromLatin1(name)); }
    void setDate(const QString& date) const {
        form.control<QLabel>(QStringLiteral("Label_fecha"))->setText(date);
    }
    QString caption() const { return form.control<QPushButton>(QStringLiteral("ComModificar"))->text(); }
    bool checksEnabled(bool enabled) const {
        for (const QString& name : EditorModes::checkBoxes())
            if (form.control(name)->isEnabled() != enabled) return false;
        return true;
    }
    QWidget host;
    EditorForm form;
    EditorModes modes;
};

} // namespace

Q_DECLARE_METATYPE(EditorMode)

class TstEditorModeController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void transitions_data();
    void transitions();
    void everyInputOfTheHostFollowsTheFlag();
    void nothingShownIsTheState();
};

void TstEditorModeController::transitions_data() {
    QTest::addColumn<QString>("steps"); // s start, o open, l leave, c cleared, d a date, n no date
    QTest::addColumn<EditorMode>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("startShown"); // "Empezar" shown after the activation rule
    QTest::newRow("created without a date") << "" << EditorMode::NotStarted << "Modificar" << true;
    QTest::newRow("a record's date read") << "d" << EditorMode::Viewing << "Modificar" << false;
    QTest::newRow("started") << "s" << EditorMode::Editing << "Guardar" << true;
    QTest::newRow("started, dated, saved") << "sdl" << EditorMode::Viewing << "Modificar" << false;
    QTest::newRow("viewing opened") << "dlo" << EditorMode::Editing << "Guardar" << false;
    QTest::newRow("left without a date") << "sl" << EditorMode::NotStarted << "Modificar" << true;
    QTest::newRow("cleared while editing") << "dsnc" << EditorMode::NotStarted << "Modificar" << true;
}

// Each step moves the mode, the main button and the twelve check boxes together.
void TstEditorModeController::transitions() {
    QFETCH(QString, steps);
    QFETCH(EditorMode, mode);
    QFETCH(QString, caption);
    QFETCH(bool, startShown);
    Form f;
    for (QChar step : steps) {
        switch (step.toLatin1()) {
        case 's':
            f.modes.start();
            QVERIFY(f.get("Com_nuevo")->isHidden());
            QVERIFY(!f.get("ComModificar")->isHidden());
            break;
        case 'o':
            f.modes.openForEditing();
            break;
        case 'l':
            f.modes.leaveEditing();
            break;
        case 'c':
            f.modes.cleared();
            QVERIFY(!f.get("Com_nuevo")->isHidden());
            QVERIFY(f.get("ComModificar")->isHidden());
            break;
        case 'd':
            f.setDate(QStringLiteral("05/03/2012"));
            break;
        case 'n':
            f.setDate(QString());
            break;
        }
    }
    QCOMPARE(f.modes.mode(), mode);
    QCOMPARE(f.caption(), caption);
    const bool editing = mode == EditorMode::Editing;
    QCOMPARE(f.modes.mainAction(),
             editing ? EditorModes::MainAction::Save : EditorModes::MainAction::OpenForEditing);
    if (!steps.isEmpty() && steps != QLatin1String("d")) QVERIFY(f.checksEnabled(editing));
    QCOMPARE(f.get("TextCiudad")->isEnabled(), editing || steps.isEmpty() || steps == QLatin1String("d"));
    f.modes.showMainButton();
    QCOMPARE(f.get("Com_nuevo")->isHidden(), !startShown);
    QCOMPARE(f.get("ComModificar")->isHidden(), startShown);
    QCOMPARE(f.modes.mode(), mode); // the activation rule changes no mode
}

// The flag locks every text and combo box of the host, hidden ones and those of other pieces
// included, but not a combo box's own edit line separately.
void TstEditorModeController::everyInputOfTheHostFollowsTheFlag() {
    Form f;
    auto* foreign = new QLineEdit(&f.host);
    foreign->hide();
    auto* note = new QPlainTextEdit(&f.host);
    auto* combo = f.form.control<QComboBox>(QStringLiteral("Combo6"));
    f.modes.setEditing(false);
    for (QWidget* w : {static_cast<QWidget*>(foreign), static_cast<QWidget*>(note),
                       static_cast<QWidget*>(combo), f.get("txtFields(42)"), f.get("textComentario")})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(f.get("Check_MismaAntena")->isEnabled()); // the check boxes are not inputs here
    f.modes.setEditing(true);
    QVERIFY(foreign->isEnabled() && note->isEnabled() && combo->isEnabled());
    QVERIFY(combo->lineEdit()->isEnabled());
}

// Captions, visibility and enabled states changed by something else leave the mode and the
// main action as they were.
void TstEditorModeController::nothingShownIsTheState() {
    Form f;
    f.setDate(QStringLiteral("05/03/2012"));
    f.modes.leaveEditing();
    f.form.control<QPushButton>(QStringLiteral("ComModificar"))->setText(QStringLiteral("Guardar"));
    f.get("ComModificar")->hide();
    f.get("Com_nuevo")->show();
    f.get("TextCiudad")->setEnabled(true);
    QCOMPARE(f.modes.mode(), EditorMode::Viewing);
    QCOMPARE(f.modes.mainAction(), EditorModes::MainAction::OpenForEditing);
    f.modes.openForEditing();
    f.form.control<QPushButton>(QStringLiteral("ComModificar"))->setText(QStringLiteral("Modificar"));
    f.get("TextCiudad")->setEnabled(false);
    QCOMPARE(f.modes.mode(), EditorMode::Editing);
    QCOMPARE(f.modes.mainAction(), EditorModes::MainAction::Save);
}

QTEST_MAIN(TstEditorModeController)
#include "tst_editor_mode_controller.moc"
