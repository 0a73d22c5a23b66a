// The form's controls and the record transfer.

#include "editor/incident_editor.h"

#include "editor/record_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace morvex {

QString IncidentEditor::variantBackgroundName() const {
    return m_lang == Lang::Spanish ? QStringLiteral("Picture_castellano") : QStringLiteral("Picture_catalan");
}

void IncidentEditor::buildForm() {
    auto* background = new QWidget(this);
    background->setObjectName(variantBackgroundName());
    for (const FieldSpec& f : kFields) {
        QWidget* w = nullptr;
        switch (f.kind) {
        case FieldKind::Text:
            w = (qstrcmp(f.control, "textComentario") == 0 || qstrcmp(f.control, "textPoblacion") == 0)
                    ? static_cast<QWidget*>(new QPlainTextEdit(background))
                    : new QLineEdit(background);
            break;
        case FieldKind::Combo: {
            auto* combo = new QComboBox(background);
            combo->setEditable(true);
            w = combo;
            break;
        }
        case FieldKind::Date:
            w = new QLabel(background);
            break;
        case FieldKind::Check: {
            auto* check = new QCheckBox(background);
            check->setTristate(true);
            check->setCheckState(Qt::PartiallyChecked);
            w = check;
            break;
        }
        case FieldKind::Reserved:
            continue;
        }
        w->setObjectName(QString::fromLatin1(f.control));
    }
    for (const char* name : {"Option_castellano", "Option_catalan"}) {
        auto* option = new QRadioButton(background);
        option->setObjectName(QString::fromLatin1(name));
    }
    for (const char* name : {"lblRegistro", "lblBD", "lblHora", "Label_Pasword", "Label_idioma"}) {
        auto* label = new QLabel(background);
        label->setObjectName(QString::fromLatin1(name));
    }
    for (const char* name : {"Com_nuevo", "ComModificar", "Com_elige_imp"}) {
        auto* button = new QPushButton(background);
        button->setObjectName(QString::fromLatin1(name));
        button->hide();
    }
    control<QPushButton>(QStringLiteral("ComModificar"))->setText(QStringLiteral("Modificar"));
}

void IncidentEditor::paintBackground() {
    if (QWidget* background = control(variantBackgroundName())) background->setGeometry(rect());
}

void IncidentEditor::recordFromControls() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const FieldSpec& f = kFields[i];
        if (f.kind == FieldKind::Reserved) continue;
        if (QWidget* w = control(QString::fromLatin1(f.control))) m_record.setField(int(i), controlValue(w));
    }
}

void IncidentEditor::controlsFromRecord() {
    // Text boxes and the date first, then the combo boxes, then the check boxes.
    for (FieldKind kind : {FieldKind::Text, FieldKind::Date, FieldKind::Combo, FieldKind::Check})
        for (std::size_t i = 0; i < kFields.size(); ++i)
            if (kFields[i].kind == kind)
                if (QWidget* w = control(QString::fromLatin1(kFields[i].control)))
                    setControlValue(w, m_record.value(int(i)));
}

} // namespace morvex
