// EditorModes: the mode flag, the main button, the check boxes and the edit look.

#include "editor/editor_modes.h"
#include "editor/editor_controls.h"
#include "editor/incident_editor_form.h"
#include "lang/modes_texts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace morvex {

namespace {

namespace mt = texts::modes;

// Labels of the mandatory fields (brown while editing) and of the optional ones (green).
const char* const kMandatoryLabels[] = {"Label13",
                                        "Label4",
                                        "Label12",
                                        "Label10",
                                        "Label82",
                                        "Label20",
                                        "Label8",
                                        "Label7",
                                        "Label66",
                                        "Label3",
                                        "Label2",
                                        "Label9",
                                        "Label_FechaMedicion",
                                        "Label63",
                                        "Label39",
                                        "Label29",
                                        "Label1",
                                        "Label36",
                                        "Label58",
                                        "Label26",
                                        "Label41",
                                        "Label62",
                                        "Label61",
                                        "Label19",
                                        "Label27",
                                        "Label25"};
const char* const kOptionalLabels[] = {"Label11",       "Label15", "Label35", "Label5",  "Label6",
                                       "Label14",       "Label40", "Label43", "Label42", "Label16",
                                       "Label_TDT_SAT", "Label23", "Label37", "Label18", "Label22"};

const QColor kBrown(128, 64, 0);
const QColor kRowBrown(129, 64, 0);
const QColor kGreen(0, 128, 0);
const QColor kBlack(0, 0, 0);

// One side of the edit look: tool panel, Capturas/Imprimir, the label and check colours.
void setEditLook(const EditorForm& form, bool on) {
    const QColor windowText = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    const QColor mandatory = on ? kBrown : kBlack;
    const QColor rowChecks = on ? kRowBrown : windowText;
    const QColor optional = on ? kGreen : kBlack;
    auto colour = [&form](const QString& name, QPalette::ColorRole role, const QColor& c) {
        setTextColour(form.control(name), role, c);
    };
    if (QWidget* tools = form.control(QStringLiteral("Frame_multiple"))) tools->setEnabled(on);
    for (const char* name : {"Command4", "Com_imp"})
        if (QWidget* b = form.control(QString::fromLatin1(name))) b->setEnabled(!on);
    for (const char* name : kMandatoryLabels)
        colour(QString::fromLatin1(name), QPalette::WindowText, mandatory);
    for (const char* name : {"Check_ExisteCobertura", "Check_MismaAntena"})
        colour(QString::fromLatin1(name), QPalette::WindowText, mandatory);
    for (int i = 0; i < 10; ++i)
        colour(QStringLiteral("Check(%1)").arg(i), QPalette::WindowText, rowChecks);
    for (const char* name : kOptionalLabels)
        colour(QString::fromLatin1(name), QPalette::WindowText, optional);
    colour(QStringLiteral("txtelefonos"), QPalette::Text, optional);
}

} // namespace

EditorModes::EditorModes(EditorForm& form) : m_form(form) {}

const QStringList& EditorModes::checkBoxes() {
    static const QStringList names = {QStringLiteral("Check_ExisteCobertura"),
                                      QStringLiteral("Check_MismaAntena"),
                                      QStringLiteral("Check(0)"),
                                      QStringLiteral("Check(1)"),
                                      QStringLiteral("Check(2)"),
                                      QStringLiteral("Check(3)"),
                                      QStringLiteral("Check(4)"),
                                      QStringLiteral("Check(5)"),
                                      QStringLiteral("Check(6)"),
                                      QStringLiteral("Check(7)"),
                                      QStringLiteral("Check(8)"),
                                      QStringLiteral("Check(9)")};
    return names;
}

bool EditorModes::dated() const {
    auto* date = m_form.control<QLabel>(QStringLiteral("Label_fecha"));
    return date && !date->text().isEmpty();
}

EditorMode EditorModes::mode() const {
    if (m_editing) return EditorMode::Editing;
    return dated() ? EditorMode::Viewing : EditorMode::NotStarted;
}

void EditorModes::setEditing(bool editing) {
    m_editing = editing;
    QWidget& host = m_form.host();
    for (QComboBox* combo : host.findChildren<QComboBox*>())
        combo->setEnabled(editing);
    for (QLineEdit* edit : host.findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(edit->parentWidget())) edit->setEnabled(editing);
    for (QPlainTextEdit* edit : host.findChildren<QPlainTextEdit*>())
        edit->setEnabled(editing);
}

void EditorModes::setMainAction(MainAction action) {
    m_mainAction = action;
    if (auto* main = m_form.control<QPushButton>(QStringLiteral("ComModificar")))
        main->setText(action == MainAction::Save ? QStringLiteral("Guardar") : QStringLiteral("Modificar"));
}

void EditorModes::setChecksEnabled(bool enabled) {
    for (const QString& name : checkBoxes())
        if (QWidget* box = m_form.control(name)) box->setEnabled(enabled);
}

void EditorModes::editLookOn() {
    setEditLook(m_form, true);
}

void EditorModes::editLookOff() {
    if (m_mainAction != MainAction::OpenForEditing) return;
    setEditLook(m_form, false);
}

void EditorModes::openForEditing() {
    setEditing(true);
    setMainAction(MainAction::Save);
    setChecksEnabled(true);
}

void EditorModes::start() {
    setEditing(true);
    if (QWidget* begin = m_form.control(QStringLiteral("Com_nuevo"))) begin->hide();
    if (QWidget* main = m_form.control(QStringLiteral("ComModificar"))) main->show();
    setMainAction(MainAction::Save);
    setChecksEnabled(true);
}

void EditorModes::leaveEditing() {
    setEditing(false);
    setChecksEnabled(false);
    setMainAction(MainAction::OpenForEditing);
}

void EditorModes::cleared() {
    setEditing(false);
    if (QWidget* main = m_form.control(QStringLiteral("ComModificar"))) main->hide();
    if (QWidget* begin = m_form.control(QStringLiteral("Com_nuevo"))) begin->show();
    setMainAction(MainAction::OpenForEditing);
    editLookOff();
    setChecksEnabled(false);
}

void EditorModes::showMainButton() {
    const bool hasDate = dated();
    if (QWidget* begin = m_form.control(QStringLiteral("Com_nuevo"))) begin->setVisible(!hasDate);
    if (QWidget* main = m_form.control(QStringLiteral("ComModificar"))) main->setVisible(hasDate);
}

QString EditorModes::mainButtonHint() const {
    return m_mainAction == MainAction::OpenForEditing ? mt::hintModificar.in(m_form.lang())
                                                      : mt::hintGuardar.in(m_form.lang());
}

} // namespace morvex
