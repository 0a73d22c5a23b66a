// The status line, the window of sent incidents and a new incident begun from one of them.

#include "editor/incident_editor.h"

#include "editor/incident_sending.h"
#include "editor/outbox_link.h"
#include "lang/outbox_texts.h"
#include "outbox/outbox.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>

#include <algorithm>

namespace morvex {

namespace ot = texts::outbox;

void IncidentEditor::connectSending() {
    IncidentSending::Form form;
    form.focusAway = [this] { focusToAnular(); };
    form.save = [this] { return writeRecordAtSave(); };
    form.record = [this] {
        recordFromControls();
        return m_record;
    };
    form.report = [this] { return reportFromControls(); };
    form.status = [this](const QString& text) { showStatus(text); };
    m_sending = new IncidentSending(m_lang, m_services, std::move(form), this);
}

void IncidentEditor::connectOutbox() {
    OutboxLink::Form form;
    form.focusAway = [this] { focusToAnular(); };
    form.place = [this](QWidget* window) { showChildWindow(window); };
    form.sendAgain = [this](const QString& path) { m_sending->sendAgain(path); };
    form.startFrom = [this](const QByteArray& record) { return startIncidentFrom(record); };
    m_outboxLink = new OutboxLink(
        m_lang, m_services, control<QAbstractButton>(QStringLiteral("Com_enviadas")), std::move(form), this);
}

void IncidentEditor::showStatus(const QString& text) {
    m_statusText = text;
    Q_EMIT statusChanged(text);
}

QMdiSubWindow* IncidentEditor::addDocument(QMdiArea* area, QWidget* child) {
    // Without an icon of its own the frame would show the toolkit's logo.
    QMdiSubWindow* sub =
        area->addSubWindow(child, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(blank));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    return sub;
}

void IncidentEditor::showChildWindow(QWidget* child) {
    auto* area = qobject_cast<QMdiArea*>(m_modesState.hostArea.data());
    if (!area) {
        // A window of its own, still owned by the editor, so it goes when the editor goes.
        child->setParent(this, Qt::Window);
        child->show();
        return;
    }
    QMdiSubWindow* sub = addDocument(area, child);
    // In the middle of the host, wholly inside it.
    const QSize room = area->viewport()->size();
    sub->resize(sub->size().boundedTo(room));
    sub->move(std::max(0, (room.width() - sub->width()) / 2),
              std::max(0, (room.height() - sub->height()) / 2));
    area->setActiveSubWindow(sub);
}

void IncidentEditor::Com_enviadas_Click() {
    m_outboxLink->open();
}

QWidget* IncidentEditor::outboxWindow() const {
    return m_outboxLink->window();
}

bool IncidentEditor::startIncidentFrom(const QByteArray& chosenRecord) {
    const IncidentRecord chosen = IncidentRecord::fromBytes(chosenRecord);
    const QString company = identityOf(chosen, {}).company;
    if (mode() == EditorMode::Editing) {
        m_services.dialogs->message(ot::saveFirst.in(m_lang), MsgIcon::Exclamation, MsgButtons::Ok,
                                    ot::windowTitle.in(m_lang));
        return false;
    }
    // The form's incident is lost unless it went out: its very record is in the outbox.
    recordFromControls();
    const bool sent = m_sending->wentOut(m_record);
    QString text = ot::replaceForm.in(m_lang).arg(company);
    if (!sent) text += QStringLiteral("\n\n") + ot::replaceUnsent.in(m_lang);
    if (m_services.dialogs->message(text, sent ? MsgIcon::Information : MsgIcon::Exclamation,
                                    MsgButtons::YesNo, ot::windowTitle.in(m_lang)) != MsgAnswer::Yes)
        return false;
    // As the clearing button leaves it, with the company's section filled in: "Empezar" starts it.
    Com_borra_tex_Click();
    m_record = outbox::newIncidentFrom(chosen);
    controlsFromRecord();
    if (auto* date = control<QLabel>(QStringLiteral("Label_fecha"))) date->setText(QString());
    activate();
    writeRecordAtSave();
    showStatus(ot::newStarted.in(m_lang).arg(company));
    return true;
}

} // namespace morvex
