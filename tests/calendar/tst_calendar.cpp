#include "calendar/calendar_math.h"
#include "calendar/calendar_procs.h"
#include "calendar/calendario_frm.h"
#include "calendar/drawing_box.h"
#include "platform/twips.h"
#include "test_services.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace morvex;
using morvex::test::TestServices;

namespace {

// A 1400 x 900 pixel screen, in twips.
const QSize kScreen(21000, 13500);
// The two colours between which the label with today's date alternates in todayBlinks.
const QColor kNavy(0, 0, 128);
const QColor kBackground(155, 201, 255);

// The grid box's cells as the layout gives them: 566 x 396 twips.
constexpr int kCellWidth = 566;
constexpr int kCellHeight = 396;

// Rectangle of a cell in picCal's pixels, at 15 twips to the pixel. Row -1 is the header with the
// weekday names, rows 0 to 5 are the weeks, and columns run from 1 to 7. The multiplication comes
// before the division so that rounding does not add up: column 7 starts at 6 * 566 / 15 = 226, not
// at 6 * 37 = 222.
QRect cellPixels(int row, int column) {
    const QPoint topLeft((column - 1) * kCellWidth / 15, (row + 1) * kCellHeight / 15);
    return QRect(topLeft, QSize(kCellWidth / 15, kCellHeight / 15));
}

QPoint cellCentre(int row, int column) {
    return cellPixels(row, column).center();
}

// Text pixels (black or nearly) inside a cell, away from its lines.
int darkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    // Three pixels are cut from each side so that grid lines are not taken for text; a cell of 37
    // x 26 leaves 31 x 20.
    const QRect inner = area.adjusted(3, 3, -3, -3);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (qGray(image.pixel(x, y)) < 80) ++count;
    return count;
}

// Finds a control by type and object name, at any depth. A missing one ends the program at once
// with its name, so callers may use the result without a null check.
template <typename T> T* child(QWidget& form, const char* name) {
    T* widget = form.findChild<T*>(QString::fromUtf8(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

// Picks the year and month through the combo boxes, whose change signals make the form react as to
// a user. Setting a value that is already shown emits no signal. Months are numbered from 1 and
// list entries from 0; the year must be in the list, since findText returns -1 otherwise.
void showMonth(Calendario_FRM& form, int year, int month) {
    auto* years = child<QComboBox>(form, "cboYear");
    years->setCurrentIndex(years->findText(QString::number(year)));
    child<QComboBox>(form, "cboMonth")->setCurrentIndex(month - 1);
}

// Clicks the centre of a cell. The position is relative to picCal, which receives the event
// itself.
void pressCell(Calendario_FRM& form, int row, int column) {
    QTest::mouseClick(child<DrawingBox>(form, "picCal"), Qt::LeftButton, {}, cellCentre(row, column));
}

// Texts of the buttons that are not hidden, in the fixed order of the names below. It asks
// isHidden() and not isVisible() because the settings test never shows its form, and a child of an
// unshown window is never visible.
QStringList visibleButtons(Calendario_FRM& form) {
    QStringList texts;
    for (const char* name : {"cmdSelect", "cmdSelecion", "cmdClose", "cmdCerrar"}) {
        auto* button = child<QPushButton>(form, name);
        if (!button->isHidden()) texts << button->text();
    }
    return texts;
}

// Stores the settings of one language: its accept and leave buttons are switched on, the other
// pair off, and the title is set to match. The form must be built afterwards to pick them up.
void storeLanguage(TestServices& ts, bool catalan) {
    auto write = [&](const char* section, const char* key, const QString& value) {
        ts.settings->write(QStringLiteral("Sorvek"), QString::fromUtf8(section), QString::fromUtf8(key),
                           value);
    };
    write("CambiarTIPO", "Select", catalan ? "False" : "True");
    write("CambiarTIPO", "Close", catalan ? "False" : "True");
    write("CambiarTIPO", "Selecion", catalan ? "True" : "False");
    write("CambiarTIPO", "Cerrar", catalan ? "True" : "False");
    write("Idioma", "Caption",
          catalan ? QStringLiteral("Posa la data en la qual es va fer el mesurament")
                  : QStringLiteral("Pon la fecha en la que se hizo la medición"));
}

// Runs `open` (which shows the picker and waits for its answer) while `act` works the open
// picker as a user would. A picker still open after `act` is closed, and one that does not
// come up as the modal window within ten seconds fails the test and is closed: a failing step
// cannot hang the test.
QString whilePickerOpen(const std::function<void(Calendario_FRM&)>& act,
                        const std::function<QString()>& open) {
    QTimer poll;
    poll.setInterval(5);
    QDeadlineTimer deadline(10000);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<Calendario_FRM> form = qobject_cast<Calendario_FRM*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible()) {
            if (!deadline.hasExpired()) return;
            poll.stop();
            QTest::qFail("the date picker did not come up as the modal window", __FILE__, __LINE__);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* picker = qobject_cast<Calendario_FRM*>(w)) picker->reject();
            return;
        }
        poll.stop();
        act(*form);
        if (form && form->isVisible()) form->reject();
    });
    poll.start();
    return open();
}

