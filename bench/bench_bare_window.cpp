// The start-up baseline: a bare Qt window with 200 line edits, which ends as soon as the window
// is first shown on the screen (exposed). bench_startup runs it beside the program.

#include "end_at_first_expose.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::EndAtFirstExpose end;
    app.installEventFilter(&end);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 200; ++i)
        grid->addWidget(new QLineEdit(&window), i / 10, i % 10);
    window.resize(1200, 660);
    window.show();
    return app.exec();
}
