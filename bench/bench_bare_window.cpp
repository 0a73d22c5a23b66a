// The start-up baseline: a bare Qt window with the same kinds of controls, in the same numbers
// and fonts, as the program's first screen, built the plain way (no tables, no names, nothing
// read or written). bench_startup runs it beside the program and ends it at its first paint.
//
//   bench_bare_window                the form's kinds: a main window with a document area and a
//                                    status line, one frameless document of 1199 x 655 on a
//                                    gradient, 50 labels (9 pt, five of them bold, three
//                                    sunken), 85 line edits and 18 editable combo boxes with
//                                    their choices (8.25 pt), 2 multi-line boxes, 12 three-state
//                                    check boxes, 2 option buttons, 4 push buttons with captions
//                                    and 8 with drawn pictures, 8 outlines, a coloured panel and
//                                    14 small coloured marks
//   bench_bare_window --line-edits   the earlier baseline: 200 line edits in a grid
//
// With --exit-at-first-paint as well (for perf or callgrind), it ends itself once its first
// exposed window has been drawn.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Ends the process once the event loop has handled the first expose of a window (drawn then).
class ExitAtFirstPaint final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && qobject_cast<QWindow*>(watched))
            QTimer::singleShot(0, [] { std::_Exit(0); });
        return false;
    }
};

int lineEditsOnly() {
    QWidget window;
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 200; ++i)
        grid->addWidget(new QLineEdit(&window), i / 10, i % 10);
    window.resize(1200, 660);
    window.show();
    return QApplication::exec();
}

// Texts of the lengths and letters of a Spanish form.
const char* const kCaptions[] = {
    "Nombre de la empresa:",
    "Nº  Registro:",
    "Nombre y apellidos de la persona responsable:",
    "Teléfono fijo:",
    "Teléfono móvil:",
    "Dirección correo electrónico:",
    "Dirección URL:",
    "Dirección completa:",
    "C. P.:",
    "Localidad:",
    "Provincia:",
    "Fecha de la medición:",
    "Coordenadas:",
    "Tipo señal que se recibe:",
    "Calidad en general de la señal:",
    "T. modulación:",
    "Polarización Rx:",
    "Difusión de la señal:",
    "Modo transmisión:",
    "Modo de Propagación:",
    "Fabricante de la antena:",
    "Describe el problema detectado en la recepción (si es el caso):",
    "Altura antena (m):",
    "Descripción del punto medido:",
    "Tipo de antena Rx:",
    "Antigüedad aproximada en años:",
    "Longitud cable:",
    "Antigüedad aproximada en años:",
    "Equipo medida:",
    "Antigüedad aproximada en años:",
    "Nombre centro emisor (si conocido):",
    "C. P.:",
    "Localidad del centro emisor:",
    "Provincia:",
    "Canal:",
    "dBuV:",
    "CBER:",
    "MER:",
    "C/N:",
    "Análisis subjetivo de la calidad de la señal",
    "Observaciones:",
};
const char* const kHeadings[] = {
    "1. Datos de contacto de la empresa instaladora",
    "2. Número de canal y medidas de la señal para canales analógicos y digitales",
    "3. Ubicación del centro emisor, datos técnicos y elementos utilizados para la medida",
    "DVB-T2    1k 2k 4k 8k 16k 32k",
    "DVB-T   2k 8K",
};
const char* const kPanels[] = {"Abierto 6 veces", "", "15:46:05"};
const char* const kChoices[] = {"Demodula correctamente",
                                "Pixela",
                                "No demodula correctamente nunca o casi nunca",
                                "Mala calidad, ruido y efecto persiana",
                                "Rompe el sincronismo",
                                "Mala calidad, ruido y efecto nieve",
                                "Sincronismo correcto",
                                "Produce desadaptación de la imagen",
                                "Mucha doble imagen",
                                "Saturación de la señal proveniente de la antena"};

QIcon drawnIcon(int which) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(40, 40, 120));
    p.setBrush(QColor(80 + 20 * which, 160, 255 - 20 * which));
    if (which == 1) {
        p.drawEllipse(QRectF(1, 1, 18, 18));
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(14);
        p.setFont(f);
        p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
    } else if (which % 2) {
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        p.drawLine(QPointF(1.5, 10), QPointF(18.5, 10));
    } else {
        p.drawRect(QRectF(2.5, 4.5, 15, 11));
        p.drawLine(QPointF(2.5, 4.5), QPointF(10, 11));
    }
    return QIcon(pm);
}

