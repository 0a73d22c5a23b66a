#include "editor/about_links.h"

#include "about/pelnor_frm.h"
#include "lang/about_texts.h"
#include "lang/report_texts.h"

#include <QAbstractButton>
#include <QDir>
#include <QTimer>

namespace morvex {

AboutLinks::AboutLinks(Lang lang, const Services& services, const Controls& controls, QWidget* owner,
                       std::function<void()> focusAway)
    : QObject(owner), m_lang(lang), m_services(services), m_controls(controls), m_owner(owner),
      m_focusAway(std::move(focusAway)) {
    if (m_controls.about) connect(m_controls.about, &QAbstractButton::clicked, this, &AboutLinks::showAbout);
    if (m_controls.help) connect(m_controls.help, &QAbstractButton::clicked, this, &AboutLinks::showHelp);
    if (m_controls.folder)
        connect(m_controls.folder, &QAbstractButton::clicked, this, &AboutLinks::openProgramFolder);
}

void AboutLinks::showAbout() {
    if (m_focusAway) m_focusAway();
    if (!m_aboutWindow) {
        // Owned by the form so that it never outlives it; a top-level window all the same.
        m_aboutWindow = new Pelnor_FRM(m_services, m_owner);
    }
    m_aboutWindow->show();
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

void AboutLinks::showHelp() {
    if (m_focusAway) m_focusAway();
    m_services.dialogs->message(about_texts::helpNote(m_lang), MsgIcon::Information);
    if (QWidget* panel = m_controls.helpPanel) {
        panel->show();
        panel->raise();
    }
    if (QTimer* help = m_controls.helpTimer) help->start();
}

void AboutLinks::openProgramFolder() {
    // The file manager is asked for the folder as a local folder address: no command line.
    // Where no file manager can show it, the user learns where the files are all the same.
    const QString folder = m_services.folders->programFolder();
    if (!m_services.shell->openFolder(folder))
        m_services.dialogs->message(
            texts::report::folderNotOpened.in(m_lang).arg(QDir::toNativeSeparators(folder)),
            MsgIcon::Exclamation);
}

Pelnor_FRM* AboutLinks::aboutWindow() const {
    return qobject_cast<Pelnor_FRM*>(m_aboutWindow.data());
}

void AboutLinks::closeAboutWindow() {
    if (m_aboutWindow) m_aboutWindow->close();
}

} // namespace morvex
