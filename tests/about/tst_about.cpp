#include "about/credits.h"
#include "about/pelnor_frm.h"
#include "platform/picture_box.h"
#include "platform/twips.h"
#include "platform/version.h"
#include "settings/language_choice.h"
#include "test_services.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace morvex;
using morvex::test::TestServices;

namespace {

// The leading blank is part of the title: it is the first character typed, and it counts in the
// length of 36 that the typing rows use.
const QString kTitle = QStringLiteral(" Grup de treball d'Enginyeria Pelnor");

// Converts the four numbers separately, so a width is rounded by itself and not as the distance
// between two rounded edges.
QRect px(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Finds a control by type and object name. qFatal ends the whole run when there is none, so
// callers can use the result without a null check.
template <typename T = QWidget> T* child(QWidget& form, const char* name) {
    T* widget = form.findChild<T*>(QString::fromUtf8(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

// Rows of the credits box that hold white text pixels.
QList<int> whiteRows(const QImage& image) {
    // Rows come out in rising order, each once, because the break leaves the inner loop at the
    // first bright pixel. Dim pixels at smoothed letter edges may stay under the limit and not
    // count.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 160) {
                rows << y;
                break;
            }
    return rows;
}

// Leftmost and rightmost white pixel of the rows top to bottom (a line of text, whatever its
// letters and the font that draws them).
QPair<int, int> whiteSpan(const QImage& image, int top, int bottom) {
    int left = -1, right = -1;
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 160) {
                if (left < 0 || x < left) left = x;
                right = std::max(right, x);
            }
    return {left, right};
}

// Owns the form for the length of a test. The form can also delete itself after close; the
// QPointer then turns null and the delete in the destructor does nothing.
struct Window {
    explicit Window(TestServices& ts) : form(new Pelnor_FRM(ts.services())) {}
    ~Window() { delete form.data(); }
    Pelnor_FRM* operator->() const { return form.data(); }
    QTimer* timer(const char* name) const { return child<QTimer>(*form, name); }
    PictureBox* box() const { return child<PictureBox>(*form, "picScroll"); }
    // Delivers the activation event at once and directly to the form, so the tests do not depend
    // on a window manager giving it the focus.
    void activate() {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(form.data(), &activation);
    }
    QPointer<Pelnor_FRM> form;
};

} // namespace

// Qt Test runs these slots as test functions; one whose name ends in _data fills the table for the
// function named before the suffix, which then runs once per row.
class TestAbout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void window();
    void controls_data();
    void controls();
    void helpButton_data();
    void helpButton();
    void titleTyping_data();
    void titleTyping();
    void titleBlinking();
    void emptyTitleIsABlankInTheTitleBar();
    void creditsText();
    void creditsCrawl();
    void creditsOnScreen();
    void creditsRestartOnActivation();
    void closeStopsEverything();
    void helpAddress_data();
    void helpAddress();
};

void TestAbout::window() {
    TestServices ts;
    Window w(ts);
    QVERIFY(w->isWindow());
    QCOMPARE(w->size(), QSize(twipsToPixels(7515), twipsToPixels(5505)));
    // Equal limits mean the user cannot resize the window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(w->palette().color(QPalette::Window), QColor(155, 201, 255));
    // The red name stands in front of its grey shadow.
    QWidget* red = child(*w.form, "Label3");
    // childAt gives the topmost child at that point. The two name labels overlap almost entirely,
    // so a swapped stacking order would return the grey one.
    QCOMPARE(w->childAt(red->geometry().center()), red);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of tolerance, since the centre of an even width or height falls between two pixels
    // and is rounded.
    QVERIFY(qAbs(w->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w->geometry().center().y() - screen.center().y()) <= 1);
}

void TestAbout::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // empty size: the control is sized to its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // The row's name is the control's object name, so a failure names the control.
    auto row = [](const char* name, QRect place, const char* text, QColor colour) {
        QTest::newRow(name) << QString::fromUtf8(name) << place << QString::fromUtf8(text) << colour;
    };
    // Built from kVersionText, so a new version number needs no change here.
    const QString version = QStringLiteral("Morvex Ver.  {%1}").arg(QString::fromLatin1(kVersionText));
    row("Label1", QRect(twipsToPixels(2400), twipsToPixels(600), 0, 0), "Grup de Treball Pelnor",
        QColor(128, 128, 128));
    // Lies 40 twips below the grey label with the same text and left edge, which makes that one
    // look like its shadow.
    row("Label3", QRect(twipsToPixels(2400), twipsToPixels(640), 0, 0), "Grup de Treball Pelnor",
        QColor(255, 0, 0));
    row("Label8", px(100, 600, 2055, 375), version.toUtf8().constData(), QColor(0, 0, 128));
    row("Label11", px(120, 4920, 1425, 255), "   ENGINYERIA", QColor(0, 0, 255));
    row("Label10", px(120, 5235, 1065, 255), "          2012", QColor(0, 0, 255));
    // An invalid colour, like an empty text on a label, tells controls() to skip that check.
    row("Image1", px(50, 1440, 1575, 3255), "", QColor());
    row("picScroll", px(1680, 1440, 5775, 3255), "", QColor(0, 0, 0));
    row("Button1", px(1680, 4920, 5775, 400),
        "Ayuda en línea y comprobar si hay otra versión del Morvex disponible", QColor());
    // Same place as Button1: the two are alternatives, and helpButton checks that just one of them
    // shows.
    row("Button2", px(1680, 4920, 5775, 400),
        "Ajuda en línia i comprovar si hi ha una altra versió Morvex disponible", QColor());
}

