#include "about/pelnor_frm.h"

#include "about/help_links.h"
#include "lang/about_texts.h"
#include "platform/layout_font.h"
#include "platform/picture_box.h"
#include "platform/settings_store.h"
#include "platform/twips.h"
#include "platform/version.h"
#include "settings/settings_catalogue.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace morvex {

namespace {

// The client area, twips. The controls fill it to its edges, so the layout's outer size is
// taken as the inside and the window system adds its frame around it.
constexpr int kClientWidth = 7515;
constexpr int kClientHeight = 5505;

const QColor kBackground(155, 201, 255);
const QColor kShadowGrey(128, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kButtonFace(190, 220, 255);

struct Place {
    const char* name;
    int left, top, width, height; // twips; a width of 0 means sized to the text
};

// The layout table: every control's name, place and size.
constexpr Place kLabel1{"Label1", 2400, 600, 0, 0};
constexpr Place kLabel3{"Label3", 2400, 640, 0, 0};
constexpr Place kLabel8{"Label8", 100, 600, 2055, 375};
constexpr Place kImage1{"Image1", 50, 1440, 1575, 3255};
constexpr Place kPicScroll{"picScroll", 1680, 1440, 5775, 3255};
constexpr Place kLabel11{"Label11", 120, 4920, 1425, 255};
constexpr Place kLabel10{"Label10", 120, 5235, 1065, 255};
constexpr Place kButton1{"Button1", 1680, 4920, 5775, 400};
constexpr Place kButton2{"Button2", 1680, 4920, 5775, 400};

template <typename W> W* placed(W* widget, const Place& place) {
    widget->setObjectName(QString::fromUtf8(place.name));
    widget->move(twipsToPixels(place.left), twipsToPixels(place.top));
    if (place.width > 0) widget->resize(twipsToPixels(place.width), twipsToPixels(place.height));
    return widget;
}

void setColour(QWidget* widget, QPalette::ColorRole role, QColor colour) {
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

QLabel* label(QWidget* parent, const Place& place, const QString& text, QColor colour, const QFont& font) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    setColour(l, QPalette::WindowText, colour);
    l->setAttribute(Qt::WA_TranslucentBackground);
    placed(l, place);
    if (place.width == 0) l->adjustSize();
    return l;
}

// The working group's picture: a transmitter mast sending its signal over a roof aerial and a
// satellite dish, on a sky that fades into the window's blue.
QPixmap groupPicture(QSize size) {
    QPixmap pm(size);
    const double w = size.width();
    const double h = size.height();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(20, 60, 150));
    sky.setColorAt(0.65, QColor(120, 180, 250));
    sky.setColorAt(1, kBackground);
    p.fillRect(pm.rect(), sky);

    // Hills.
    QPainterPath hills;
    hills.moveTo(0, h * 0.78);
    hills.cubicTo(w * 0.3, h * 0.70, w * 0.6, h * 0.84, w, h * 0.74);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    hills.closeSubpath();
    p.fillPath(hills, QColor(60, 130, 70));

    // The mast: a lattice in red and white on the hill.
    const QPointF foot(w * 0.5, h * 0.76);
    const double top = h * 0.16;
    const double half = w * 0.12;
    p.setPen(QPen(QColor(200, 30, 30), 1.6));
    p.drawLine(QPointF(foot.x() - half, foot.y()), QPointF(foot.x(), top));
    p.drawLine(QPointF(foot.x() + half, foot.y()), QPointF(foot.x(), top));
    p.setPen(QPen(Qt::white, 1));
    for (int i = 1; i < 8; ++i) {
        const double y1 = foot.y() - (foot.y() - top) * i / 8.0;
        const double y0 = foot.y() - (foot.y() - top) * (i - 1) / 8.0;
        const double d1 = half * (1 - i / 8.0);
        const double d0 = half * (1 - (i - 1) / 8.0);
        p.drawLine(QPointF(foot.x() - d0, y0), QPointF(foot.x() + d1, y1));
        p.drawLine(QPointF(foot.x() + d0, y0), QPointF(foot.x() - d1, y1));
    }
    p.setBrush(kRed);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(foot.x(), top), 2.5, 2.5);

