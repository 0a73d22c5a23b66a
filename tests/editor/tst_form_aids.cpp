// The form's small pieces alone, over boxes and buttons of their own: the key filters, the
// field aids and the three links out of the form.

#include "about/pelnor_frm.h"
#include "editor/about_links.h"
#include "editor/editor_controls.h"
#include "editor/field_aids.h"
#include "editor/key_filters.h"
#include "test_services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace morvex;

namespace {

LimitedLineEdit* box(QWidget* parent, const char* name) {
    auto* b = new LimitedLineEdit(40, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

class TstFormAids : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyFiltersGoByTheBoxesNames();
    void aidsAnswerDoubleClicksOfEnabledBoxes();
    void aboutLinks();
};

// A box named txtFields(N) with a filter takes only what it accepts and warns, in the language
// given, of each refused character; a box without one, or with another name, takes everything;
// text set by the program is never filtered.
void TstFormAids::keyFiltersGoByTheBoxesNames() {
    test::TestServices ts;
    QWidget form;
    LimitedLineEdit* channel = box(&form, "txtFields(42)");
    LimitedLineEdit* observation = box(&form, "txtFields(66)");
    LimitedLineEdit* mail = box(&form, "TextCorreo");
    installKeyFilters({channel, observation, mail}, Lang::Catalan, &ts.dialogs);
    form.show();
    ts.dialogs.script = {MsgAnswer::Ok};
    QTest::keyClicks(channel, QStringLiteral("4A5"));
    QCOMPARE(channel->text(), QStringLiteral("45"));
    QCOMPARE(ts.dialogs.shown.size(), 1);
    QCOMPARE(ts.dialogs.shown.first().title, QStringLiteral("La caixa de text només admet nombres"));
    QCOMPARE(ts.dialogs.shown.first().icon, MsgIcon::Exclamation);
    QTest::keyClicks(observation, QStringLiteral("a,b"));
    QTest::keyClicks(mail, QStringLiteral("a,b"));
    QCOMPARE(observation->text(), QStringLiteral("a,b"));
    QCOMPARE(mail->text(), QStringLiteral("a,b"));
    channel->setText(QStringLiteral("5A"));
    QCOMPARE(channel->text(), QStringLiteral("5A"));
    QCOMPARE(ts.dialogs.shown.size(), 1);
}

// Each aid on its box's double click; a disabled box has none; the link boxes turn red under
// the mouse.
void TstFormAids::aidsAnswerDoubleClicksOfEnabledBoxes() {
    test::TestServices ts;
    QWidget form;
    FieldAids::Controls c;
    c.phone = new QLineEdit(&form);
    c.mail = new QLineEdit(QStringLiteral("grupo@example.org"), &form);
    c.web = new QLineEdit(QStringLiteral("javascript:alert(1)"), &form);
    c.coordinates = new QLineEdit(&form);
    c.coordinatesPage = new QLabel(&form);
    c.coordinatesPage->setToolTip(QStringLiteral("https://example.org/coordenadas"));
    FieldAids aids(Lang::Spanish, ts.services(), c, nullptr);
    form.show();

    QTest::mouseDClick(c.phone, Qt::LeftButton);
    QCOMPARE(c.phone->text(), QStringLiteral("Fax:"));
    QTest::mouseDClick(c.mail, Qt::LeftButton);
    ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok};
    QTest::mouseDClick(c.web, Qt::LeftButton); // refused: not a web address
    QTest::mouseDClick(c.coordinates, Qt::LeftButton);
    QCOMPARE(ts.shell.requests.size(), 2);
    QCOMPARE(ts.shell.requests.at(0).kind, test::RecordingShell::Kind::Mail);
    QCOMPARE(ts.shell.requests.at(0).target, QStringLiteral("mailto:grupo@example.org"));
    QCOMPARE(ts.shell.requests.at(1).target, QStringLiteral("https://example.org/coordenadas"));
    QCOMPARE(ts.dialogs.shown.size(), 2);

    c.web->setText(QStringLiteral("www.example.org"));
    QTest::mouseDClick(c.web, Qt::LeftButton);
    QCOMPARE(ts.shell.requests.size(), 3);
    QVERIFY2(ts.shell.requests.last().target.endsWith(QStringLiteral("www.example.org")),
             qPrintable(ts.shell.requests.last().target));

    c.phone->clear();
    c.phone->setEnabled(false);
    QTest::mouseDClick(c.phone, Qt::LeftButton);
    QCOMPARE(c.phone->text(), QString());

    QTest::mouseMove(c.mail, QPoint(3, 3));
    QTRY_COMPARE(c.mail->palette().color(QPalette::Text), QColor(255, 0, 0));
}

// The about window once, brought back on a second click and gone with its owner; the help note,
// then the panel and its timer; the program folder, or where it is when no file manager opens.
void TstFormAids::aboutLinks() {
    test::TestServices ts;
    auto owner = std::make_unique<QWidget>();
    AboutLinks::Controls c;
    c.about = new QPushButton(owner.get());
    c.help = new QPushButton(owner.get());
    c.folder = new QPushButton(owner.get());
    c.helpPanel = new QWidget(owner.get());
    c.helpPanel->hide();
    c.helpTimer = new QTimer(owner.get());
    c.helpTimer->setInterval(60000);
    int focusMoves = 0;
    auto* links =
        new AboutLinks(Lang::Spanish, ts.services(), c, owner.get(), [&focusMoves] { ++focusMoves; });
    owner->show();

    QTest::mouseClick(c.about, Qt::LeftButton);
    QPointer<Pelnor_FRM> about = links->aboutWindow();
    QVERIFY(about && about->isVisible());
    about->close();
    QTest::mouseClick(c.about, Qt::LeftButton);
    QCOMPARE(links->aboutWindow(), about.data());
    QVERIFY(about->isVisible());

    bool panelDuringTheNote = true;
    ts.dialogs.onShow = [&](const MessageBoxRequest&) { panelDuringTheNote = c.helpPanel->isVisible(); };
    ts.dialogs.script = {MsgAnswer::Ok};
    QTest::mouseClick(c.help, Qt::LeftButton);
    QVERIFY(!panelDuringTheNote);
    QVERIFY(c.helpPanel->isVisible());
    QVERIFY(c.helpTimer->isActive());
    QCOMPARE(focusMoves, 3);

    QTest::mouseClick(c.folder, Qt::LeftButton);
    QCOMPARE(ts.shell.requests.last().kind, test::RecordingShell::Kind::Folder);
    QCOMPARE(ts.shell.requests.last().target, ts.folders->program);
    ts.shell.succeed = false;
    ts.dialogs.script = {MsgAnswer::Ok};
    QTest::mouseClick(c.folder, Qt::LeftButton);
    QVERIFY(ts.dialogs.shown.last().text.contains(QDir::toNativeSeparators(ts.folders->program)));
    QCOMPARE(focusMoves, 3);

    owner.reset();
    QVERIFY(!about);
}

QTEST_MAIN(TstFormAids)
#include "tst_form_aids.moc"