void TestAbout::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    TestServices ts;
    Window w(ts);
    QWidget* control = child(*w.form, name.toUtf8().constData());
    // Rows with a zero size fix the position only; the width and height then depend on the font
    // and are compared with the size hint below.
    if (place.size().isEmpty())
        QCOMPARE(control->pos(), place.topLeft());
    else
        QCOMPARE(control->geometry(), place);
    // The control's own type picks the checks, so a row's colour is not compared for a button, nor
    // its text for a picture box.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (!text.isEmpty()) QCOMPARE(label->text(), text);
        if (colour.isValid()) QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        if (place.size().isEmpty()) QCOMPARE(label->size(), label->sizeHint());
        if (name == QLatin1String("Image1")) QVERIFY(label->hasScaledContents() && !label->pixmap().isNull());
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
    } else if (auto* box = qobject_cast<PictureBox*>(control)) {
        QCOMPARE(box->background(), colour);
    }
}

void TestAbout::helpButton_data() {
    QTest::addColumn<int>("stored"); // 0 nothing, 1 Spanish choice, 2 Catalan choice, 3 Catalan then Spanish
    QTest::addColumn<QString>("visible");
    QTest::newRow("nothing stored") << 0 << QStringLiteral("Button1");
    QTest::newRow("Spanish") << 1 << QStringLiteral("Button1");
    QTest::newRow("Catalan") << 2 << QStringLiteral("Button2");
    QTest::newRow("Catalan, then Spanish") << 3 << QStringLiteral("Button1");
}

void TestAbout::helpButton() {
    QFETCH(int, stored);
    QFETCH(QString, visible);
    TestServices ts;
    if (stored == 1) chooseLanguage(Lang::Spanish, *ts.settings, true, false);
    // Runs for 2 and for 3. Case 3 then stores Spanish over it, so its row proves that the later
    // choice wins.
    if (stored >= 2) chooseLanguage(Lang::Catalan, *ts.settings, false, true);
    if (stored == 3) chooseLanguage(Lang::Spanish, *ts.settings, true, false);
    // Both addresses are stored in every case, because the tooltips of both buttons are checked,
    // the hidden one included.
    ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Enlaces"),
                       QStringLiteral("HelpAddressSpanish"), QStringLiteral("https://help.example.org/es"));
    ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Enlaces"),
                       QStringLiteral("HelpAddressCatalan"), QStringLiteral("https://help.example.org/ca"));
    Window w(ts);
    // isVisible is false for any child of a window that is not shown, so the check below needs
    // this.
    w->show();
    QStringList shown;
    for (const char* name : {"Button1", "Button2"})
        if (child(*w.form, name)->isVisible()) shown << QString::fromLatin1(name);
    // Comparing the whole list fails when both buttons show or neither does, not just when the
    // wrong one does.
    QCOMPARE(shown, QStringList{visible});
    QCOMPARE(child(*w.form, "Button1")->toolTip(), QStringLiteral("https://help.example.org/es"));
    QCOMPARE(child(*w.form, "Button2")->toolTip(), QStringLiteral("https://help.example.org/ca"));
}

