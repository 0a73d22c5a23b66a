/*
 * Runs a modal month picker that paints its grid into a drawing box and marks the chosen day with
 * a smaller box laid over it. The constructor builds the controls, then loads the settings and
 * today's date; painting waits for the first show or activation, after which a change of month or
 * year repaints. A press becomes a cell and then a date through the same arithmetic that placed
 * the numbers, and the date is kept in m_chosen. Accepting turns it into the result text, leaving
 * stores a marker instead, and both end the dialog.
 */
#include "calendar/calendario_frm.h"

#include "calendar/calendar_settings.h"
#include "calendar/drawing_box.h"
#include "lang/calendar_texts.h"
#include "platform/layout_font.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace morvex {

namespace {

// Outer size of the window, twips. The controls below keep a 120-twip margin on every side of it.
constexpr int kWindowWidth = 4215;
// The buttons end at 3120 + 975 = 4095 across and 3360 + 375 = 3735 down; the margin of 120 then
// gives 4215 by 3855.
constexpr int kWindowHeight = 3855;

const QColor kBackground(155, 201, 255);
const QColor kNavy(0, 0, 128);
const QColor kMoverBackground(192, 192, 255);
const QColor kButtonFace(190, 220, 255);
const QColor kHeaderBand(192, 192, 192);
const QColor kGridLine(128, 128, 128);

struct Place {
    const char* name;
    int left, top, width, height; // twips in the client area
};

// The layout table: every control's name, place and size.
constexpr Place kLblHeader{"lblHeader", 120, 120, 1575, 240};
constexpr Place kCboMonth{"cboMonth", 1680, 120, 1455, 315};
constexpr Place kCboYear{"cboYear", 3240, 120, 855, 315};
constexpr Place kF{"F", 3480, 120, 615, 285};
constexpr Place kPicCal{"picCal", 120, 480, 3962, 2775};
constexpr Place kLabel1{"Label1", 120, 3440, 1575, 300};
constexpr Place kCmdSelect{"cmdSelect", 1800, 3360, 1095, 375};
// Each Catalan button has exactly the place of its Spanish twin, so the settings should show only
// one of the two; if both are visible, the one built later covers the other.
constexpr Place kCmdSelecion{"cmdSelecion", 1800, 3360, 1095, 375};
constexpr Place kCmdClose{"cmdClose", 3120, 3360, 975, 375};
constexpr Place kCmdCerrar{"cmdCerrar", 3120, 3360, 975, 375};

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
constexpr int kBlinkInterval = 900;
// GetCalendarDate() compares the result with this same text and turns it into an empty string, so
// the two must change together.
const char* const kLeftMark = "XXX";

QRect pixels(const Place& place) {
    return {twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
            twipsToPixels(place.height)};
}

// Returns the widget with its own type, so that a control can be created, placed and assigned in
// one expression.
template <typename W> W* placed(W* widget, const Place& place) {
    widget->setObjectName(QString::fromUtf8(place.name));
    widget->setGeometry(pixels(place));
    return widget;
}

void setColour(QWidget* widget, QPalette::ColorRole role, QColor colour) {
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

Calendario_FRM::Calendario_FRM(const Services& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_grid(kPicCal.width, kPicCal.height) {
    // load() and clockSecond() use the clock without asking whether there is one, so a caller has
    // to supply it.
    Q_ASSERT(m_services.clock);
    setObjectName(QStringLiteral("Calendario_FRM"));
    // Fixed single border, a title and nothing else: no close box, no system menu, no min/max.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // The order matters: load() fills the lists and shows the buttons that build() creates, and
    // relies on the signals connected there.
    build();
    load();
}

void Calendario_FRM::build() {
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, kBackground);

    m_lblHeader = placed(new QLabel(this), kLblHeader);
    m_lblHeader->setFont(layoutFont("Arial", 8.25, false));
    setColour(m_lblHeader, QPalette::WindowText, kNavy);

    auto makeList = [this](const Place& place) {
        auto* box = placed(new QComboBox(this), place);
        box->setEditable(false);
        box->setFont(layoutFont("Tahoma", 8.25, true));
        setColour(box, QPalette::Base, Qt::white);
        setColour(box, QPalette::Button, Qt::white);
        return box;
    };
    m_cboMonth = makeList(kCboMonth);
    m_cboYear = makeList(kCboYear);

    m_F = placed(new QLineEdit(QStringLiteral("2003"), this), kF);
    m_F->setFont(layoutFont("Arial", 8.25, true));
    setColour(m_F, QPalette::Base, Qt::white);
    // Lets eventFilter() see this field lose the focus, which repaints the grid.
    m_F->installEventFilter(this);

    m_picCal = placed(new DrawingBox(QString(), Qt::white, this), kPicCal);
    m_picCal->setFont(layoutFont("Tahoma", 9.75, false));
    m_picCal->onPress = [this](Qt::MouseButton, double x, double y) { pressGrid(x, y); };

    // A child of the dialog, not of the grid box, so that pressGrid() has to add the grid box's
    // own offset when it places it.
    m_picMover = new DrawingBox(QStringLiteral("picMover"), kMoverBackground, this);
    m_picMover->setFont(layoutFont("Tahoma", 9.75, true));
    m_picMover->hide();
    m_picMover->onDoubleClick = [this] { acceptChosen(); };
    m_picMover->onRelease = [this](Qt::MouseButton, double, double) { releaseMover(); };

    m_Label1 = placed(new QLabel(this), kLabel1);
    m_Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_Label1->setFont(layoutFont("Arial", 9.75, true));
    setColour(m_Label1, QPalette::WindowText, kNavy);

    const QString face = QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; }"
                                        "QPushButton:pressed { background-color: %3; }"
                                        "QPushButton:disabled { color: %4; }")
                             .arg(kButtonFace.name(), kButtonFace.darker(150).name(),
                                  kButtonFace.darker(115).name(), QColor(128, 128, 128).name());
    auto makeButton = [&](const Place& place, const QString& caption, void (Calendario_FRM::*handler)()) {
        auto* button = placed(new QPushButton(caption, this), place);
        button->setFont(layoutFont("Arial", 9.75, false));
        button->setStyleSheet(face);
        // Push buttons in a QDialog are auto-default, and Enter would otherwise press one of them.
        button->setAutoDefault(false);
        button->hide();
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    m_cmdSelect =
        makeButton(kCmdSelect, calendar_texts::kAccept.in(Lang::Spanish), &Calendario_FRM::acceptChosen);
    m_cmdSelecion =
        makeButton(kCmdSelecion, calendar_texts::kAccept.in(Lang::Catalan), &Calendario_FRM::acceptChosen);
    m_cmdClose = makeButton(kCmdClose, calendar_texts::kLeave.in(Lang::Spanish), &Calendario_FRM::leave);
    m_cmdCerrar = makeButton(kCmdCerrar, calendar_texts::kLeave.in(Lang::Catalan), &Calendario_FRM::leave);
    // Both accept buttons stay disabled until pressGrid() has a day to accept.
    m_cmdSelect->setEnabled(false);
    m_cmdSelecion->setEnabled(false);

    m_TimerDestello = new QTimer(this);
    m_TimerDestello->setObjectName(QStringLiteral("TimerDestello"));
    m_TimerDestello->setInterval(kBlinkInterval);
    connect(m_TimerDestello, &QTimer::timeout, this, &Calendario_FRM::blink);

    connect(m_cboMonth, &QComboBox::currentIndexChanged, this, &Calendario_FRM::monthOrYearChanged);
    connect(m_cboYear, &QComboBox::currentIndexChanged, this, &Calendario_FRM::monthOrYearChanged);
}

void Calendario_FRM::load() {
    const CalendarLook look = readCalendarLook(m_services.settings);
    m_cmdSelect->setVisible(look.selectVisible);
    m_cmdClose->setVisible(look.closeVisible);
    m_cmdSelecion->setVisible(look.selecionVisible);
    m_cmdCerrar->setVisible(look.cerrarVisible);
    setWindowTitle(look.title);

    const QDate today = m_services.clock->now().date();

    // Filling does not count as choosing; each selection afterwards runs the list's change.
    {
        const QSignalBlocker block(m_cboYear);
        for (int year = kFirstYear; year <= kLastYear; ++year)
            m_cboYear->addItem(QString::number(year));
        // QComboBox selects its first item by itself once one is added. Clearing that makes the
        // selection below a real change that sends the signal, even for the first entry.
        m_cboYear->setCurrentIndex(-1);
    }
    // A year outside 1900 to 2100 is not found and gives -1: nothing is selected, shownYear() is 0
    // and no days are drawn.
    m_cboYear->setCurrentIndex(m_cboYear->findText(QString::number(today.year())));
    {
        const QSignalBlocker block(m_cboMonth);
        for (int month = 1; month <= 12; ++month)
            m_cboMonth->addItem(calendar_texts::monthName(month));
        // Needed above all in January: its index is 0, the one already selected after filling, so
        // setting it would send no signal.
        m_cboMonth->setCurrentIndex(-1);
    }
    m_cboMonth->setCurrentIndex(today.isValid() ? today.month() - 1 : -1);

    // The month's name as the month list spells it; the day and year in digits.
    if (today.isValid()) {
        // Must follow the selections above, because monthOrYearChanged() writes month and year
        // into this same label. The full date replaces that text until the user changes a list.
        m_lblHeader->setText(QStringLiteral("%1 %2 %3")
                                 .arg(today.day(), 2, 10, QLatin1Char('0'))
                                 .arg(calendar_texts::monthName(today.month()))
                                 .arg(today.year(), 4, 10, QLatin1Char('0')));
        m_Label1->setText(today.toString(QStringLiteral("dd / MM / yyyy")));
    }

    m_TimerDestello->start();
}

bool Calendario_FRM::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) firstActivation();
    return QDialog::event(event);
}