// GetCalendarDate, worked by `act`.
QString runPicker(TestServices& ts, const std::function<void(Calendario_FRM&)>& act, int top = 3000,
                  int left = 5000, QSize screen = kScreen, QWidget* host = nullptr) {
    return whilePickerOpen(
        act, [&] { return calendarProcs_MOD::GetCalendarDate(ts.services(), top, left, host, screen); });
}

// A picker shown without blocking, so that a test can look at it after each click. It is given the
// services of the TestServices object, which the tests declare first so that it outlives the form.
struct ShownPicker {
    explicit ShownPicker(TestServices& ts) : form(std::make_unique<Calendario_FRM>(ts.services())) {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) qWarning("picker not exposed");
    }
    std::unique_ptr<Calendario_FRM> form;
};

} // namespace

// The slots run as tests, with the _data slots filling the rows of their namesakes. They go from
// plain date arithmetic, through the grid and the ways to accept or leave, to placement and
// settings.
class TestCalendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leapYears_data();
    void leapYears();
    void monthLayouts_data();
    void monthLayouts();
    void gridShowsAndChoosesEachDay_data();
    void gridShowsAndChoosesEachDay();
    void headerRowAndEmptyCellsChooseNothing();
    void loadShowsTodayAndTheLists_data();
    void loadShowsTodayAndTheLists();
    void acceptingReturnsTheChosenDay_data();
    void acceptingReturnsTheChosenDay();
    void releaseAfterTheSecondDoesNotAccept();
    void leavingReturnsNothing_data();
    void leavingReturnsNothing();
    void changingTheMonthKeepsTheChosenDay();
    void placement_data();
    void placement();
    void pickerOpensNextToTheAnchor_data();
    void pickerOpensNextToTheAnchor();
    void dateRequestOpensThePickerOnTheHostsScreen();
    void closingTheHostTakesThePickerAlong();
    void settingsChooseButtonsAndTitle_data();
    void settingsChooseButtonsAndTitle();
    void todayBlinks();
};

// The century rows tell the full Gregorian rule from plain division by four: 1900 and 2100 divide
// by 4 but not by 400. They are also the first and last years the picker offers.
void TestCalendar::leapYears_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("leap");
    QTest::newRow("2000: divisible by 400") << 2000 << true;
    QTest::newRow("1900: century") << 1900 << false;
    QTest::newRow("2100: century") << 2100 << false;
    QTest::newRow("2012") << 2012 << true;
    QTest::newRow("2013") << 2013 << false;
}

void TestCalendar::leapYears() {
    QFETCH(int, year);
    QFETCH(bool, leap);
    QCOMPARE(IsLeapYear(year), leap);
    QCOMPARE(DaysInMonth(2, year), leap ? 29 : 28);
    // Months other than February must not depend on the leap year.
    QCOMPARE(DaysInMonth(4, year), 30);
    QCOMPARE(DaysInMonth(12, year), 31);
}

