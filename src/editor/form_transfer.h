#pragma once

// The form's copies in INI files, through the controls and the transfer table: Start.ini (the
// silent copy of every save and of the editor's end), Edicion.ini (the copy button, which says
// when it failed) and the paste button, which reads Edicion.ini back. Before a copy that the
// user relies on, the fields whose characters the files (Windows-1252) cannot hold are named,
// once a run.

#include "lang/lang.h"
#include "platform/services.h"

#include <QString>

#include <functional>

class QWidget;

namespace morvex {

class FormTransfer {
public:
    // The form's control of that name, or nullptr; a control the form lacks is left out.
    using ControlLookup = std::function<QWidget*(const QString& name)>;
    FormTransfer(Lang lang, const Services& services, ControlLookup controls);

    // The two files, in the services' program folder.
    QString startIniPath() const;
    QString edicionIniPath() const;

    // Every control's value under its section, in transfer order: one read and one write of the
    // file. False with the reason when the file could not be written with every value.
    bool copyInto(const QString& file, QString* error = nullptr) const;
    // Start.ini; a failure is not said (the next copy tries again).
    void copyStart() const;
    // Edicion.ini, after the lost-character warning; a failure is said in a box. True when the
    // copy was written.
    bool copyEdition();
    // Edicion.ini back into the controls. A file without any of the form's sections changes
    // nothing and says so; a check value other than 0, 1 or 2 leaves its box as it is.
    void paste();
    // The fields that would lose characters, each with the characters it loses; once a run.
    void warnOfLostCharacters();

private:
    Lang m_lang;
    Services m_services;
    ControlLookup m_controls;
    bool m_lossWarned = false;
};

} // namespace morvex
