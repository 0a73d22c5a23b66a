// The three buttons that lead out of the form: about window, help note, program's folder.

#include "about/pelnor_frm.h"
#include "editor/incident_editor.h"

#include "lang/about_texts.h"
#include "lang/report_texts.h"

#include <QAbstractButton>
#include <QDir>
#include <QTimer>

namespace morvex {

void IncidentEditor::connectAboutLinks() {
    auto hook = [this](const char* name, void (IncidentEditor::*handler)()) {
        if (auto* button = control<QAbstractButton>(QString::fromLatin1(name)))
            connect(button, &QAbstractButton::clicked, this, handler);
    };
    hook("Com_about", &IncidentEditor::Com_about_Click);
    hook("Command2", &IncidentEditor::Command2_Click);
    hook("Com_resolucion", &IncidentEditor::Com_resolucion_Click);
}

void IncidentEditor::Com_about_Click() {
    focusToAnular();
    if (!m_aboutWindow) {
        // Owned by the editor so that it never outlives it; a top-level window all the same.
        m_aboutWindow = new Pelnor_FRM(m_services, this);
    }
    m_aboutWindow->show();
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

void IncidentEditor::Command2_Click() {
    focusToAnular();
    m_services.dialogs->message(about_texts::helpNote(m_lang), MsgIcon::Information);
    if (QWidget* panel = control(QStringLiteral("PictureMovemos"))) {
        panel->show();
        panel->raise();
    }
    if (QTimer* help = timer(QStringLiteral("TimAyuda"))) help->start();
}

void IncidentEditor::Com_resolucion_Click() {
    // The file manager is asked for the folder as a local folder address: no command line.
    // Where no file manager can show it, the user learns where the files are all the same.
    if (!m_services.shell->openFolder(dataFolder()))
        m_services.dialogs->message(
            texts::report::folderNotOpened.in(m_lang).arg(QDir::toNativeSeparators(dataFolder())),
            MsgIcon::Exclamation);
}

Pelnor_FRM* IncidentEditor::aboutWindow() const {
    return qobject_cast<Pelnor_FRM*>(m_aboutWindow.data());
}

void IncidentEditor::closeAboutWindow() {
    if (m_aboutWindow) m_aboutWindow->close();
}

} // namespace morvex
