// The start-up baseline: a bare Qt window with 200 line edits, which ends as soon as the window
// is first shown on the screen (exposed). bench_startup runs it beside the program.

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {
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
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    EndAtFirstExpose end;
    app.installEventFilter(&end);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 200; ++i)
        grid->addWidget(new QLineEdit(&window), i / 10, i % 10);
    window.resize(1200, 660);
    window.show();
    return app.exec();
}
