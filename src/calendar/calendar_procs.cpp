#include "calendar/calendar_procs.h"

#include "calendar/calendar_math.h"
#include "calendar/calendario_frm.h"
#include "platform/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace morvex {

namespace calendarProcs_MOD {

namespace {

QSize toTwips(QSize pixels) {
    return {pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height())};
}

QSize screenOf(const QWidget& form) {
    const QWidget* owner = form.parentWidget() ? form.parentWidget()->window() : &form;
    QScreen* screen = owner->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? toTwips(screen->geometry().size()) : QSize();
}

} // namespace

void PlaceCalendarForm(QWidget& form, int top, int left, QSize screenTwips) {
    if (screenTwips.isEmpty()) screenTwips = screenOf(form);
    // The outer size is known once the window has a frame; before its first show it is the
    // client size.
    const QRect frame = form.frameGeometry();
    const QPoint current(pixelsToTwips(frame.x()), pixelsToTwips(frame.y()));
    const QPoint place = calendarPlacement(current, top, left, toTwips(frame.size()), screenTwips);
    form.move(twipsToPixels(place.x()), twipsToPixels(place.y()));
}

QString GetCalendarDate(const Services& services, int top, int left, QWidget* host, QSize screenTwips) {
    // On the heap and guarded: if the host goes away while the picker is open, it takes the
    // picker with it.
    QPointer<Calendario_FRM> form = new Calendario_FRM(services, host);
    PlaceCalendarForm(*form, top + 60, left + 140, screenTwips);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    form->exec();
    QCoreApplication::processEvents();
    if (!form) return {};
    const QString result = form->result();
    delete form.data();
    return result == QLatin1String("XXX") ? QString() : result;
}

} // namespace calendarProcs_MOD

DateRequest makeCalendarDateRequest(const Services& services, QWidget* hostForPlacement) {
    QPointer<QWidget> host = hostForPlacement;
    return [services, host](int top, int left) {
        return calendarProcs_MOD::GetCalendarDate(services, top, left, host.data());
    };
}

} // namespace morvex
