#pragma once

// calendarProcs_MOD: the date picker's entry. GetCalendarDate loads Calendario_FRM, places it
// next to a point of the screen, shows it modally and returns the accepted day.

#include "platform/services.h"

#include <QSize>

class QWidget;

namespace morvex {

namespace calendarProcs_MOD {

// Places a window for an anchor point (top, left), twips on the screen; see calendarPlacement().
// screenTwips: the screen's size in twips; empty: the size of the screen the window (or the
// window it belongs to) is on.
void PlaceCalendarForm(QWidget& form, int top, int left, QSize screenTwips = {});

// Opens the picker next to (top, left), twips on the screen, and waits until the user accepts
// a day ("DD/MM/YYYY") or leaves (""). host: the window the picker belongs to (may be null);
// the picker goes away with it. screenTwips as for PlaceCalendarForm.
QString GetCalendarDate(const Services& services, int top, int left, QWidget* host = nullptr,
                        QSize screenTwips = {});

} // namespace calendarProcs_MOD

// The date request main() puts into Services: each call opens the real picker over the host
// window, on the host's screen.
DateRequest makeCalendarDateRequest(const Services& services, QWidget* hostForPlacement);

} // namespace morvex
