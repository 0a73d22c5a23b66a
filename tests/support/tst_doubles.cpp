// The doubles themselves. The functions named fault* each make one fault a test could make
// (a box nobody scripted, a retry loop, an answer left over): CTest runs each one alone and
// passes when the run fails quickly with the fault's own words (tests/CMakeLists.txt). The
// others check the doubles' likeness to the real services and run as an ordinary test.

#include "test_services.h"

#include <QObject>
#include <QtTest>

#include <memory>

using namespace morvex;
using morvex::test::TestServices;

class TestDoubles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scriptedBoxesRunANestedLoop();
    void mailIsAnsweredLaterThroughItsContext();

    void faultUnscriptedBox();
    void faultRetryLoopEndsAtTheFirstUnscriptedBox();
    void faultUnusedAnswer();
    void faultUnscriptedDate();
    void faultUnusedDate();
    void faultAskingForeverEndsTheRun();
};

void TestDoubles::scriptedBoxesRunANestedLoop() {
    TestServices ts;
    bool ranInside = false;
    QTimer::singleShot(0, [&] { ranInside = ts.dialogs.open == 1; });
    ts.dialogs.script = {MsgAnswer::No};
    QCOMPARE(ts.dialogs.message(QStringLiteral("¿Seguro?"), MsgIcon::None, MsgButtons::YesNo), MsgAnswer::No);
    QVERIFY(ranInside); // a timer due while the box was up ran inside it
    QCOMPARE(ts.dialogs.open, 0);
}

void TestDoubles::mailIsAnsweredLaterThroughItsContext() {
    TestServices ts;
    int answers = 0;
    auto context = std::make_unique<QObject>();
    ts.shell.composeMail({}, context.get(), [&](bool handedOver, const QString&) {
        QVERIFY(handedOver);
        ++answers;
    });
    QCOMPARE(answers, 0); // not from inside the call
    QTRY_COMPARE(answers, 1);

    ts.shell.mailProgram = false;
    ts.shell.composeMail({}, context.get(), [&](bool handedOver, const QString& reason) {
        QVERIFY(!handedOver);
        QVERIFY(!reason.isEmpty());
        ++answers;
    });
    QTRY_COMPARE(answers, 2);

    // The context gone before the answer: no answer at all.
    ts.shell.composeMail({}, context.get(), [&](bool, const QString&) { ++answers; });
    context.reset();
    QCoreApplication::processEvents();
    QCOMPARE(answers, 2);
    QCOMPARE(ts.shell.mailAnswers, 2);
    QCOMPARE(ts.shell.drafts.size(), 3);
}

// ---- faults: each of these fails, and CTest checks how ---------------------------------------

void TestDoubles::faultUnscriptedBox() {
    TestServices ts;
    ts.dialogs.message(QStringLiteral("Nadie ha previsto este aviso"), MsgIcon::Exclamation);
}

// A save that is retried for as long as the user says Retry: the strict double answers Cancel
// once its script is used up, so the loop ends and the test fails in a moment.
void TestDoubles::faultRetryLoopEndsAtTheFirstUnscriptedBox() {
    TestServices ts;
    ts.dialogs.script = {MsgAnswer::Retry, MsgAnswer::Retry};
    int boxes = 0;
    while (ts.dialogs.message(QStringLiteral("El disco sigue lleno"), MsgIcon::Critical,
                              MsgButtons::RetryCancel) == MsgAnswer::Retry)
        ++boxes;
    qInfo("loop ended after %d retries", boxes);
}

void TestDoubles::faultUnusedAnswer() {
    TestServices ts;
    ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Yes};
    ts.dialogs.message(QStringLiteral("Solo un aviso"));
}

void TestDoubles::faultUnscriptedDate() {
    TestServices ts;
    const QString date = ts.services().dateRequest(100, 200);
    QVERIFY(date.isEmpty());
}

void TestDoubles::faultUnusedDate() {
    TestServices ts;
    ts.dateAnswers = {QStringLiteral("05/03/2012")};
}

// Code that asks again whatever the answer: the run ends instead of hanging.
void TestDoubles::faultAskingForeverEndsTheRun() {
    TestServices ts;
    for (;;)
        ts.dialogs.message(QStringLiteral("Otra vez"), MsgIcon::None, MsgButtons::YesNoOnly);
}

QTEST_MAIN(TestDoubles)
#include "tst_doubles.moc"