void Calendario_FRM::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window manager that does not activate new windows still gets its grid.
    firstActivation();
}

// Does the first painting once, whichever of the show and activation events comes first.
// m_activated is set before the drawing because DrawDays() returns at once while it is false.
void Calendario_FRM::firstActivation() {
    if (m_activated) return;
    m_activated = true;
    SizeCells();
    DrawGrid();
    DrawDays();
}

void Calendario_FRM::SizeCells() {
    m_picMover->resize(twipsToPixels(m_grid.cellWidth()), twipsToPixels(m_grid.cellHeight()));
}

void Calendario_FRM::DrawGrid() {
    const int w = m_grid.width();
    const int h = m_grid.height();
    const int a = m_grid.cellWidth();
    const int b = m_grid.cellHeight();
    m_picCal->fillBox(0, 0, w, b, kHeaderBand);
    // The 3962 by 2775 box gives cells of 566 by 396. The vertical lines stand at 566 to 3396 and
    // start below the header band; the horizontal ones stand at 396 to 2376.
    for (int k = 1; k <= 6; ++k)
        m_picCal->line(k * a, b, k * a, h, kGridLine);
    for (int k = 1; k <= 6; ++k)
        m_picCal->line(0, k * b, w, k * b, kGridLine);
    QFont bold = m_picCal->font();
    bold.setBold(true);
    // Name 0 lands in column 1, which weekdayColumn() gives to Sunday, so the list of names must
    // start with Sunday.
    for (int i = 1; i <= 7; ++i) {
        const QString name = QString::fromUtf8(calendar_texts::kWeekdayNames[i - 1]);
        m_picCal->text((i - 1) * a + (a - m_picCal->textWidth(name, bold)) / 2,
                       (b - m_picCal->textHeight(bold)) / 2, name, bold);
    }
}

