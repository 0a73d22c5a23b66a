// The channel rows and their checks after a save, and clearing the form.

#include "editor/incident_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace morvex {

namespace {
// Greyed by clearing, in this order; the channel flag last, since emptying a channel box sets it.
const char* const kClearedChecks[] = {"Check_MismaAntena",
                                      "Check_ExisteCobertura",
                                      "Check(0)",
                                      "Check(1)",
                                      "Check(2)",
                                      "Check(3)",
                                      "Check(4)",
                                      "Check(5)",
                                      "Check(6)",
                                      "Check(7)",
                                      "Check(8)",
                                      "Check(9)",
                                      "Check1"};
} // namespace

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
    for (const char* name : kClearedChecks)
        if (auto* box = control<QCheckBox>(QString::fromLatin1(name)))
            box->setCheckState(Qt::PartiallyChecked);
}

} // namespace morvex
