// The three buttons that lead out of the form (about_links.h).

#include "editor/incident_editor.h"

#include "editor/about_links.h"

#include <QAbstractButton>

namespace morvex {

void IncidentEditor::connectAboutLinks() {
    AboutLinks::Controls controls;
    controls.about = control<QAbstractButton>(QStringLiteral("Com_about"));
    controls.help = control<QAbstractButton>(QStringLiteral("Command2"));
    controls.folder = control<QAbstractButton>(QStringLiteral("Com_resolucion"));
    controls.helpPanel = control(QStringLiteral("PictureMovemos"));
    controls.helpTimer = timer(QStringLiteral("TimAyuda"));
    m_aboutLinks = new AboutLinks(m_lang, m_services, controls, this, [this] { focusToAnular(); });
}

void IncidentEditor::Com_about_Click() {
    m_aboutLinks->showAbout();
}

void IncidentEditor::Command2_Click() {
    m_aboutLinks->showHelp();
}

void IncidentEditor::Com_resolucion_Click() {
    m_aboutLinks->openProgramFolder();
}

Pelnor_FRM* IncidentEditor::aboutWindow() const {
    return m_aboutLinks->aboutWindow();
}

void IncidentEditor::closeAboutWindow() {
    m_aboutLinks->closeAboutWindow();
}

} // namespace morvex
