// The small aids around the input boxes: "Fax:" in the phone label, the mail and web boxes,
// the coordinates page and the hover colour of the two link-like boxes.

#include "editor/incident_editor.h"

#include "editor/editor_controls.h"

#include "editor/core/field_aid_rules.h"
#include "editor/core/key_filter_table.h"
#include "lang/editor_rows_texts.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace morvex {

namespace {

namespace ta = texts::aids;

// Sends the double-clicks and mouse movements of the aid boxes to the editor. A disabled box
// gets neither, as the user cannot reach it.
class FieldAidFilter : public QObject {
public:
    // The editor is the parent, so it deletes the filter together with itself and m_editor needs
    // no separate ownership.
    explicit FieldAidFilter(IncidentEditor* editor) : QObject(editor), m_editor(editor) {}

protected:
    // Runs before the box handles the event itself. Returning true ends the handling there,
    // returning false lets the box go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || !box->isEnabled()) return false;
        const QString name = box->objectName();
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (name == QLatin1String("txtelefonos"))
                m_editor->txtelefonos_DblClick();
            else if (name == QLatin1String("TextCorreo"))
                m_editor->TextCorreo_DblClick();
            else if (name == QLatin1String("TextWeb"))
                m_editor->TextWeb_DblClick();
            else
                m_editor->txtFields_DblClick(txtFieldsIndex(name));
            // The double-click is used up here, so the line edit does not also select the word
            // under the pointer.
            return true;
        }
        if (event->type() == QEvent::MouseMove &&
            (name == QLatin1String("TextCorreo") || name == QLatin1String("TextWeb"))) {
            setTextColour(box, QPalette::Text, QColor(255, 0, 0));
        }
        // Mouse movements pass on to the box even after the colour change, so selecting text by
        // dragging still works.
        return false;
    }

private:
    IncidentEditor* m_editor;
};

} // namespace

// The boxes must exist by now, since a name that is not found is skipped and gets no aid. One
// filter object serves all four and tells them apart by object name.
void IncidentEditor::wireFieldAids() {
    auto* filter = new FieldAidFilter(this);
    for (const char* name : {"txtelefonos", "TextCorreo", "TextWeb", "txtFields(51)"})
        if (QWidget* box = control(QString::fromLatin1(name))) box->installEventFilter(filter);
    // The hover colour depends on move events that arrive with no button pressed, which a widget
    // gets only with tracking on.
    for (const char* name : {"TextCorreo", "TextWeb"})
        if (QWidget* box = control(QString::fromLatin1(name))) box->setMouseTracking(true);
}

// Replaces the whole text of the box. As the program sets it, it passes no key filter.
void IncidentEditor::txtelefonos_DblClick() {
    control<QLineEdit>(QStringLiteral("txtelefonos"))->setText(ta::fax.in(m_lang));
}

void IncidentEditor::TextCorreo_DblClick() {
    const QString address = mailtoAddress(control<QLineEdit>(QStringLiteral("TextCorreo"))->text());
    if (!address.isEmpty()) m_services.shell->openMail(address);
}

void IncidentEditor::TextWeb_DblClick() {
    bool refused = false;
    const QString address = webAddressToOpen(control<QLineEdit>(QStringLiteral("TextWeb"))->text(), &refused);
    if (refused)
        m_services.dialogs->message(ta::onlyWebAddresses.in(m_lang), MsgIcon::Information);
    else if (!address.isEmpty())
        m_services.shell->openUrl(address);
}

// The -1 of a name that is no txtFields box ends here as well.
void IncidentEditor::txtFields_DblClick(int index) {
    if (index != 51) return;
    m_services.dialogs->message(ta::coordinatesParagraph1.in(m_lang) + QStringLiteral("\r\n\r\n") +
                                    ta::coordinatesParagraph2.in(m_lang),
                                MsgIcon::Information);
    // The address is kept in the tooltip of Label63, so changing that tooltip changes the page
    // that opens.
    m_services.shell->openUrl(control<QLabel>(QStringLiteral("Label63"))->toolTip());
}

} // namespace morvex
