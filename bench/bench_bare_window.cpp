// The start-up baseline: a bare Qt window with 200 line edits, as large as the program's host
// window. bench_startup runs it beside the program and ends it at its first paint.

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 200; ++i)
        grid->addWidget(new QLineEdit(&window), i / 10, i % 10);
    window.resize(1200, 660);
    window.show();
    return app.exec();
}
