// The channel-row pass and the mandatory-field check on a form of their own, with the mode
// controller and the markers beside them and no editor.

#include "editor/core/channel_row_table.h"
#include "editor/editor_markers.h"
#include "editor/editor_modes.h"
#include "editor/editor_rows.h"
#include "editor/editor_validation.h"
#include "editor/incident_editor_form.h"
#include "test_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using namespace morvex;

namespace {

struct Pieces {
    Pieces()
        : form(host, Lang::Spanish, QString()), modes(form), markers(new EditorMarkers(form)),
          pass(new ChannelRowPass(form, modes, *markers, ts.dialogs)) {}
    QLineEdit* box(const char* name) const { return form.control<QLineEdit>(QString::fromLatin1(name)); }
    test::TestServices ts;
    QWidget host;
    EditorForm form;
    EditorModes modes;
    EditorMarkers* markers;
    ChannelRowPass* pass;
};

} // namespace

class TstEditorRowPass : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theRowsAreCheckedAfterTheSaveHasEnded();
    void controlsAsTheCheckSeesThem();
};

// A pass scheduled inside a save ticks while the save waits; the rows are checked only once the
// last hold is gone: the warning, Editing again, the markers at the row, the parking started.
void TstEditorRowPass::theRowsAreCheckedAfterTheSaveHasEnded() {
    Pieces p;
    p.form.control<QLabel>(QStringLiteral("Label_fecha"))->setText(QStringLiteral("05/03/2012"));
    p.box(kChannelRows[2].channel)->setText(QStringLiteral("21")); // row 3: a channel, nothing else
    p.modes.leaveEditing();
    QTimer* parking = p.form.timer(QStringLiteral("Tim_des_canales_desconecta"));
    {
        const ChannelRowPass::SaveHold outer(*p.pass);
        {
            const ChannelRowPass::SaveHold inner(*p.pass);
            p.pass->schedule();
            QTRY_VERIFY(p.pass->gate().held());
        }
        // The inner end is not the last: the pass stays held, its timer stopped.
        QVERIFY(p.pass->gate().held());
        QVERIFY(!p.form.timer(QStringLiteral("Tim_des_canales"))->isActive());
        QVERIFY(p.ts.dialogs.shown.isEmpty());
        QCOMPARE(p.modes.mode(), EditorMode::Viewing);
        p.ts.dialogs.script = {MsgAnswer::Ok};
    }
    QTRY_COMPARE(p.ts.dialogs.shown.size(), qsizetype(1));
    QTRY_VERIFY(!p.pass->gate().running());
    QVERIFY(p.ts.dialogs.shown.first().text.startsWith(QStringLiteral("En el instante")));
    QCOMPARE(p.modes.mode(), EditorMode::Editing);
    QCOMPARE(p.modes.mainAction(), EditorModes::MainAction::Save);
    QVERIFY(parking->isActive());
    QVERIFY(p.form.timer(QStringLiteral("Tim_destello_cuadrado"))->isActive());
    QCOMPARE(p.form.control(QStringLiteral("Option_dB"))->mapTo(&p.host, QPoint()).y(),
             p.form.control(QStringLiteral("Option_ber"))->mapTo(&p.host, QPoint()).y());
}

// What the mandatory-field check reads of each kind of control on the form.
void TstEditorRowPass::controlsAsTheCheckSeesThem() {
    using Kind = validation::ControlState::Kind;
    Pieces p;
    p.box("txtFields(51)")->setText(QStringLiteral(" "));
    auto* combo = p.form.control<QComboBox>(QStringLiteral("Combo6"));
    combo->setEditText(QStringLiteral("typed"));
    auto* question = p.form.control<QCheckBox>(QStringLiteral("Check_MismaAntena"));
    question->setCheckState(Qt::Unchecked);
    const struct {
        QWidget* control;
        Kind kind;
        QString text;
        int check;
    } cases[] = {
        {p.box("txtFields(51)"), Kind::Text, QStringLiteral(" "), 2},
        {combo, Kind::Text, QStringLiteral("typed"), 2},
        {p.form.control(QStringLiteral("textComentario")), Kind::Text, QString(), 2},
        {p.form.control(QStringLiteral("Label_fecha")), Kind::Caption, QString(), 2},
        {question, Kind::Check, QString(), 0},
        {p.form.control(QStringLiteral("Check1")), Kind::Check, QString(), 2},
        {p.form.control(QStringLiteral("Frame_multiple")), Kind::Other, QString(), 2},
        {nullptr, Kind::Absent, QString(), 2},
    };
    for (const auto& c : cases) {
        const validation::ControlState state = MandatoryCheck::stateOf(c.control);
        const QString name = c.control ? c.control->objectName() : QStringLiteral("(none)");
        QVERIFY2(state.kind == c.kind, qPrintable(name));
        QVERIFY2(state.text == c.text, qPrintable(name));
        if (c.kind == Kind::Check) QVERIFY2(state.check == c.check, qPrintable(name));
    }
    MandatoryCheck check(p.form, *p.markers, p.ts.dialogs, nullptr);
    QCOMPARE(check.firstFailure() ? check.firstFailure()->number : 0, 2); // the coordinates' blank passes
}

QTEST_MAIN(TstEditorRowPass)
#include "tst_editor_row_pass.moc"