void Calendario_FRM::DrawDays() {
    if (!m_activated) return;
    const int month = shownMonth();
    const int year = shownYear();
    // An empty selection in either list gives month 0 or year 0, neither of which makes a valid
    // date, so only the empty grid remains.
    if (!QDate(year, month, 1).isValid()) return;
    const QFont regular = m_picCal->font();
    const int a = m_grid.cellWidth();
    const int b = m_grid.cellHeight();
    for (int day = 1; day <= DaysInMonth(month, year); ++day) {
        const WeekCell cell = weekCell(QDate(year, month, day));
        // The corner already includes the header row: week row 0 starts at 396, one cell height
        // down. The number is then centred by its measured size.
        const QPoint corner = m_grid.cellTopLeft(cell);
        const QString number = QString::number(day);
        m_picCal->text(corner.x() + (a - m_picCal->textWidth(number, regular)) / 2,
                       corner.y() + (b - m_picCal->textHeight(regular)) / 2, number, regular);
    }
}

void Calendario_FRM::pressGrid(double x, double y) {
    // Hidden before any test, so a press on the header or an empty cell also takes the mark away.
    m_picMover->hide();
    const WeekCell cell = m_grid.cellAt(x, y);
    if (cell.row < 0) return; // the header row
    const QDate date = dateInCell(shownYear(), shownMonth(), cell);
    if (!date.isValid()) return; // an empty cell: an earlier choice stays chosen

    m_chosen = date;
    const int a = m_grid.cellWidth();
    const int b = m_grid.cellHeight();
    // Converts from the grid box to the dialog, 20 twips inside the cell's corner. Column 7 starts
    // at 120 + 20 + 6 * 566 = 3536.
    const int left = kPicCal.left + 20 + (cell.column - 1) * a;
    const int top = kPicCal.top + 20 + (cell.row + 1) * b;
    // The last column and row are cut so that the mark stays within the grid box. In column 7 a
    // full width would end at 4102, past the box's edge at 4082; 526 ends at 4062. In row 5 the
    // height of 376 ends at 3252, before the edge at 3255.
    const int width = cell.column == 7 ? a - 40 : a;
    const int height = cell.row == 5 ? b - 20 : b;
    m_picMover->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                            twipsToPixels(height));
    // Removes the number of the day marked before, since the same box serves every choice.
    m_picMover->clear();
    const QString number = QString::number(date.day());
    const QFont regular = m_picCal->font();
    m_picMover->text((width - m_picCal->textWidth(number, regular)) / 2,
                     (height - m_picCal->textHeight(regular)) / 2, number, m_picMover->font());
    m_picMover->show();
    // Keeps the mark above the grid box, its sibling, which covers the same area.
    m_picMover->raise();

    m_cmdSelect->setEnabled(true);
    m_cmdSelecion->setEnabled(true);
    m_pressTime = clockSecond();
}

