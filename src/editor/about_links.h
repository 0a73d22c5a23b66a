#pragma once

// The three buttons that lead out of the form: the about window (not modal; one window, a
// second click brings it to the front; it goes with the form), the help note followed by the
// help panel for as long as its timer runs, and the program's folder in the file manager (or,
// where none can show it, a box that says where it is).

#include "lang/lang.h"
#include "platform/services.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QTimer;

namespace morvex {

class Pelnor_FRM;

class AboutLinks final : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QAbstractButton* about = nullptr;  // Com_about
        QAbstractButton* help = nullptr;   // Command2
        QAbstractButton* folder = nullptr; // Com_resolucion
        QWidget* helpPanel = nullptr;      // PictureMovemos
        QTimer* helpTimer = nullptr;       // TimAyuda: hides the panel
    };
    // `owner` owns the about window, so that it never outlives the form. `focusAway` runs before
    // the about window and the help note.
    AboutLinks(Lang lang, const Services& services, const Controls& controls, QWidget* owner,
               std::function<void()> focusAway);

    void showAbout();
    void showHelp();
    void openProgramFolder();
    Pelnor_FRM* aboutWindow() const;
    void closeAboutWindow();

private:
    Lang m_lang;
    Services m_services;
    Controls m_controls;
    QWidget* m_owner;
    std::function<void()> m_focusAway;
    QPointer<QWidget> m_aboutWindow; // a Pelnor_FRM
};

} // namespace morvex
