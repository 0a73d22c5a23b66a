#pragma once

// The editor's modes: Not started, Viewing and Editing, what each one locks and shows, and the
// main button that leads through them. The mode is the controller's own state; nothing of it is
// read back from a caption or from what is shown.

#include <QString>

namespace morvex {

class EditorForm;

enum class EditorMode {
    NotStarted, // no measurement date: the inputs locked, "Empezar" shown
    Viewing,    // a date: the inputs locked, "Modificar" shown
    Editing,    // the inputs and the twelve check boxes open, "Guardar" shown
};

class EditorModes {
public:
    // What the main button (ComModificar) does when clicked: open the form for editing (its
    // caption "Modificar") or check and save it ("Guardar").
    enum class MainAction { OpenForEditing, Save };

    explicit EditorModes(EditorForm& form);
    EditorModes(const EditorModes&) = delete;
    EditorModes& operator=(const EditorModes&) = delete;

    // Editing, or else Viewing when the form holds a measurement date and Not started without
    // one (the date is the record's, in the form's date field Label_fecha).
    EditorMode mode() const;
    bool editing() const { return m_editing; }
    MainAction mainAction() const { return m_mainAction; }

    // The mode flag: every combo box and text box of the host (hidden ones included) enabled
    // while editing, disabled otherwise. The main button is left as it is.
    void setEditing(bool editing);
    // The main button's action, its caption with it.
    void setMainAction(MainAction action);
    // The twelve check boxes (checkBoxes()) enabled or disabled, in their order.
    void setChecksEnabled(bool enabled);
    static const QStringList& checkBoxes();

    // The edit look: tool panel enabled, Capturas/Imprimir disabled, mandatory labels brown,
    // optional ones green; or all of it back. Off only while the main button opens (a save
    // that went back to editing keeps the look).
    void editLookOn();
    void editLookOff();

    // Editing from Viewing, or back to it after a refused save: the flag on, "Guardar", the
    // check boxes enabled. The look is its callers'.
    void openForEditing();
    // Editing from Not started: as openForEditing, and the main button in place of "Empezar".
    void start();
    // Editing left (a save, ComAnular): the flag off, the check boxes disabled, "Modificar".
    void leaveEditing();
    // The form emptied: Not started, "Empezar" shown, the look off, the check boxes disabled.
    void cleared();
    // The activation rule: "Modificar" shown when the form holds a date, "Empezar" otherwise.
    // The mode, the caption and the look stay as they are.
    void showMainButton();

    // The main button's hint for its action.
    QString mainButtonHint() const;

private:
    bool dated() const;

    EditorForm& m_form;
    bool m_editing = false;
    MainAction m_mainAction = MainAction::OpenForEditing;
};

} // namespace morvex
