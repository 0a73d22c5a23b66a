#pragma once

// The small aids around the form's input boxes: a double click puts "Fax:" into the phone box,
// opens the mail program with the mail box's address, the browser with the web box's address
// (web addresses only) and, on the coordinates box, a note and then the coordinates page (the
// address in the page label's tool tip). The mail and web boxes turn red under the mouse. A
// disabled box has no aid: the user cannot reach it.

#include "lang/lang.h"
#include "platform/services.h"

#include <QObject>

class QLabel;
class QLineEdit;

namespace morvex {

class FieldAids final : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit* phone = nullptr;        // txtelefonos
        QLineEdit* mail = nullptr;         // TextCorreo
        QLineEdit* web = nullptr;          // TextWeb
        QLineEdit* coordinates = nullptr;  // txtFields(51)
        QLabel* coordinatesPage = nullptr; // Label63: the page in its tool tip
    };
    FieldAids(Lang lang, const Services& services, const Controls& controls, QObject* parent);

    // The double clicks.
    void fax();
    void mail();
    void web();
    void coordinates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Lang m_lang;
    Services m_services;
    Controls m_controls;
};

} // namespace morvex
