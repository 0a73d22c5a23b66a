#pragma once

// The about window: the working group's name with its grey shadow, the version, a picture, the
// title that types itself out and blinks, the scrolling credits and one online-help button
// (Spanish or Catalan, as the last language choice stored). Loaded when opened, unloaded (and
// deleted) when closed.

#include "about/credits.h"
#include "about/title_animation.h"
#include "platform/services.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace morvex {

class PictureBox;

class Pelnor_FRM final : public QWidget {
    Q_OBJECT
public:
    // Reads the help buttons and addresses from services.settings (their defaults without a
    // store); the help buttons open their addresses through services.shell.
    explicit Pelnor_FRM(const Services& services, QWidget* parent = nullptr);
    ~Pelnor_FRM() override;

    // Event handlers, also called directly by tests.
    void Timer1_Timer();
    void Timer2_Timer();
    // At every activation: the credits start again from below the box.
    void ScrollCredits();
    // One step of the credits (the tick of the credits timer).
    void creditsStep();
    void Button1_Click();
    void Button2_Click();

    // The credits as drawn (lines separated by CR LF) and where the crawl stands.
    QString creditsText() const { return m_creditsText; }
    const CreditsCrawl& crawl() const { return m_crawl; }
    // Set when the window unloads: nothing moves any more.
    bool stopped() const { return m_stopped; }

    // The window's inner size in pixels: the layout's 7515 x 5505 twips.
    static QSize clientSize();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void load();
    void openHelp(const QPushButton* button);
    // The animation's title; an empty one reaches the window system as a blank.
    void showTitle(const QString& title);

    Services m_services;
    TitleAnimation m_title;
    CreditsCrawl m_crawl;
    QString m_creditsText;
    QImage m_creditsImage; // the whole text as drawn, white on black
    bool m_stopped = false;

    PictureBox* m_picScroll = nullptr;
    QPushButton* m_Button1 = nullptr;
    QPushButton* m_Button2 = nullptr;
    QTimer* m_Timer1 = nullptr;
    QTimer* m_Timer2 = nullptr;
    QTimer* m_credits = nullptr;
};

} // namespace morvex