    // Its signal.
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 230 - 50 * i), 1.5));
        const double r = 8.0 * i;
        const QRectF arc(foot.x() - r, top - r, 2 * r, 2 * r);
        p.drawArc(arc, 20 * 16, 50 * 16);
        p.drawArc(arc, 110 * 16, 50 * 16);
    }

    // A dish at the lower left, an aerial at the lower right.
    p.setPen(QPen(QColor(230, 230, 230), 1.2));
    p.setBrush(QColor(210, 210, 215));
    p.drawChord(QRectF(w * 0.08, h * 0.80, w * 0.30, h * 0.10), 90 * 16, 180 * 16);
    p.drawLine(QPointF(w * 0.15, h * 0.85), QPointF(w * 0.34, h * 0.82));
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    const double ax = w * 0.78;
    p.drawLine(QPointF(ax, h * 0.96), QPointF(ax, h * 0.82));
    for (int i = 0; i < 4; ++i) {
        const double y = h * 0.83 + i * 3.0;
        p.drawLine(QPointF(ax - 8 + i, y), QPointF(ax + 8 - i, y));
    }

    // The group's initial.
    QFont f = layoutFont("Verdana", 15.75, true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRectF(0, h * 0.02, w, h * 0.12), Qt::AlignCenter, QStringLiteral("P"));
    p.end();
    return pm;
}

QString drawableText(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

constexpr int kCreditsFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

QSize Pelnor_FRM::clientSize() {
    return {twipsToPixels(kClientWidth), twipsToPixels(kClientHeight)};
}

Pelnor_FRM::Pelnor_FRM(const Services& services, QWidget* parent) : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("Pelnor_FRM"));
    // A top-level window with a fixed single border: title and close button, no minimise or
    // maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    load();
}

Pelnor_FRM::~Pelnor_FRM() = default;

void Pelnor_FRM::build() {
    setFixedSize(clientSize());
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, kBackground);
    setFont(layoutFont("Arial", 9));

    const QString group = QString::fromUtf8(about_texts::kGroupName);
    const QFont title = layoutFont("Verdana", 15.75, true);
    label(this, kLabel1, group, kShadowGrey, title);
    // Created after Label1, so it stands in front of its shadow.
    label(this, kLabel3, group, kRed, title);
    label(this, kLabel8, QString(), kNavy, layoutFont("Arial", 9, true));

    auto* image = placed(new QLabel(this), kImage1);
    image->setScaledContents(true);
    image->setPixmap(groupPicture(image->size()));

    m_picScroll = placed(new PictureBox(this, Qt::black), kPicScroll);
    m_picScroll->setFont(layoutFont("Arial", 9.75));
    // It paints every pixel of itself, so nothing behind it needs painting at each step.
    m_picScroll->setAttribute(Qt::WA_OpaquePaintEvent);

    label(this, kLabel11, QString::fromUtf8(about_texts::kLabel11), kBlue, font());
    label(this, kLabel10, QString::fromUtf8(about_texts::kLabel10), kBlue, font());

    const QString face = QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; }"
                                        "QPushButton:hover { border-color: %3; }"
                                        "QPushButton:pressed { background-color: %4; }")
                             .arg(kButtonFace.name(), kButtonFace.darker(130).name(), kNavy.name(),
                                  kButtonFace.darker(115).name());
    auto makeButton = [&](const Place& place, Lang lang, void (Pelnor_FRM::*handler)()) {
        auto* button = placed(new QPushButton(about_texts::kHelpButton.in(lang), this), place);
        button->setFlat(true);
        button->setStyleSheet(face);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    m_Button1 = makeButton(kButton1, Lang::Spanish, &Pelnor_FRM::Button1_Click);
    m_Button2 = makeButton(kButton2, Lang::Catalan, &Pelnor_FRM::Button2_Click);

    auto makeTimer = [this](const char* name, int interval, void (Pelnor_FRM::*handler)()) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromUtf8(name));
        timer->setInterval(interval);
        connect(timer, &QTimer::timeout, this, handler);
        return timer;
    };
    m_Timer1 = makeTimer("Timer1", TitleAnimation::kTypingInterval, &Pelnor_FRM::Timer1_Timer);
    m_Timer2 = makeTimer("Timer2", TitleAnimation::kBlinkInterval, &Pelnor_FRM::Timer2_Timer);
    // The credits move on a timer of their own: a step whenever a little more than 50 ms have
    // passed, and nothing to do between steps.
    m_credits = makeTimer("ScrollCredits", CreditsCrawl::kStepInterval, &Pelnor_FRM::creditsStep);
    m_credits->setTimerType(Qt::PreciseTimer);
}