// Real calendars: the weekday column of day 1 (1 Sunday .. 7 Saturday), the number of days and
// the week row of the last day.
void TestCalendar::monthLayouts_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("lastRow");
    // The last row is (firstColumn + days - 2) / 7 in whole numbers: here (1 + 30 - 2) / 7 = 4.
    // The rows cover results from 3 to 5, that is, months of four to six weeks.
    QTest::newRow("April 2012 begins on Sunday") << 2012 << 4 << 1 << 30 << 4;
    QTest::newRow("February 2015: Sunday, four rows") << 2015 << 2 << 1 << 28 << 3;
    QTest::newRow("March 2014: 31 days from Saturday") << 2014 << 3 << 7 << 31 << 5;
    // The longest month starting on Friday just spills over: (6 + 31 - 2) / 7 = 5, which leaves
    // the 31st alone in the sixth row.
    QTest::newRow("August 2014: 31 days from Friday") << 2014 << 8 << 6 << 31 << 5;
    QTest::newRow("March 2012: Thursday") << 2012 << 3 << 5 << 31 << 4;
    QTest::newRow("February 2000: leap, Tuesday") << 2000 << 2 << 3 << 29 << 4;
}

void TestCalendar::monthLayouts() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstColumn);
    QFETCH(int, days);
    QFETCH(int, lastRow);
    QCOMPARE(DaysInMonth(month, year), days);
    QCOMPARE(weekCell(QDate(year, month, 1)), (WeekCell{0, firstColumn}));
    QCOMPARE(weekCell(QDate(year, month, days)).row, lastRow);
    // Goes through all 42 cells of the grid, so the empty ones before day 1 and after the last day
    // are checked too.
    for (int row = 0; row <= 5; ++row) {
        for (int column = 1; column <= 7; ++column) {
            // Example for March 2012, which begins in column 5: row 1, column 2 is 7 + 2 - 5 + 1 =
            // 5, the fifth. A result below 1 or above days is an empty cell, for which dateInCell
            // must give a null date.
            const int day = row * 7 + column - firstColumn + 1;
            const QDate expected = day >= 1 && day <= days ? QDate(year, month, day) : QDate();
            QCOMPARE(dateInCell(year, month, {row, column}), expected);
        }
    }
}

// Uses the same months as the arithmetic test, so grid and arithmetic are held to the same
// calendars.
void TestCalendar::gridShowsAndChoosesEachDay_data() {
    monthLayouts_data();
}

// What is drawn in a cell is what pressing it chooses, and the highlight lands on that cell.
void TestCalendar::gridShowsAndChoosesEachDay() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstColumn);
    QFETCH(int, days);
    TestServices ts;
    ShownPicker picker(ts);
    Calendario_FRM& form = *picker.form;
    showMonth(form, year, month);
    auto* picCal = child<DrawingBox>(form, "picCal");
    auto* mover = child<DrawingBox>(form, "picMover");
    // Taken once, before any click: the highlight is a control of its own and not part of this
    // drawing.
    const QImage drawn = picCal->image();

    for (int column = 1; column <= 7; ++column)
        QVERIFY2(darkPixels(drawn, cellPixels(-1, column)) > 0, "weekday name missing");

    // The last day chosen. It starts as a null date, which is what the form must report while the
    // empty cells before day 1 are pressed.
    QDate before;
    for (int row = 0; row <= 5; ++row) {
        for (int column = 1; column <= 7; ++column) {
            const int day = row * 7 + column - firstColumn + 1;
            const bool filled = day >= 1 && day <= days;
            const QByteArray where = QByteArray::number(row) + "," + QByteArray::number(column);
            QVERIFY2((darkPixels(drawn, cellPixels(row, column)) > 0) == filled, where);

            pressCell(form, row, column);
            if (filled) {
                QCOMPARE(form.chosenDate(), QDate(year, month, day));
                QVERIFY(!mover->isHidden());
                // geometry() is given in the parent's coordinates, so the cell is shifted by
                // picCal's position before the two are compared.
                const QRect cell = cellPixels(row, column).translated(picCal->pos());
                QVERIFY2(cell.contains(mover->geometry().center()), where);
                // Narrower in the Saturday column and shorter in the sixth row, inside the box.
                QCOMPARE(mover->size(),
                         QSize(twipsToPixels(column == 7 ? 526 : 566), twipsToPixels(row == 5 ? 376 : 396)));
                // The rectangle is widened by three pixels on each side to undo the margin
                // darkPixels cuts off, so the whole highlight is searched for the day's number.
                QVERIFY(darkPixels(mover->image(), mover->rect().adjusted(-3, -3, 3, 3)) > 0);
                before = form.chosenDate();
            } else {
                // Pressing an empty cell hides the highlight but leaves the earlier choice in
                // force.
                QCOMPARE(form.chosenDate(), before);
                QVERIFY(mover->isHidden());
            }
        }
    }
}

