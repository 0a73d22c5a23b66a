// The channel rows and their checks after a save, and clearing the form.

#include "editor/incident_editor.h"

#include "record/field_catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace morvex {

void IncidentEditor::wireRowsFiltersAndAids() {
    wireKeyFilters();
    wireFieldAids();
}

void IncidentEditor::LimpiarTextBox(QWidget* frm) {
    for (QLineEdit* edit : frm->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(edit->parentWidget())) edit->setText(QString());
    for (QPlainTextEdit* edit : frm->findChildren<QPlainTextEdit*>())
        edit->setPlainText(QString());
    for (QComboBox* combo : frm->findChildren<QComboBox*>()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    // Greyed in this order: the two questions, the rows' analogue/digital boxes, and last the
    // channel flag, which emptying a channel box has just set.
    const auto grey = [this](const char* name) {
        if (auto* box = control<QCheckBox>(QString::fromLatin1(name)))
            box->setCheckState(Qt::PartiallyChecked);
    };
    grey("Check_MismaAntena");
    grey("Check_ExisteCobertura");
    for (const ChannelRowControls& row : kChannelRows)
        grey(row.analogDigital);
    grey("Check1");
}

} // namespace morvex