void Pelnor_FRM::load() {
    findChild<QLabel*>(QStringLiteral("Label8"))
        ->setText(QString::fromUtf8(about_texts::kVersionPrefix) + QString::number(kVersionMajor) +
                  QLatin1Char('.') + QString::number(kVersionMinor) + QLatin1Char('.') +
                  QString::number(kVersionRevision) + QString::fromUtf8(about_texts::kVersionSuffix));

    m_title.CheckAgain();
    showTitle(QString());
    m_Timer1->start();

    // The help button of the last language choice; without a store, the defaults (Spanish).
    const SettingsStore* store = m_services.settings;
    auto flag = [store](const SettingEntry& entry) {
        return store ? readSettingBool(*store, entry) : QString::fromUtf8(entry.defaultValue) == u"True";
    };
    auto text = [store](const SettingEntry& entry) {
        return store ? readSetting(*store, entry) : QString::fromUtf8(entry.defaultValue);
    };
    m_Button2->setVisible(flag(setting::Button2));
    m_Button1->setVisible(flag(setting::Button1));
    m_Button1->setToolTip(text(setting::HelpAddressSpanish));
    m_Button2->setToolTip(text(setting::HelpAddressCatalan));

    m_creditsText = morvex::creditsText(store);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
}

void Pelnor_FRM::showTitle(const QString& title) {
    setWindowTitle(title);
    // Given an empty title, Qt shows the application's name ("morvex") in the title bar; the
    // empty moments of the animation are a blank there.
    if (title.isEmpty())
        if (QWindow* window = windowHandle()) window->setTitle(QStringLiteral(" "));
}

void Pelnor_FRM::Timer1_Timer() {
    showTitle(m_title.typingTick());
    if (m_title.phase() == TitleAnimation::Phase::Blinking) {
        m_Timer1->stop();
        m_Timer2->start();
    }
}

void Pelnor_FRM::Timer2_Timer() {
    showTitle(m_title.blinkTick());
    if (m_title.phase() == TitleAnimation::Phase::Typing) {
        m_Timer2->stop();
        m_Timer1->start();
    }
}

void Pelnor_FRM::ScrollCredits() {
    if (m_stopped) return;
    update();
    // The whole text's height as drawn: wrapped lines count, so the restart waits until the
    // last line has left the box.
    const QFontMetrics metrics(m_picScroll->font());
    const int boxWidth = m_picScroll->width();
    const int textHeight =
        metrics.boundingRect(QRect(0, 0, boxWidth, 0), kCreditsFlags, drawableText(m_creditsText)).height();
    m_crawl.restart(m_picScroll->height(), textHeight);
    // The text is laid out and drawn once; each step only shows it a pixel higher.
    m_creditsImage = QImage(QSize(boxWidth, std::max(textHeight, 1)), QImage::Format_RGB32);
    m_creditsImage.fill(Qt::black);
    QPainter p(&m_creditsImage);
    p.setFont(m_picScroll->font());
    p.setPen(Qt::white);
    p.drawText(m_creditsImage.rect(), kCreditsFlags, drawableText(m_creditsText));
    p.end();
    creditsStep();
    m_credits->start();
}

void Pelnor_FRM::creditsStep() {
    if (m_stopped) return;
    const int top = m_crawl.step();
    QImage& canvas = m_picScroll->canvas();
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.drawImage(0, top, m_creditsImage);
    p.end();
    m_picScroll->update();
}

void Pelnor_FRM::openHelp(const QPushButton* button) {
    // The shell's answer is not reported: the user sees the page open or not.
    const QString address = button->toolTip();
    if (m_services.shell && isWebAddress(address)) m_services.shell->openUrl(address.trimmed());
}

void Pelnor_FRM::Button1_Click() {
    openHelp(m_Button1);
}

void Pelnor_FRM::Button2_Click() {
    openHelp(m_Button2);
}

bool Pelnor_FRM::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) ScrollCredits();
    const bool handled = QWidget::event(e);
    // The native window takes the widget's title when it is made.
    if (e->type() == QEvent::WinIdChange || e->type() == QEvent::Show) showTitle(windowTitle());
    return handled;
}

void Pelnor_FRM::closeEvent(QCloseEvent* e) {
    m_stopped = true;
    m_credits->stop();
    m_Timer1->stop();
    m_Timer2->stop();
    QWidget::closeEvent(e);
}

} // namespace morvex
