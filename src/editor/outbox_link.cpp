#include "editor/outbox_link.h"

#include "outbox/outbox_window.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace morvex {

OutboxLink::OutboxLink(Lang lang, const Services& services, QAbstractButton* open, Form form, QObject* parent)
    : QObject(parent), m_lang(lang), m_services(services), m_form(std::move(form)) {
    if (open) connect(open, &QAbstractButton::clicked, this, &OutboxLink::open);
}

void OutboxLink::open() {
    if (m_form.focusAway) m_form.focusAway();
    if (QWidget* open = m_window.data()) {
        if (auto* window = qobject_cast<outbox::OutboxWindow*>(open)) window->refresh();
        auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        QWidget* frame = sub ? static_cast<QWidget*>(sub) : open;
        frame->showNormal();
        frame->raise();
        frame->activateWindow();
        return;
    }
    auto* window = new outbox::OutboxWindow(m_lang, m_services);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->onSendAgain = [this](const QString& path) { m_form.sendAgain(path); };
    window->onNewIncident = [this, guard = QPointer<outbox::OutboxWindow>(window)](const QByteArray& record) {
        if (m_form.startFrom(record) && guard) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(guard->parentWidget()))
                sub->close();
            else
                guard->close();
        }
    };
    m_window = window;
    m_form.place(window);
}

} // namespace morvex