void TestAbout::titleTyping_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("typing"); // Timer1 running, Timer2 stopped (or the other way round)
    // The first tick leaves the title empty, so tick n shows n - 1 characters. With 36 characters,
    // tick 36 shows 35 of them, and tick 37 completes the title and hands over to Timer2.
    const int L = int(kTitle.size());
    QTest::newRow("0") << 0 << QString() << true;
    QTest::newRow("1") << 1 << QString() << true;
    QTest::newRow("2") << 2 << QStringLiteral(" ") << true;
    QTest::newRow("L") << L << kTitle.left(L - 1) << true;
    QTest::newRow("L+1") << L + 1 << kTitle << false;
}

void TestAbout::titleTyping() {
    QFETCH(int, ticks);
    QFETCH(QString, title);
    QFETCH(bool, typing);
    TestServices ts;
    Window w(ts);
    QCOMPARE(w.timer("Timer1")->interval(), 80);
    QCOMPARE(w.timer("Timer2")->interval(), 100);
    // No event loop runs during these calls, so the real timers add no ticks of their own and the
    // count is exact.
    for (int i = 0; i < ticks; ++i)
        w->Timer1_Timer();
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w.timer("Timer1")->isActive(), typing);
    QCOMPARE(w.timer("Timer2")->isActive(), !typing);
}

void TestAbout::emptyTitleIsABlankInTheTitleBar() {
    // The window system is never handed an empty title: it would show the program's name.
    TestServices ts;
    Window w(ts);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.data()));
    // The native window exists once the form has been shown; its title is what the window system
    // gets, apart from the form's own windowTitle.
    QWindow* native = w->windowHandle();
    QVERIFY(native);
    // The form still reports an empty title; the blank is put in on the way to the native window.
    QCOMPARE(w->windowTitle(), QString());
    QCOMPARE(native->title(), QStringLiteral(" "));
    int ticks = 0;
    // The limit of 100 ends the loop if typing never finishes; the title needs 37 ticks.
    while (w.timer("Timer1")->isActive() && ticks++ < 100) {
        w->Timer1_Timer();
        QCOMPARE(native->title(), w->windowTitle().isEmpty() ? QStringLiteral(" ") : w->windowTitle());
    }
    // Blinking clears the title on odd ticks and restores it on even ones, so ticks 1 and 3 must
    // give the blank.
    for (int count = 1; count <= 3; ++count) {
        w->Timer2_Timer();
        QCOMPARE(native->title(), count % 2 ? QStringLiteral(" ") : kTitle);
    }
}

void TestAbout::titleBlinking() {
    TestServices ts;
    Window w(ts);
    // Types the title to its end first, since blinking starts from the complete title.
    while (w.timer("Timer1")->isActive())
        w->Timer1_Timer();
    QCOMPARE(w->windowTitle(), kTitle);
    for (int count = 1; count <= 20; ++count) {
        // Checked before each tick, so blinking that stops short of 20 ticks fails here with the
        // tick's number.
        QVERIFY2(w.timer("Timer2")->isActive(), qPrintable(QString::number(count)));
        w->Timer2_Timer();
        QCOMPARE(w->windowTitle(), count % 2 ? QString() : kTitle);
    }
    // Tick 20 is even and leaves the title showing, yet it already switches the timers back to
    // typing.
    QVERIFY(!w.timer("Timer2")->isActive());
    QVERIFY(w.timer("Timer1")->isActive());
    // Typing again from an empty title, and blinking again after it.
    w->Timer1_Timer();
    // The complete title was still standing, so an empty one shows that typing started over from
    // its first tick.
    QCOMPARE(w->windowTitle(), QString());
    w->Timer1_Timer();
    QCOMPARE(w->windowTitle(), QStringLiteral(" "));
    while (w.timer("Timer1")->isActive())
        w->Timer1_Timer();
    QCOMPARE(w->windowTitle(), kTitle);
    QVERIFY(w.timer("Timer2")->isActive());
}

