#include "editor/editor_markers.h"

#include "editor/core/channel_row_table.h"
#include "editor/editor_controls.h"
#include "editor/incident_editor_form.h"
#include "platform/twips.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>

namespace morvex {

namespace {

const QString kBlink = QStringLiteral("Tim_destello_cuadrado");
const QString kPark = QStringLiteral("Tim_des_canales_desconecta");
const QString kLead = QStringLiteral("ImaRojo");

} // namespace

EditorMarkers::EditorMarkers(EditorForm& form) : QObject(&form.host()), m_form(form) {
    if (QTimer* blinking = m_form.timer(kBlink))
        connect(blinking, &QTimer::timeout, this, &EditorMarkers::blink);
    if (QTimer* parking = m_form.timer(kPark)) connect(parking, &QTimer::timeout, this, &EditorMarkers::park);
}

void EditorMarkers::resetLeadColour() {
    // The walk over the controls lets pending events (a timer's tick) run, as the old form's
    // loop did; nothing here depends on what they change.
    for (int i = 0, n = int(m_form.host().findChildren<QWidget*>().size()); i < n; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto* phones = m_form.control<QLineEdit>(QStringLiteral("txtelefonos"));
    if (!phones || phones->text().isEmpty()) return;
    setLeadColour(kRed);
}

void EditorMarkers::setLeadColour(const QColor& colour) {
    if (auto* lead = m_form.control<MarkerButton>(kLead)) lead->setColour(colour);
}

void EditorMarkers::move(const QString& name, int left, int top) {
    QWidget* marker = m_form.control(name);
    if (!marker) return;
    const QPoint at(twipsToPixels(left), twipsToPixels(top));
    QWidget* panel = marker->parentWidget();
    marker->move(panel ? panel->mapFrom(&m_form.host(), at) : at);
}

void EditorMarkers::place(const QString& name, int left, int top) {
    resetLeadColour();
    move(name, left, top);
    startBlinking();
}

void EditorMarkers::startBlinking() {
    if (QTimer* blinking = m_form.timer(kBlink)) blinking->start();
}

void EditorMarkers::stopBlinking() {
    if (QWidget* lead = m_form.control(kLead)) lead->hide();
    if (QTimer* blinking = m_form.timer(kBlink)) blinking->stop();
}

void EditorMarkers::blink() {
    QWidget* lead = m_form.control(kLead);
    if (!lead) return;
    const bool show = lead->isHidden();
    for (const char* name : kNames)
        if (QWidget* marker = m_form.control(QString::fromLatin1(name))) marker->setVisible(show);
}

void EditorMarkers::parkLater() {
    if (QTimer* parking = m_form.timer(kPark)) parking->start();
}

void EditorMarkers::park() {
    for (const MarkerPlace& parked : kParkedMarkers)
        move(QString::fromLatin1(parked.marker), parked.left, parked.top);
    if (QTimer* parking = m_form.timer(kPark)) parking->stop();
}

} // namespace morvex