void TestCalendar::headerRowAndEmptyCellsChooseNothing() {
    TestServices ts; // today is 5 March 2012: the month begins on Thursday
    ShownPicker picker(ts);
    Calendario_FRM& form = *picker.form;
    auto* picCal = child<DrawingBox>(form, "picCal");
    auto* mover = child<DrawingBox>(form, "picMover");
    auto* accept = child<QPushButton>(form, "cmdSelect");
    QVERIFY(!accept->isEnabled());

    // At y = 5 the click falls in the header, since row 0 starts at 396 / 15 = 26 pixels.
    QTest::mouseClick(picCal, Qt::LeftButton, {}, QPoint(cellCentre(0, 3).x(), 5)); // "Mar" in the header
    pressCell(form, 0, 1);                                                          // before day 1
    pressCell(form, 5, 7);                                                          // after day 31
    QVERIFY(!form.chosenDate().isValid());
    QVERIFY(mover->isHidden());
    QVERIFY(!accept->isEnabled());
    QVERIFY(!child<QPushButton>(form, "cmdSelecion")->isEnabled());
    // A click on the disabled button must neither set a result nor close the window.
    QTest::mouseClick(accept, Qt::LeftButton);
    QCOMPARE(form.result(), QString());
    QVERIFY(form.isVisible());

    // After a choice, an empty cell hides the highlight but the day stays chosen.
    pressCell(form, 1, 2);
    QCOMPARE(form.chosenDate(), QDate(2012, 3, 5));
    QVERIFY(accept->isEnabled());
    pressCell(form, 0, 1);
    QVERIFY(mover->isHidden());
    QCOMPARE(form.chosenDate(), QDate(2012, 3, 5));
    QVERIFY(accept->isEnabled());
}

// The second row has a today in 2100, the last year of the list. Its month name is spelled as in
// the list of names the test expects, so the two must be changed together.
void TestCalendar::loadShowsTodayAndTheLists_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("month");
    QTest::newRow("5 March 2012") << QDate(2012, 3, 5) << "05 Marzo 2012"
                                  << "05 / 03 / 2012"
                                  << "Marzo";
    QTest::newRow("7 April 2100") << QDate(2100, 4, 7) << "07 April 2100"
                                  << "07 / 04 / 2100"
                                  << "April";
}