// Whole clock seconds are compared, not elapsed time: 10:00:05.100 and 10:00:05.900 match, while
// 10:00:05.900 and 10:00:06.100 do not, although they are closer. After that second, a double
// click or the accept button is needed.
void Calendario_FRM::releaseMover() {
    // A release within the same clock second as the press that chose the day accepts it.
    if (m_pressTime.isValid() && clockSecond() == m_pressTime) acceptChosen();
}

// Shared by both accept buttons, the double click and the quick release. The result is set before
// done(), because the caller reads it as soon as exec() returns.
void Calendario_FRM::acceptChosen() {
    if (!m_chosen.isValid()) return;
    m_result = calendarDateText(m_chosen);
    done(QDialog::Accepted);
}

void Calendario_FRM::leave() {
    m_result = QString::fromUtf8(kLeftMark);
    done(QDialog::Rejected);
}

// The label's present colour is the only state: every 900 ms it swaps between navy and the
// window's background, where the text cannot be seen.
void Calendario_FRM::blink() {
    setColour(m_Label1, QPalette::WindowText, textColour(m_Label1) == kNavy ? kBackground : kNavy);
}

// Also runs during load(), before the first activation; the label is then written, but redraw()
// does nothing yet.
void Calendario_FRM::monthOrYearChanged() {
    m_lblHeader->setText(m_cboMonth->currentText() + QLatin1Char(' ') + m_cboYear->currentText());
    redraw();
}

void Calendario_FRM::redraw() {
    if (!m_activated) return;
    // Drawing only adds to the box, so the former month's numbers have to go first.
    m_picCal->clear();
    DrawGrid();
    DrawDays();
}

bool Calendario_FRM::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it still goes on to the base class and the field itself.
    if (watched == m_F && event->type() == QEvent::FocusOut) redraw();
    return QDialog::eventFilter(watched, event);
}

// The list counts from 0, so January gives 1, and no selection (-1) gives 0, which is no month.
int Calendario_FRM::shownMonth() const {
    return m_cboMonth->currentIndex() + 1;
}

// With no selection the text is empty and toInt() gives 0.
int Calendario_FRM::shownYear() const {
    return m_cboYear->currentText().toInt();
}

// Drops the milliseconds but keeps the date, so equal values mean the same second of the same day.
QDateTime Calendario_FRM::clockSecond() const {
    QDateTime now = m_services.clock->now();
    const QTime t = now.time();
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return now;
}

} // namespace morvex
