#pragma once

// The form's way to the window of sent incidents (Com_enviadas): one window, read again and
// brought to the front on a second click. Its "Enviar de nuevo" goes to sending, its new
// incident to the form, and the window closes once the form holds the new incident.

#include "lang/lang.h"
#include "platform/services.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

namespace morvex {

class OutboxLink final : public QObject {
    Q_OBJECT
public:
    // What the window's actions ask of the form.
    struct Form {
        std::function<void()> focusAway;
        std::function<void(QWidget*)> place; // shows the new window beside the form
        std::function<void(const QString& bundlePath)> sendAgain;
        // A new incident from the chosen one's record; true when the form holds it now.
        std::function<bool(const QByteArray& record)> startFrom;
    };
    OutboxLink(Lang lang, const Services& services, QAbstractButton* open, Form form, QObject* parent);

    // The click: the window opened, or the open one read again and brought to the front.
    void open();
    QWidget* window() const { return m_window.data(); }

private:
    Lang m_lang;
    Services m_services;
    Form m_form;
    QPointer<QWidget> m_window; // an outbox::OutboxWindow
};

} // namespace morvex