void TestCalendar::loadShowsTodayAndTheLists() {
    QFETCH(QDate, today);
    QFETCH(QString, header);
    QFETCH(QString, label);
    QFETCH(QString, month);
    TestServices ts;
    // Set before the form is built, because the form takes today's date from this clock when it
    // loads.
    ts.clock.time = QDateTime(today, QTime(9, 0));
    ShownPicker picker(ts);
    Calendario_FRM& form = *picker.form;

    QCOMPARE(child<QLabel>(form, "lblHeader")->text(), header);
    QCOMPARE(child<QLabel>(form, "Label1")->text(), label);
    auto* years = child<QComboBox>(form, "cboYear");
    // Both ends count: 2100 - 1900 + 1 = 201 entries, so the last index is 200.
    QCOMPARE(years->count(), 201);
    QCOMPARE(years->itemText(0), QStringLiteral("1900"));
    QCOMPARE(years->itemText(200), QStringLiteral("2100"));
    QCOMPARE(years->currentText(), QString::number(today.year()));
    QVERIFY(!years->isEditable());
    auto* months = child<QComboBox>(form, "cboMonth");
    QStringList names;
    for (int i = 0; i < months->count(); ++i)
        names << months->itemText(i);
    QCOMPARE(names, QStringList({"Enero", "Febrero", "Marzo", "April", "Mayo", "Junio", "Julio", "Agosto",
                                 "Septiembre", "Octubre", "Noviembre", "Diciembre"}));
    QCOMPARE(months->currentText(), month);
    QCOMPARE(child<QLineEdit>(form, "F")->text(), QStringLiteral("2003"));
    // The title bar offers no way out, so a user leaves through the form's own buttons or the
    // Escape key.
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowSystemMenuHint));
    // The same size as 4215 x 3855 twips, which the placement tests use: 4215 / 15 = 281 and 3855
    // / 15 = 257.
    QCOMPARE(form.size(), QSize(281, 257));

    // The weekday of day 1 this month holds "1" in the first week row.
    const int column = weekdayColumn(QDate(today.year(), today.month(), 1));
    QVERIFY(darkPixels(child<DrawingBox>(form, "picCal")->image(), cellPixels(0, column)) > 0);

    // Changing the month shows its name and the year in the header.
    months->setCurrentIndex(11);
    QCOMPARE(child<QLabel>(form, "lblHeader")->text(), QStringLiteral("Diciembre %1").arg(today.year()));
}

// Four ways of accepting. The Catalan flag has to fit the button, because the stored language
// decides which pair of buttons is shown.
void TestCalendar::acceptingReturnsTheChosenDay_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("catalan");
    QTest::newRow("Aceptar") << "cmdSelect" << false;
    QTest::newRow("Acceptar") << "cmdSelecion" << true;
    QTest::newRow("double click on the highlight") << "double click" << false;
    QTest::newRow("release on the highlight within the second") << "quick release" << false;
}

void TestCalendar::acceptingReturnsTheChosenDay() {
    QFETCH(QString, way);
    QFETCH(bool, catalan);
    TestServices ts;
    // Today lies in another month and year than the day chosen, so the expected date can only come
    // from the click. The time of 10.200 seconds leaves room for a release 700 ms later within the
    // same second.
    ts.clock.time = QDateTime(QDate(2013, 7, 20), QTime(18, 0, 10, 200));
    storeLanguage(ts, catalan);
    const QString date = runPicker(ts, [&](Calendario_FRM& form) {
        showMonth(form, 2012, 3);
        pressCell(form, 1, 2); // Monday 5 March 2012
        auto* mover = child<DrawingBox>(form, "picMover");
        if (way == QLatin1String("double click")) {
            ts.clock.advance(2000); // too late for the quick release: only the double click counts
            QTest::mouseDClick(mover, Qt::LeftButton);
        } else if (way == QLatin1String("quick release")) {
            ts.clock.advance(700); // 18:00:10.900, still the same second
            QTest::mouseClick(mover, Qt::LeftButton);
        } else {
            QTest::mouseClick(child<QPushButton>(form, way.toUtf8().constData()), Qt::LeftButton);
        }
        // A failing check leaves only this lambda, not the test. runPicker then closes a picker
        // that is still open, and the comparison of the date below fails.
        QVERIFY(!form.isVisible());
    });
    QCOMPARE(date, QStringLiteral("05/03/2012"));
}

// Only 200 ms pass here, fewer than the 700 ms that are still accepted in the test above. What
// counts is whether the clock shows the same second, not how much time has gone by.
void TestCalendar::releaseAfterTheSecondDoesNotAccept() {
    TestServices ts;
    ts.clock.time = QDateTime(QDate(2012, 3, 5), QTime(10, 30, 0, 900));
    ShownPicker picker(ts);
    Calendario_FRM& form = *picker.form;
    pressCell(form, 2, 4); // 13 March
    ts.clock.advance(200); // 10:30:01.100: the next second
    QTest::mouseClick(child<DrawingBox>(form, "picMover"), Qt::LeftButton);
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), QString());
}

