// The help panel alone, on a form of its own: dragged inside the editor, hidden by its timer.

#include "editor/editor_help_panel.h"
#include "editor/incident_editor_form.h"

#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

using namespace morvex;

namespace {

void drag(QWidget* panel, QPoint from, QPoint to) {
    QTest::mousePress(panel, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), panel->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, to);
}

} // namespace

class TstEditorHelpPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragKeepsTheTitleCornerInside();
    void eachTickOfItsTimerHidesIt();
};

// However far it is dragged, 20 pixels of the panel's top edge stay inside the editor, and it
// never goes above the editor's top.
void TstEditorHelpPanel::dragKeepsTheTitleCornerInside() {
    QWidget host;
    host.resize(800, 600);
    EditorForm form(host, Lang::Spanish, QString());
    HelpPanel help(form);
    QWidget* panel = form.control(QStringLiteral("PictureMovemos"));
    QWidget* area = panel->parentWidget();
    area->resize(host.size());
    panel->move(100, 100);
    panel->show();
    drag(panel, QPoint(10, 10), QPoint(5000, -5000));
    QCOMPARE(panel->pos(), QPoint(area->width() - 20, 0));
    drag(panel, QPoint(10, 10), QPoint(-5000, 5000));
    QCOMPARE(panel->pos(), QPoint(-panel->width() + 20, area->height() - 20));
}

void TstEditorHelpPanel::eachTickOfItsTimerHidesIt() {
    QWidget host;
    EditorForm form(host, Lang::Catalan, QString());
    HelpPanel help(form);
    QWidget* panel = form.control(QStringLiteral("PictureMovemos"));
    QTimer* timer = form.timer(QStringLiteral("TimAyuda"));
    timer->setInterval(1);
    panel->show();
    timer->start();
    QTRY_VERIFY(panel->isHidden());
    panel->show();
    QTRY_VERIFY(panel->isHidden()); // the timer keeps running
    QVERIFY(timer->isActive());
}

QTEST_MAIN(TstEditorHelpPanel)
#include "tst_editor_help_panel.moc"
