// The way from the form to the window of sent incidents, over a button and a form of four
// functions: one window, its actions handed to the form.

#include "editor/outbox_link.h"
#include "outbox/outbox_window.h"
#include "test_services.h"

#include <QPushButton>
#include <QtTest>

using namespace morvex;

class TstOutboxLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneWindowWhoseActionsGoToTheForm();
};

// The first click opens the window where the form places it; the second brings the same one
// back; "Enviar de nuevo" goes to sending; a new incident the form refuses leaves the window
// open, one it takes closes it.
void TstOutboxLink::oneWindowWhoseActionsGoToTheForm() {
    test::TestServices ts;
    QWidget form;
    auto* button = new QPushButton(&form);
    int focusMoves = 0;
    QList<QWidget*> placed;
    QStringList again;
    bool takes = false;
    QList<QByteArray> asked;
    OutboxLink::Form f;
    f.focusAway = [&] { ++focusMoves; };
    f.place = [&](QWidget* w) {
        placed << w;
        w->show();
    };
    f.sendAgain = [&](const QString& path) { again << path; };
    f.startFrom = [&](const QByteArray& record) {
        asked << record;
        return takes;
    };
    OutboxLink link(Lang::Spanish, ts.services(), button, std::move(f), nullptr);
    form.show();

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(placed.size(), 1);
    QPointer<outbox::OutboxWindow> window = qobject_cast<outbox::OutboxWindow*>(link.window());
    QVERIFY(window && window->isVisible());
    window->hide();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(placed.size(), 1);
    QCOMPARE(link.window(), window.data());
    QVERIFY(window->isVisible());
    QCOMPARE(focusMoves, 2);

    window->onSendAgain(QStringLiteral("/x/a.zip"));
    QCOMPARE(again, QStringList{"/x/a.zip"});
    window->onNewIncident(QByteArray("one"));
    QVERIFY(window && window->isVisible());
    takes = true;
    window->onNewIncident(QByteArray("two"));
    QCOMPARE(asked, (QList<QByteArray>{"one", "two"}));
    QTRY_VERIFY(!window); // closed, and gone with it
    QCOMPARE(link.window(), nullptr);

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(placed.size(), 2);
    delete link.window();
}

QTEST_MAIN(TstOutboxLink)
#include "tst_outbox_link.moc"