void TestCalendar::leavingReturnsNothing_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("catalan");
    QTest::newRow("Salir") << "cmdClose" << false;
    QTest::newRow("Sortir") << "cmdCerrar" << true;
    QTest::newRow("Escape key") << "Escape" << false;
}

// Leaving must give the caller an empty string even when a day was chosen. The buttons get there
// by another route than Escape: they put "XXX" in the form's result, which GetCalendarDate turns
// into an empty string, while Escape leaves the result empty.
void TestCalendar::leavingReturnsNothing() {
    QFETCH(QString, way);
    QFETCH(bool, catalan);
    TestServices ts;
    storeLanguage(ts, catalan);
    const QString date = runPicker(ts, [&](Calendario_FRM& form) {
        pressCell(form, 1, 2); // a day is chosen, but the user leaves
        if (way == QLatin1String("Escape")) {
            QTest::keyClick(&form, Qt::Key_Escape);
            QCOMPARE(form.result(), QString());
        } else {
            QTest::mouseClick(child<QPushButton>(form, way.toUtf8().constData()), Qt::LeftButton);
            QCOMPARE(form.result(), QStringLiteral("XXX"));
        }
        QVERIFY(!form.isVisible());
    });
    QCOMPARE(date, QString());
}

// Turning to another month is only browsing: the chosen day and its highlight stay until another
// cell is pressed.
void TestCalendar::changingTheMonthKeepsTheChosenDay() {
    TestServices ts; // today is 5 March 2012
    const QString date = runPicker(ts, [&](Calendario_FRM& form) {
        auto* picCal = child<DrawingBox>(form, "picCal");
        auto* mover = child<DrawingBox>(form, "picMover");
        pressCell(form, 1, 2);
        const QRect highlight = mover->geometry();
        QVERIFY(darkPixels(picCal->image(), cellPixels(0, 1)) == 0); // March 2012 begins on Thursday

        showMonth(form, 2012, 4);
        QCOMPARE(child<QLabel>(form, "lblHeader")->text(), QStringLiteral("April 2012"));
        QVERIFY(darkPixels(picCal->image(), cellPixels(0, 1)) > 0); // April: day 1 on Sunday
        // The highlight now lies over the cell of 9 April (7 + 2 - 1 + 1), but the choice is still
        // 5 March, and that is what accepting returns.
        QCOMPARE(form.chosenDate(), QDate(2012, 3, 5));
        QVERIFY(!mover->isHidden());
        QCOMPARE(mover->geometry(), highlight);
        QTest::mouseClick(child<QPushButton>(form, "cmdSelect"), Qt::LeftButton);
    });
    QCOMPARE(date, QStringLiteral("05/03/2012"));
}

// Positions in twips for a window of 4215 x 3855 on a screen of 21000 x 13500. A coordinate of 0
// means that no anchor was given for that direction.
void TestCalendar::placement_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<QPoint>("expected"); // (left edge, top edge), twips
    const QSize window(4215, 3855);
    // With both at 0 the window is centred: (21000 - 4215) / 2 = 8392 and (13500 - 3855) / 2 =
    // 4822, rounded down.
    QTest::newRow("no anchor: centred") << 0 << 0 << QPoint((21000 - 4215) / 2, (13500 - 3855) / 2);
    QTest::newRow("room below and right") << 3000 << 5000 << QPoint(5000, 3000);
    // 12000 + 3855 = 15855 would pass the bottom at 13500, so the window's lower edge goes to the
    // anchor and its top to 8145.
    QTest::newRow("near the bottom: above") << 12000 << 5000 << QPoint(5000, 12000 - window.height());
    // Ending exactly on the screen's edge still fits; the window flips only beyond it.
    QTest::newRow("bottom edge exactly reached") << 13500 - 3855 << 5000 << QPoint(5000, 13500 - 3855);
    // 19000 + 4215 = 23215 is past the right edge at 21000, so the window ends at the anchor and
    // starts at 14785.
    QTest::newRow("near the right: to the left") << 3000 << 19000 << QPoint(19000 - window.width(), 3000);
    QTest::newRow("bottom right corner") << 13000 << 20000 << QPoint(20000 - 4215, 13000 - 3855);
    // With one coordinate at 0, that edge stays where the window was, at (750, 1500), instead of
    // being centred.
    QTest::newRow("top 0 keeps the top edge") << 0 << 6000 << QPoint(6000, 1500);
    QTest::newRow("left 0 keeps the left edge") << 4500 << 0 << QPoint(750, 4500);
}

