// The field aids (field_aids.h) on the form's boxes.

#include "editor/incident_editor.h"

#include "editor/field_aids.h"

#include <QLabel>
#include <QLineEdit>

namespace morvex {

void IncidentEditor::wireFieldAids() {
    FieldAids::Controls controls;
    controls.phone = control<QLineEdit>(QStringLiteral("txtelefonos"));
    controls.mail = control<QLineEdit>(QStringLiteral("TextCorreo"));
    controls.web = control<QLineEdit>(QStringLiteral("TextWeb"));
    controls.coordinates = control<QLineEdit>(QStringLiteral("txtFields(51)"));
    controls.coordinatesPage = control<QLabel>(QStringLiteral("Label63"));
    m_fieldAids = new FieldAids(m_lang, m_services, controls, this);
}

void IncidentEditor::txtelefonos_DblClick() {
    m_fieldAids->fax();
}

void IncidentEditor::TextCorreo_DblClick() {
    m_fieldAids->mail();
}

void IncidentEditor::TextWeb_DblClick() {
    m_fieldAids->web();
}

void IncidentEditor::txtFields_DblClick(int index) {
    if (index == 51) m_fieldAids->coordinates();
}

} // namespace morvex
