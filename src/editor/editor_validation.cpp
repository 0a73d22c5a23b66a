// The mandatory-field check on the form, and the editor's Validar_Formulario.

#include "editor/editor_validation.h"

#include "editor/editor_markers.h"
#include "editor/incident_editor.h"
#include "editor/incident_editor_form.h"
#include "lang/modes_texts.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace morvex {

MandatoryCheck::MandatoryCheck(EditorForm& form, EditorMarkers& markers, Dialogs& dialogs,
                               std::function<void()> askDate)
    : m_form(form), m_markers(markers), m_dialogs(dialogs), m_askDate(std::move(askDate)) {}

validation::ControlState MandatoryCheck::stateOf(const QWidget* w) {
    using validation::ControlState;
    if (!w) return {};
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return ControlState::textBox(e->text());
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return ControlState::textBox(e->toPlainText());
    if (auto* c = qobject_cast<const QComboBox*>(w)) return ControlState::textBox(c->currentText());
    if (auto* l = qobject_cast<const QLabel*>(w)) return ControlState::label(l->text());
    if (auto* c = qobject_cast<const QCheckBox*>(w))
        return ControlState::checkBox(c->checkState() == Qt::Unchecked ? 0
                                      : c->checkState() == Qt::Checked ? 1
                                                                       : 2);
    return ControlState::other();
}

const validation::Test* MandatoryCheck::firstFailure() const {
    return validation::firstFailure(
        [this](const char* name) { return stateOf(m_form.control(QString::fromLatin1(name))); });
}

bool MandatoryCheck::run() {
    const validation::Test* test = firstFailure();
    if (!test) return true;
    const Lang lang = m_form.lang();
    if (!test->greenMarker) m_markers.resetLeadColour();
    m_dialogs.message(test->message.in(lang), MsgIcon::Critical, MsgButtons::Ok,
                      texts::modes::incompleteTitle.in(lang));
    if (test->greenMarker) m_markers.setLeadColour(EditorMarkers::kGreen);
    m_markers.move(QStringLiteral("ImaRojo"), test->markerLeft, test->markerTop);
    m_markers.startBlinking();
    switch (test->after) {
    case validation::After::FocusControl:
        // The box's loop may have let something take the control away meanwhile.
        if (QWidget* w = m_form.control(QString::fromLatin1(test->control)))
            w->setFocus(Qt::OtherFocusReason);
        break;
    case validation::After::AskDate:
        if (m_askDate) m_askDate();
        break;
    case validation::After::KeepFocus:
        break;
    }
    return false;
}

bool IncidentEditor::Validar_Formulario() {
    return m_check->run();
}

} // namespace morvex