void TestCalendar::placement() {
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(QPoint, expected);
    QCOMPARE(calendarPlacement(QPoint(750, 1500), top, left, QSize(4215, 3855), kScreen), expected);

    // The same through the window, in pixels.
    TestServices ts;
    Calendario_FRM form(ts.services());
    // The starting position in pixels that equals (750, 1500) twips, so the rows with a single 0
    // give the same result here.
    form.move(50, 100);
    calendarProcs_MOD::PlaceCalendarForm(form, top, left, kScreen);
    QCOMPARE(form.pos(), QPoint(twipsToPixels(expected.x()), twipsToPixels(expected.y())));
}

// GetCalendarDate shifts the anchor by 140 twips to the right and 60 down before placing the
// window, and the flip is decided on the shifted point: 12000 + 60 + 3855 = 15915 passes 13500, so
// the top becomes 8205.
void TestCalendar::pickerOpensNextToTheAnchor_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<QPoint>("expected"); // pixels
    const auto px = [](int left, int top) { return QPoint(twipsToPixels(left), twipsToPixels(top)); };
    QTest::newRow("below right of the point") << 3000 << 5000 << px(5000 + 140, 3000 + 60);
    QTest::newRow("near the bottom") << 12000 << 5000 << px(5000 + 140, 12000 + 60 - 3855);
    QTest::newRow("near the right") << 3000 << 18000 << px(18000 + 140 - 4215, 3000 + 60);
}

void TestCalendar::pickerOpensNextToTheAnchor() {
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(QPoint, expected);
    TestServices ts;
    QPoint shownAt;
    // The position is read while the picker is open. The lambda does not close it; runPicker does
    // so afterwards, and the returned date is of no interest.
    runPicker(
        ts, [&](Calendario_FRM& form) { shownAt = form.pos(); }, top, left);
    QCOMPARE(shownAt, expected);
}

void TestCalendar::dateRequestOpensThePickerOnTheHostsScreen() {
    TestServices ts;
    QWidget host;
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QSize screen = host.screen()->geometry().size() * 15;
    const DateRequest request = makeCalendarDateRequest(ts.services(), &host);

    QPoint shownAt;
    QWidget* owner = nullptr;
    // Anchored 100 twips above the screen's bottom: the picker opens above the point.
    const int top = screen.height() - 100;
    const QString date = whilePickerOpen(
        [&](Calendario_FRM& form) {
            shownAt = form.pos();
            owner = form.parentWidget();
            pressCell(form, 3, 2); // 19 March 2012
            QTest::mouseClick(child<QPushButton>(form, "cmdSelect"), Qt::LeftButton);
        },
        [&] { return request(top, 3000); });
    QCOMPARE(date, QStringLiteral("19/03/2012"));
    QCOMPARE(owner, &host);
    QCOMPARE(shownAt, QPoint(twipsToPixels(3140), twipsToPixels(top + 60 - 3855)));
}

