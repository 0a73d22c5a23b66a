#pragma once

// Ends the process as soon as one of its windows is first shown on the screen (exposed): the
// end point of both start-up measurements. Header-only and QtGui-only, so the bare baseline
// program stays bare.

#include <QEvent>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace bench {

class EndAtFirstExpose final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
        return false;
    }
};

} // namespace bench