void TestAbout::creditsText() {
    TestServices ts;
    // Writes one credits setting. The values go through UTF-8 because some hold accented letters.
    auto set = [&](const char* key, const char* value) {
        ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Creditos"), QString::fromLatin1(key),
                           QString::fromUtf8(value));
    };
    set("CreditsAuthor", "Anna Autora");
    set("CreditsCollaborator1", "Col A");
    set("CreditsCollaborator2", "Col B");
    set("CreditsReviewerName", "Rita Revisora");
    set("CreditsReviewerEmployerCatalan", "Empresa CA");
    set("CreditsReviewerPositionCatalan", "Càrrec CA");
    set("CreditsReviewerEmployerSpanish", "Empresa ES");
    set("CreditsReviewerPositionSpanish", "Cargo ES");
    set("CreditsFirm", "Firma\r\nde l'autora"); // a stored line break stays on its line
    Window w(ts);
    const QStringList lines = w->creditsText().split(QStringLiteral("\r\n"));
    // Compared before the contents, so a missing or extra line is reported as a wrong count.
    QCOMPARE(lines.size(), 36);
    // Catalan down to the row of asterisks, Spanish after it. Author, collaborators and reviewer's
    // name appear in both halves, while employer and position come from the settings of that
    // language. In the last line the stored CR and LF have each become a blank, hence the two
    // blanks after Firma.
    const QStringList expected = {"Grup de treball d'enginyeria Pelnor",
                                  "{incidències d'operadors}",
                                  "",
                                  "Autor del programa Morvex",
                                  "Anna Autora",
                                  "",
                                  "Col·laboradors",
                                  "Col A",
                                  "Col B",
                                  "",
                                  "Revisat per:",
                                  "Rita Revisora",
                                  "Empresa CA",
                                  "Càrrec CA",
                                  "",
                                  "",
                                  "   *****        ******        *****   ",
                                  "",
                                  "",
                                  "Grupo de trabajo de ingeniería Pelnor",
                                  "{incidencias de operadores}",
                                  "",
                                  "Autor del programa Morvex",
                                  "Anna Autora",
                                  "",
                                  "Colaboradores",
                                  "Col A",
                                  "Col B",
                                  "",
                                  "Revisado por:",
                                  "Rita Revisora",
                                  "Empresa ES",
                                  "Cargo ES",
                                  "",
                                  "Mayo 2o12",
                                  "Firma  de l'autora"};
    QCOMPARE(lines, expected);

    // Nothing stored: every name line has its default, none empty.
    const QStringList defaults = morvex::creditsText(nullptr).split(QStringLiteral("\r\n"));
    // Calls the free function with no settings at all, so no window is needed.
    QCOMPARE(defaults.size(), 36);
    // Line numbers counted from 1: author, collaborators, reviewer with employer and position, in
    // both halves, and the firm at the end.
    for (int line : {5, 8, 9, 12, 13, 14, 24, 27, 28, 31, 32, 33, 36})
        QVERIFY2(!defaults.at(line - 1).isEmpty(), qPrintable(QString::number(line)));
}

// The crawl's arithmetic: from just below the box, one pixel per step, back below the box
// once the text has passed the top.
void TestAbout::creditsCrawl() {
    CreditsCrawl crawl;
    // A box 200 pixels high and a text of 500.
    crawl.restart(200, 500);
    QCOMPARE(crawl.step(), 200);
    QCOMPARE(crawl.step(), 199);
    int last = 199;
    // Two steps are already taken. The loop adds 699 more, for the tops 198 down to -500, and
    // leaves without counting the step that wraps.
    int steps = 2;
    for (;; ++steps) {
        const int top = crawl.step();
        // The top falls on each step, so a rise can only be the wrap back to the start.
        if (top > last) {
            QCOMPARE(top, 200);
            break;
        }
        QCOMPARE(top, last - 1);
        last = top;
        // Ends the test if the crawl never wraps.
        QVERIFY(steps < 2000);
    }
    // Drawn at 200 down to -500 (the last line's bottom at the box's top), then again at 200.
    QCOMPARE(last, -500);
    QCOMPARE(steps, 701);
    QVERIFY(CreditsCrawl::kStepInterval > 50);
}

void TestAbout::creditsOnScreen() {
    TestServices ts;
    Window w(ts);
    w->show();
    w.activate();
    QTimer* timer = w.timer("ScrollCredits");
    QVERIFY(timer->isActive());
    QVERIFY(timer->interval() > 50);
    const int boxHeight = w.box()->height();
    // The first step draws just below the box: nothing shows yet.
    QVERIFY(whiteRows(w.box()->image()).isEmpty());
    QCOMPARE(w->crawl().top(), boxHeight - 1);

    // After boxHeight - 20 more steps the text's top stands 20 pixels below the box's top...
    for (int i = 0; i < boxHeight - 20; ++i)
        w->creditsStep();
    const QList<int> rows = whiteRows(w.box()->image());
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.first() >= 20);
    QVERIFY(rows.first() < 20 + QFontMetrics(w.box()->font()).lineSpacing());
    // ...its first line centred in the box's width...
    const int lineSpacing = QFontMetrics(w.box()->font()).lineSpacing();
    const auto [left, right] = whiteSpan(w.box()->image(), rows.first(), rows.first() + lineSpacing - 2);
    QVERIFY(left > 0);
    QVERIFY(qAbs((left + right) / 2 - w.box()->width() / 2) <= 3);
    // ...and one step moves it up by exactly one pixel.
    w->creditsStep();
    QCOMPARE(whiteRows(w.box()->image()).first(), rows.first() - 1);

    // Once the whole text has passed the top, it enters again from below.
    const int height = w->crawl().textHeight();
    QVERIFY(height > 36 * QFontMetrics(w.box()->font()).lineSpacing() - 36);
    while (w->crawl().top() > -height)
        w->creditsStep();
    w->creditsStep(); // drawn with its bottom at the box's top
    QVERIFY(whiteRows(w.box()->image()).isEmpty());
    QCOMPARE(w->crawl().top(), boxHeight);
}