// The host may go away while the picker is still open. Its child window is destroyed with it, and
// the blocked call must return an empty date without touching the dead form.
void TestCalendar::closingTheHostTakesThePickerAlong() {
    TestServices ts;
    // Created with new because the lambda below deletes it in the middle of the call.
    auto* host = new QWidget;
    host->show();
    QPointer<Calendario_FRM> picker;
    const QString date = runPicker(
        ts,
        [&](Calendario_FRM& form) {
            picker = &form;
            QCOMPARE(form.parentWidget(), host);
            // A day is chosen first, so the empty result shows that a choice not yet accepted is
            // dropped.
            pressCell(form, 1, 2);
            // This destroys the picker as well, so the form reference must not be used after this
            // line.
            delete host;
        },
        3000, 5000, kScreen, host);
    QCOMPARE(date, QString());
    QVERIFY(picker.isNull());
}

void TestCalendar::settingsChooseButtonsAndTitle_data() {
    QTest::addColumn<QStringList>("stored"); // key=value under "Sorvek"/"CambiarTIPO"
    QTest::addColumn<QString>("caption");    // "Idioma"/"Caption", empty: not stored
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("title");
    // With nothing stored, the Spanish buttons are shown and the title is a fixed fallback text.
    QTest::newRow("nothing stored") << QStringList() << QString() << QStringList({"Aceptar", "Salir"})
                                    << "Aun no Guardado en el REGEDIT";
    QTest::newRow("Catalan choice") << QStringList(
                                           {"Select=False", "Close=False", "Selecion=True", "Cerrar=True"})
                                    << "Posa la data en la qual es va fer el mesurament"
                                    << QStringList({"Acceptar", "Sortir"})
                                    << "Posa la data en la qual es va fer el mesurament";
    QTest::newRow("Spanish choice") << QStringList(
                                           {"Select=True", "Close=True", "Selecion=False", "Cerrar=False"})
                                    << "Pon la fecha en la que se hizo la medición"
                                    << QStringList({"Aceptar", "Salir"})
                                    << "Pon la fecha en la que se hizo la medición";
    // Flags may also be stored as numbers: 0 is false, and both 1 and -1 are true.
    QTest::newRow("flags as numbers")
        << QStringList({"Select=0", "Close=0", "Selecion=1", "Cerrar=-1"}) << QString()
        << QStringList({"Acceptar", "Sortir"}) << "Aun no Guardado en el REGEDIT";
    // Missing flags keep their defaults, which are on for the Spanish pair, so all four buttons
    // appear together.
    QTest::newRow("only the Catalan pair stored")
        << QStringList({"Selecion=True", "Cerrar=True"}) << QString()
        << QStringList({"Aceptar", "Acceptar", "Salir", "Sortir"}) << "Aun no Guardado en el REGEDIT";
}

void TestCalendar::settingsChooseButtonsAndTitle() {
    QFETCH(QStringList, stored);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    QFETCH(QString, title);
    TestServices ts;
    for (const QString& entry : stored) {
        const QStringList kv = entry.split(QLatin1Char('='));
        QVERIFY(ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("CambiarTIPO"), kv[0], kv[1]));
    }
    // For rows without a caption nothing is written at all, which is what brings out the fallback
    // title.
    if (!caption.isEmpty())
        QVERIFY(ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Idioma"),
                                   QStringLiteral("Caption"), caption));
    // Built only now, after the settings are in place, and never shown.
    Calendario_FRM form(ts.services());
    QCOMPARE(visibleButtons(form), buttons);
    QCOMPARE(form.windowTitle(), title);
}

// Calls blink() directly instead of waiting for the timer. No event loop runs during this test, so
// the timer cannot change the colour between two checks.
void TestCalendar::todayBlinks() {
    TestServices ts;
    Calendario_FRM form(ts.services());
    auto* timer = child<QTimer>(form, "TimerDestello");
    // The timer already runs once the form is constructed, before it is shown.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 900);
    auto* label = child<QLabel>(form, "Label1");
    QCOMPARE(label->palette().color(QPalette::WindowText), kNavy);
    form.blink();
    QCOMPARE(label->palette().color(QPalette::WindowText), kBackground);
    form.blink();
    QCOMPARE(label->palette().color(QPalette::WindowText), kNavy);
}

// The tests create widgets and so need a full QApplication, unlike the bundle tests.
QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
