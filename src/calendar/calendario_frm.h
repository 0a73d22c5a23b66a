#pragma once

// The date picker window: a month calendar in which the installer picks the measurement date.
// Loaded afresh for every request by GetCalendarDate (calendar_procs.h), which shows it modally
// and reads result() once it hides.

#include "calendar/calendar_math.h"
#include "platform/services.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace morvex {

class DrawingBox;

class Calendario_FRM final : public QDialog {
    Q_OBJECT
public:
    // The look comes from services.settings (missing store or values: the defaults), today from
    // services.clock, which must be set.
    explicit Calendario_FRM(const Services& services, QWidget* parent = nullptr);

    // The window's tag: "" until set, the accepted date "DD/MM/YYYY", or "XXX" after leaving.
    QString result() const { return m_result; }
    // The day last chosen on the grid; null until the first choice.
    QDate chosenDate() const { return m_chosen; }
    // Set once the window has been shown or activated; the grid is drawn from then on.
    bool activated() const { return m_activated; }

    // The grid box's size in twips and its cell grid.
    const CalendarGrid& grid() const { return m_grid; }

    // The window's routines and event handlers, also called directly by tests.
    void SizeCells();
    void DrawGrid();
    void DrawDays();
    void pressGrid(double x, double y); // mouse press on picCal, twips
    void releaseMover();                // mouse release on picMover
    void acceptChosen();                // cmdSelect, cmdSelecion, double click on picMover
    void leave();                       // cmdClose, cmdCerrar
    void blink();                       // tick of TimerDestello

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void firstActivation();
    void monthOrYearChanged();
    void redraw();
    int shownMonth() const;
    int shownYear() const;
    QDateTime clockSecond() const;

    Services m_services;
    CalendarGrid m_grid;

    QLabel* m_lblHeader = nullptr;
    QComboBox* m_cboMonth = nullptr;
    QComboBox* m_cboYear = nullptr;
    QLineEdit* m_F = nullptr;
    DrawingBox* m_picCal = nullptr;
    DrawingBox* m_picMover = nullptr;
    QLabel* m_Label1 = nullptr;
    QPushButton* m_cmdSelect = nullptr;
    QPushButton* m_cmdSelecion = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QPushButton* m_cmdCerrar = nullptr;
    QTimer* m_TimerDestello = nullptr;

    bool m_activated = false;
    QDate m_chosen;
    QDateTime m_pressTime;
    QString m_result;
};

} // namespace morvex
