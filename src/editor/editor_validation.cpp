// Validar_Formulario: the mandatory-field tests of a save, run from the table.

#include "editor/core/validation_table.h"
#include "editor/editor_controls.h"
#include "editor/incident_editor.h"
#include "lang/modes_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace morvex {

namespace {

// Spaces are not trimmed, so a box holding a single blank counts as filled. A widget whose class
// does not suit the test's kind also counts as filled.
bool isMissing(const validation::Test& test, const QWidget* w) {
    switch (test.missing) {
    case validation::Missing::EmptyText:
        if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().isEmpty();
        if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText().isEmpty();
        if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText().isEmpty();
        return false;
    case validation::Missing::EmptyCaption:
        if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().isEmpty();
        return false;
    // Grey means not answered yet: ticked and unticked both pass.
    case validation::Missing::GreyCheck:
        if (auto* c = qobject_cast<const QCheckBox*>(w)) return c->checkState() == Qt::PartiallyChecked;
        return false;
    }
    return false;
}

} // namespace

// Table order decides which gap is reported first; with three empty fields, three saves show one
// message each.
bool IncidentEditor::Validar_Formulario() {
    for (const validation::Test& test : validation::tests()) {
        QWidget* w = control(QString::fromLatin1(test.control));
        if (!w || !isMissing(test, w)) continue;

        // The marker keeps its colour between calls, so an earlier green has to be undone here.
        if (!test.greenMarker) Indicador_Rojo();
        m_services.dialogs->message(test.message.in(m_lang), MsgIcon::Critical, MsgButtons::Ok,
                                    texts::modes::incompleteTitle.in(m_lang));
        if (test.greenMarker)
            if (auto* marker = control<MarkerButton>(QStringLiteral("ImaRojo")))
                marker->setColour(QColor(0, 255, 0));
        // The position comes from the table, not from the control's geometry: a control moved on
        // the form needs its test's numbers changed too.
        moveMarker(QStringLiteral("ImaRojo"), test.markerLeft, test.markerTop);
        if (QTimer* blink = timer(QStringLiteral("Tim_destello_cuadrado"))) blink->start();
        switch (test.after) {
        case validation::After::FocusControl:
            w->setFocus(Qt::OtherFocusReason);
            break;
        case validation::After::AskDate:
            requestMeasurementDate();
            break;
        case validation::After::KeepFocus:
            break;
        }
        // Also after AskDate: a date just given does not resume the tests, they start over at the
        // next call.
        return false;
    }
    return true;
}

} // namespace morvex
