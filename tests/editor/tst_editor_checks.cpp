// The editor's checks without a window: the mandatory-field check over a described form, and
// when the channel-row pass runs around a save.

#include "editor/core/mandatory_check.h"
#include "editor/core/row_pass_gate.h"

#include <QHash>
#include <QtTest>

using namespace morvex;
using validation::ControlState;

namespace {

// A form where every test's control holds what its test accepts.
QHash<QString, ControlState> filledForm() {
    QHash<QString, ControlState> form;
    for (const validation::Test& test : validation::tests()) {
        switch (test.missing) {
        case validation::Missing::EmptyText:
            form.insert(QString::fromLatin1(test.control), ControlState::textBox(QStringLiteral("x")));
            break;
        case validation::Missing::EmptyCaption:
            form.insert(QString::fromLatin1(test.control), ControlState::label(QStringLiteral("05/03/2012")));
            break;
        case validation::Missing::GreyCheck:
            form.insert(QString::fromLatin1(test.control), ControlState::checkBox(1));
            break;
        }
    }
    return form;
}

int firstFailing(const QHash<QString, ControlState>& form) {
    const validation::Test* failed =
        validation::firstFailure([&form](const char* name) { return form.value(QString::fromLatin1(name)); });
    return failed ? failed->number : 0;
}

const validation::Test& testNumber(int number) {
    for (const validation::Test& test : validation::tests())
        if (test.number == number) return test;
    qFatal("no test %d", number);
}

// The number of the first test of this kind.
int firstOfKind(validation::Missing kind) {
    for (const validation::Test& test : validation::tests())
        if (test.missing == kind) return test.number;
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(ControlState)
Q_DECLARE_METATYPE(validation::Missing)

class TstEditorChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingByKind_data();
    void missingByKind();
    void firstFailureOnAForm_data();
    void firstFailureOnAForm();
    void rowPassAroundASave_data();
    void rowPassAroundASave();
};

void TstEditorChecks::missingByKind_data() {
    QTest::addColumn<validation::Missing>("missing");
    QTest::addColumn<ControlState>("control");
    QTest::addColumn<bool>("isMissing");
    using M = validation::Missing;
    QTest::newRow("empty text") << M::EmptyText << ControlState::textBox(QString()) << true;
    QTest::newRow("blanks count as filled")
        << M::EmptyText << ControlState::textBox(QStringLiteral("  ")) << false;
    QTest::newRow("text test on an empty label") << M::EmptyText << ControlState::label(QString()) << false;
    QTest::newRow("no date") << M::EmptyCaption << ControlState::label(QString()) << true;
    QTest::newRow("a date") << M::EmptyCaption << ControlState::label(QStringLiteral("05/03/2012")) << false;
    QTest::newRow("date test on an empty text box")
        << M::EmptyCaption << ControlState::textBox(QString()) << false;
    QTest::newRow("unanswered question") << M::GreyCheck << ControlState::checkBox(2) << true;
    QTest::newRow("answered no") << M::GreyCheck << ControlState::checkBox(0) << false;
    QTest::newRow("answered yes") << M::GreyCheck << ControlState::checkBox(1) << false;
    QTest::newRow("absent control") << M::EmptyText << ControlState{} << false;
    QTest::newRow("another kind of control") << M::GreyCheck << ControlState::other() << false;
}

void TstEditorChecks::missingByKind() {
    QFETCH(validation::Missing, missing);
    QFETCH(ControlState, control);
    QFETCH(bool, isMissing);
    validation::Test test = testNumber(firstOfKind(missing));
    QCOMPARE(validation::isMissing(test, control), isMissing);
}

void TstEditorChecks::firstFailureOnAForm_data() {
    QTest::addColumn<QList<int>>("emptied"); // tests whose control is emptied (in its own kind)
    QTest::addColumn<QList<int>>("absent");  // tests whose control is not on the form
    QTest::addColumn<int>("failing");        // 0: none
    QTest::newRow("filled") << QList<int>{} << QList<int>{} << 0;
    QTest::newRow("the first test") << QList<int>{1} << QList<int>{} << 1;
    QTest::newRow("the last test") << QList<int>{25} << QList<int>{} << 25;
    QTest::newRow("the earlier of two") << QList<int>{19, 7} << QList<int>{} << 7;
    QTest::newRow("an absent control passes") << QList<int>{} << QList<int>{3} << 0;
    QTest::newRow("past an absent control") << QList<int>{12} << QList<int>{3} << 12;
    const int date = firstOfKind(validation::Missing::EmptyCaption);
    const int question = firstOfKind(validation::Missing::GreyCheck);
    QTest::newRow("no date") << QList<int>{date} << QList<int>{} << date;
    QTest::newRow("an unanswered question") << QList<int>{question} << QList<int>{} << question;
}

void TstEditorChecks::firstFailureOnAForm() {
    QFETCH(QList<int>, emptied);
    QFETCH(QList<int>, absent);
    QFETCH(int, failing);
    QHash<QString, ControlState> form = filledForm();
    for (int number : emptied) {
        ControlState& state = form[QString::fromLatin1(testNumber(number).control)];
        state.text.clear();
        state.check = 2;
    }
    for (int number : absent)
        form.remove(QString::fromLatin1(testNumber(number).control));
    QCOMPARE(firstFailing(form), failing);
}

void TstEditorChecks::rowPassAroundASave_data() {
    // b a save begins, e it ends (S: the held pass starts again, -: nothing), t the pass timer
    // ticks (R run, H held, I ignored), p the pass has ended.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("answers");
    QTest::newRow("no save") << "tptp"
                             << "RR";
    QTest::newRow("a tick inside the save waits for its end") << "bte"
                                                              << "HS";
    QTest::newRow("then the pass runs") << "btetp"
                                        << "HSR";
    QTest::newRow("nested saves: the last end lets it go") << "bbtete"
                                                           << "H-HS";
    QTest::newRow("a save with no tick inside") << "be"
                                                << "-";
    QTest::newRow("ticks while the pass waits in a warning") << "tttp"
                                                             << "RII";
    QTest::newRow("a save inside the pass holds nothing") << "tbtep"
                                                          << "RI-";
    QTest::newRow("an end without a beginning") << "etp"
                                                << "-R";
}

void TstEditorChecks::rowPassAroundASave() {
    QFETCH(QString, events);
    QFETCH(QString, answers);
    RowPassGate gate;
    QString got;
    for (QChar event : events) {
        switch (event.toLatin1()) {
        case 'b':
            gate.saveBegins();
            break;
        case 'e':
            got += gate.saveEnds() ? QLatin1Char('S') : QLatin1Char('-');
            break;
        case 't':
            switch (gate.tick()) {
            case RowPassGate::Tick::Run:
                got += QLatin1Char('R');
                break;
            case RowPassGate::Tick::Hold:
                got += QLatin1Char('H');
                break;
            case RowPassGate::Tick::Ignore:
                got += QLatin1Char('I');
                break;
            }
            break;
        case 'p':
            gate.passEnded();
            break;
        }
    }
    QCOMPARE(got, answers);
    QCOMPARE(gate.savesRunning(), 0);
}

QTEST_GUILESS_MAIN(TstEditorChecks)
#include "tst_editor_checks.moc"
