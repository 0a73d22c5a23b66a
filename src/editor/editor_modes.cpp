// Viewing and editing: which inputs are unlocked.

#include "editor/incident_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace morvex {

namespace {
const char* const kCheckBoxes[] = {"Check_ExisteCobertura",
                                   "Check_MismaAntena",
                                   "Check(0)",
                                   "Check(1)",
                                   "Check(2)",
                                   "Check(3)",
                                   "Check(4)",
                                   "Check(5)",
                                   "Check(6)",
                                   "Check(7)",
                                   "Check(8)",
                                   "Check(9)"};
} // namespace

void IncidentEditor::Fijar_Modo(int modo) {
    m_modoEdicion = modo;
    const bool on = m_modoEdicion == 1;
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setEnabled(on);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(edit->parentWidget())) edit->setEnabled(on);
    for (QPlainTextEdit* edit : findChildren<QPlainTextEdit*>())
        edit->setEnabled(on);
}

void IncidentEditor::leaveEditing() {
    Fijar_Modo(0);
    Desactivar_Checks();
    if (auto* main = control<QPushButton>(QStringLiteral("ComModificar")))
        main->setText(QStringLiteral("Modificar"));
}

void IncidentEditor::Activar_Checks() {
    for (const char* name : kCheckBoxes)
        if (auto* box = control<QCheckBox>(QString::fromLatin1(name))) box->setEnabled(true);
}

void IncidentEditor::Desactivar_Checks() {
    for (const char* name : kCheckBoxes)
        if (auto* box = control<QCheckBox>(QString::fromLatin1(name))) box->setEnabled(false);
}

} // namespace morvex
