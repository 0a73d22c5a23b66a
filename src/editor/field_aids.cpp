#include "editor/field_aids.h"

#include "editor/core/field_aid_rules.h"
#include "editor/editor_controls.h"
#include "lang/editor_rows_texts.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace morvex {

namespace ta = texts::aids;

FieldAids::FieldAids(Lang lang, const Services& services, const Controls& controls, QObject* parent)
    : QObject(parent), m_lang(lang), m_services(services), m_controls(controls) {
    for (QLineEdit* box : {m_controls.phone, m_controls.mail, m_controls.web, m_controls.coordinates})
        if (box) box->installEventFilter(this);
    for (QLineEdit* box : {m_controls.mail, m_controls.web})
        if (box) box->setMouseTracking(true);
}

bool FieldAids::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || !box->isEnabled()) return false;
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (box == m_controls.phone)
            fax();
        else if (box == m_controls.mail)
            mail();
        else if (box == m_controls.web)
            web();
        else if (box == m_controls.coordinates)
            coordinates();
        return true;
    }
    if (event->type() == QEvent::MouseMove && (box == m_controls.mail || box == m_controls.web))
        setTextColour(box, QPalette::Text, QColor(255, 0, 0));
    return false;
}

void FieldAids::fax() {
    m_controls.phone->setText(ta::fax.in(m_lang));
}

void FieldAids::mail() {
    const QString address = mailtoAddress(m_controls.mail->text());
    if (!address.isEmpty()) m_services.shell->openMail(address);
}

void FieldAids::web() {
    bool refused = false;
    const QString address = webAddressToOpen(m_controls.web->text(), &refused);
    if (refused)
        m_services.dialogs->message(ta::onlyWebAddresses.in(m_lang), MsgIcon::Information);
    else if (!address.isEmpty())
        m_services.shell->openUrl(address);
}

void FieldAids::coordinates() {
    m_services.dialogs->message(ta::coordinatesParagraph1.in(m_lang) + QStringLiteral("\r\n\r\n") +
                                    ta::coordinatesParagraph2.in(m_lang),
                                MsgIcon::Information);
    m_services.shell->openUrl(m_controls.coordinatesPage->toolTip());
}

} // namespace morvex