QColor colour(int r, int g, int b) {
    return QColor(r, g, b);
}

// The form's background: a gradient from blue to white, painted where exposed, in bands of 8
// lines (the program's way too: a larger fill is split over the toolkit's pool of threads,
// whose start would count against this window).
class GradientForm final : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QLinearGradient gradient(0, 0, width(), height() / 5);
        gradient.setColorAt(0, colour(61, 149, 255));
        gradient.setColorAt(1, Qt::white);
        QPainter painter(this);
        const QRect r = event->rect();
        for (int top = r.top(); top <= r.bottom(); top += 8)
            painter.fillRect(QRect(r.left(), top, r.width(), std::min(8, r.bottom() + 1 - top)), gradient);
    }
};

void fill(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

int formKinds() {
    QApplication::setFont(QFont(QStringLiteral("Arial"), 8));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Grupo de Trabajo INGENIERÍA    Ver.  1.2.4"));
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.statusBar()->setSizeGripEnabled(false);

    auto* form = new GradientForm;
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPointSizeF(8.25);
    form->setFont(formFont);
    form->resize(1199, 655);

    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPointSizeF(9);
    QFont headingFont = labelFont;
    headingFont.setBold(true);
    auto label = [&](const char* text, int x, int y, const QFont& font) {
        auto* l = new QLabel(QString::fromUtf8(text), form);
        l->setFont(font);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    auto edit = [&](int x, int y, int w, bool centred) {
        auto* e = new QLineEdit(form);
        if (centred) e->setAlignment(Qt::AlignCenter);
        e->setGeometry(x, y, w, 21);
    };
    // Editable combo boxes, made the cheap way: setEditable(true) would also build each box's
    // completer and drop-down window at once (the program makes its boxes this way too).
    auto* sharedCompleter = new QCompleter(&window);
    auto combo = [&](int x, int y, int w) {
        auto* c = new QComboBox(form);
        auto* edit = new QLineEdit(c);
        edit->setCompleter(sharedCompleter);
        c->setLineEdit(edit);
        c->setCompleter(nullptr);
        for (const char* item : kChoices)
            c->addItem(QString::fromUtf8(item));
        c->setCurrentIndex(-1);
        c->setGeometry(x, y, w, 22);
    };
    auto outline = [&](int x, int y, int w, int h) {
        auto* f = new QFrame(form);
        f->setFrameShape(QFrame::Box);
        f->setGeometry(x, y, w, h);
    };

    // Outlines of the sections.
    outline(3, 3, 283, 393);
    outline(290, 3, 896, 393);
    outline(3, 400, 1184, 113);
    outline(3, 517, 801, 129);
    outline(808, 517, 273, 129);
    // Headings, the section-1 captions over their boxes, the grid's headers.
    label(kHeadings[0], 8, 8, headingFont);
    label(kHeadings[1], 304, 8, headingFont);
    label(kHeadings[2], 8, 408, headingFont);
    label(kHeadings[3], 8, 372, headingFont);
    label(kHeadings[4], 130, 372, headingFont);
    int caption = 0;
    for (int i = 0; i < 11; ++i) {
        label(kCaptions[caption++], 8, 25 + 31 * i, labelFont);
        edit(8, 40 + 31 * i, i % 3 ? 273 : 130, i % 3 == 0);
    }
    edit(150, 133, 130, true);
    // The grid: ten rows of a check box, five short boxes, a combo box and a long box.
    for (int h = 0; h < 7; ++h)
        label(kCaptions[34 + h], 360 + 60 * h, 29, labelFont);
    for (int row = 0; row < 10; ++row) {
        const int y = 45 + 32 * row;
        auto* check = new QCheckBox(QStringLiteral("A/D:"), form);
        check->setLayoutDirection(Qt::RightToLeft);
        check->setTristate(true);
        check->setCheckState(Qt::PartiallyChecked);
        check->setGeometry(304, y, 44, 17);
        for (int c = 0; c < 5; ++c)
            edit(360 + 48 * c, y, 41, true);
        combo(600, y, 278);
        edit(884, y, 294, false);
    }
    label(kCaptions[caption++], 304, 368, labelFont);
    label(kCaptions[caption++], 540, 368, labelFont);
    QLabel* date = label("", 400, 368, labelFont);
    date->setAlignment(Qt::AlignCenter);
    date->resize(73, 19);
    edit(627, 368, 249, false);
    for (int i = 0; i < 3; ++i) {
        QLabel* l = label(kPanels[i], 888 + 100 * i, 365, labelFont);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->resize(i == 0 ? 146 : 70, 19);
    }
    // Section 3: eight captions over eight combo boxes, then the boxes below.
    for (int i = 0; i < 8; ++i) {
        label(kCaptions[caption++], 8 + 148 * i, 429, labelFont);
        combo(8 + 148 * i, 445, 140);
    }
    label(kCaptions[caption++], 8, 469, labelFont);
    edit(8, 485, 564, false);
    label(kCaptions[caption++], 581, 469, labelFont);
    edit(581, 485, 104, false);
    int question = 0;
    for (const char* text : {"¿Se utiliza la misma antena para canales analógicos y digitales?",
                             "¿Existe cobertura de televisión analógica?"}) {
        auto* check = new QCheckBox(QString::fromUtf8(text), form);
        check->setLayoutDirection(Qt::RightToLeft);
        check->setTristate(true);
        check->setCheckState(Qt::PartiallyChecked);
        check->setGeometry(693, 472 + 16 * question++, 388, 17);
    }
    label(kCaptions[caption++], 8, 525, labelFont);
    (new QPlainTextEdit(form))->setGeometry(8, 541, 476, 101);
    (new QPlainTextEdit(form))->setGeometry(150, 319, 130, 21);
    for (int i = 0; i < 6; ++i) {
        label(kCaptions[caption++], 488 + 116 * (i % 2), 525 + 25 * (i / 2), labelFont);
        edit(488 + 116 * (i % 2), 541 + 25 * (i / 2), i % 2 ? 192 : 112, false);
    }
    for (int i = 0; i < 4; ++i) {
        label(kCaptions[caption++], 816 + 56 * (i == 2), 525 + 25 * (i - (i > 2)), labelFont);
        edit(816 + 56 * (i == 2), 541 + 25 * (i - (i > 2)), i == 1 ? 49 : 257, false);
    }
    // The command panel: a coloured panel, two option buttons, buttons with captions and pictures.
    auto* panel = new QFrame(form);
    panel->setGeometry(1088, 470, 99, 177);
    fill(panel, colour(182, 215, 255));
    outline(1088, 470, 99, 177);
    outline(1088, 512, 99, 1);
    (new QRadioButton(QStringLiteral("Castellano"), form))->setGeometry(1096, 477, 81, 14);
    (new QRadioButton(QStringLiteral("Catalán"), form))->setGeometry(1096, 493, 81, 14);
    int b = 0;
    for (const char* text : {"Imprimir", "Capturas", "Empezar"}) {
        auto* button = new QPushButton(QString::fromUtf8(text), form);
        button->setGeometry(1093, 515 + 52 * b++, 60, 23);
    }
    auto* bold = new QPushButton(QStringLiteral("Anular"), form);
    QFont boldFont = formFont;
    boldFont.setBold(true);
    bold->setFont(boldFont);
    bold->setGeometry(1093, 593, 60, 23);
    for (int i = 0; i < 8; ++i) {
        auto* button = new QPushButton(form);
        button->setIcon(drawnIcon(i));
        button->setIconSize(QSize(20, 20));
        if (i < 5)
            button->setGeometry(1156, 515 + 26 * i, 28, 25);
        else
            button->setGeometry(1093 + 31 * (i - 5), 541, 28, 25);
    }
    // Small coloured marks: the row marks and the flashing markers.
    for (int i = 0; i < 14; ++i) {
        auto* mark = new QFrame(form);
        mark->setGeometry(350, 49 + 32 * (i % 10) + 4 * (i / 10), 8, 8);
        fill(mark, i < 10 ? colour(0, 160, 0) : colour(255, 0, 0));
    }

    QMdiSubWindow* sub = area->addSubWindow(form, Qt::FramelessWindowHint);
    sub->move(0, -1);
    sub->resize(form->size());
    window.resize(1205, 662 + window.statusBar()->sizeHint().height());
    window.show();
    sub->show();
    area->setActiveSubWindow(sub);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool edits = false;
    ExitAtFirstPaint exitAtFirstPaint;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--line-edits") == 0) edits = true;
        if (std::strcmp(argv[i], "--exit-at-first-paint") == 0) app.installEventFilter(&exitAtFirstPaint);
    }
    return edits ? lineEditsOnly() : formKinds();
}
