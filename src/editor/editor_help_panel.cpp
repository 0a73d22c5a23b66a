#include "editor/editor_help_panel.h"

#include "editor/editor_controls.h"
#include "editor/incident_editor_form.h"

#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace morvex {

namespace {

const QString kPanel = QStringLiteral("PictureMovemos");

} // namespace

HelpPanel::HelpPanel(EditorForm& form) : QObject(&form.host()), m_form(form) {
    QWidget* panel = m_form.control(kPanel);
    if (!panel) return;
    panel->installEventFilter(this);
    const QString closeName =
        m_form.lang() == Lang::Spanish ? QStringLiteral("Image2") : QStringLiteral("ImaCancel");
    if (auto* close = m_form.control<ClickablePicture>(closeName))
        connect(close, &ClickablePicture::clicked, panel, &QWidget::hide);
    if (QTimer* timer = m_form.timer(QStringLiteral("TimAyuda")))
        connect(timer, &QTimer::timeout, this, &HelpPanel::hide);
}

void HelpPanel::hide() {
    if (QWidget* panel = m_form.control(kPanel)) panel->hide();
}

bool HelpPanel::eventFilter(QObject* watched, QEvent* e) {
    auto* panel = qobject_cast<QWidget*>(watched);
    // Every event passes here; only mouse events are taken apart.
    auto* me = dynamic_cast<QMouseEvent*>(e);
    if (!panel || !me) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() != Qt::LeftButton) return false;
        m_dragging = true;
        m_dragOffset = me->position().toPoint();
        return true;
    case QEvent::MouseMove: {
        if (!m_dragging || !(me->buttons() & Qt::LeftButton)) return false;
        QWidget* area = panel->parentWidget();
        QPoint at = panel->mapToParent(me->position().toPoint()) - m_dragOffset;
        // The panel's title-bar corner stays inside the editor, as a dragged child window.
        at.setX(std::clamp(at.x(), -panel->width() + 20, area->width() - 20));
        at.setY(std::clamp(at.y(), 0, area->height() - 20));
        panel->move(at);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}

} // namespace morvex