void TestAbout::creditsRestartOnActivation() {
    TestServices ts;
    Window w(ts);
    w->show();
    w.activate();
    // The first step drew at the box's height, so this many more leave the text's top 40 pixels
    // above the box, with later lines in view.
    for (int i = 0; i < w.box()->height() + 40; ++i)
        w->creditsStep();
    QVERIFY(!whiteRows(w.box()->image()).isEmpty());
    w.activate(); // back from another window
    // The same place as after the first activation: the crawl was reset and its first step drawn
    // at once.
    QCOMPARE(w->crawl().top(), w.box()->height() - 1);
    QVERIFY(whiteRows(w.box()->image()).isEmpty());
    QVERIFY(w.timer("ScrollCredits")->isActive());
}

void TestAbout::closeStopsEverything() {
    TestServices ts;
    Window w(ts);
    w->show();
    w.activate();
    // Guarded pointers, because the timers are destroyed with the form and are looked at again
    // afterwards.
    QList<QPointer<QTimer>> timers;
    for (QTimer* t : w->findChildren<QTimer*>())
        timers << t;
    // The typing, blinking and credits timers.
    QCOMPARE(timers.size(), 3);
    QVERIFY(w->close());
    QVERIFY(w->stopped());
    // The form is still alive here, since its deletion is only posted, so the timers can be asked
    // whether close stopped them.
    for (const QPointer<QTimer>& t : timers)
        QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
    const QImage before = w.box()->image();
    w->creditsStep(); // a tick already queued moves nothing
    QCOMPARE(w.box()->image(), before);
    // Deferred deletions normally wait for the event loop, which this test does not run, so they
    // are delivered by asking for that event type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Shows that closing the form also deletes it, without the Window helper's destructor.
    QVERIFY(w.form.isNull());
    for (const QPointer<QTimer>& t : timers)
        QVERIFY(t.isNull());
}

void TestAbout::helpAddress_data() {
    // The rows expect http and https addresses with a host to be opened, also with blanks around
    // them; paths, commands, other schemes and an empty text must produce no request.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << QStringLiteral("https://www.example.com/morvex/ayuda/") << true;
    QTest::newRow("http with blanks") << QStringLiteral("  http://help.example.org/a?b=1  ") << true;
    QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("program") << QStringLiteral("C:\\Windows\\notepad.exe") << false;
    QTest::newRow("command") << QStringLiteral("xdg-open /; rm -rf ~") << false;
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("other scheme") << QStringLiteral("ftp://files.example.org/") << false;
    QTest::newRow("no host") << QStringLiteral("https://") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestAbout::helpAddress() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    for (const char* button : {"Button1", "Button2"}) {
        // New services for each button, so the recorded requests start at none and the first
        // choice of language does not carry over.
        TestServices ts;
        const bool catalan = button == QLatin1String("Button2");
        // Button2 has to be on screen to be clicked, and it shows only when Catalan is stored
        // before the form is built.
        if (catalan) chooseLanguage(Lang::Catalan, *ts.settings, false, true);
        ts.settings->write(
            QStringLiteral("Sorvek"), QStringLiteral("Enlaces"),
            catalan ? QStringLiteral("HelpAddressCatalan") : QStringLiteral("HelpAddressSpanish"), address);
        Window w(ts);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.data()));
        QTest::mouseClick(child<QPushButton>(*w.form, button), Qt::LeftButton);
        // For a refused address the count of 0 shows that the click reached the shell with
        // nothing.
        QCOMPARE(ts.shell.requests.size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(ts.shell.requests.first().kind, test::RecordingShell::Kind::Url);
            // The stored blanks must be gone from the address that is passed on.
            QCOMPARE(ts.shell.requests.first().target, address.trimmed());
        }
    }
}

// Creates the QApplication that widgets need before any test runs. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
