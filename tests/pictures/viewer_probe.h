#pragma once

// Looking at the viewer as a user does: scroll to a place, wait until the pictures in view are
// decoded, read what the surface shows.

#include "pictures/picture_viewer.h"

#include <QImage>
#include <QScrollBar>
#include <QtTest>

namespace morvex::test {

// Waits until every picture in view is drawn; false after five seconds.
inline bool waitForScreen(pictures::PictureViewer* v) {
    return QTest::qWaitFor([v] { return v->screenComplete(); }, 5000);
}

// Waits until no decode is queued or running (those in view and those ahead of scrolling).
inline bool waitForIdle(pictures::PictureViewer* v) {
    return QTest::qWaitFor([v] { return v->idle(); }, 5000);
}

// Scrolls (as far as the bar allows) so that row y of the surface is in view.
inline void bringIntoView(pictures::PictureViewer* v, int y) {
    QScrollBar* bar = v->scrollBar();
    if (v->visibleArea().contains(0, y)) return;
    bar->setValue(std::clamp(y - 10, bar->minimum(), bar->maximum()));
}

// What the viewport shows of the surface, once drawn.
inline QImage seenSurface(pictures::PictureViewer* v) {
    if (!waitForScreen(v)) return QImage();
    return v->surface()->grab(v->visibleArea()).toImage().convertToFormat(QImage::Format_RGB32);
}

// One surface pixel, scrolled into view.
inline QColor surfacePixel(pictures::PictureViewer* v, int x, int y) {
    bringIntoView(v, y);
    if (!waitForScreen(v)) return QColor();
    return v->surface()->grab(QRect(x, y, 1, 1)).toImage().pixelColor(0, 0);
}

} // namespace morvex::test
