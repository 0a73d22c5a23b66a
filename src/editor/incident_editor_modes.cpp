// The editor's side of the modes: the forwards to its mode controller and markers, the save
// sequence that runs the pieces in order, the help panel, the hints and the captures button.

#include "editor/incident_editor.h"

#include "editor/editor_controls.h"
#include "editor/editor_help_panel.h"
#include "editor/editor_markers.h"
#include "editor/editor_modes.h"
#include "editor/editor_rows.h"
#include "editor/incident_sending.h"
#include "lang/modes_texts.h"
#include "lang/outbox_texts.h"
#include "pictures/picture_window.h"
#include "platform/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace morvex {

namespace {

namespace mt = texts::modes;

const QColor kBlue(0, 0, 255);

} // namespace

const QStringList& IncidentEditor::modeCheckBoxes() {
    return EditorModes::checkBoxes();
}

void IncidentEditor::Fijar_Modo(int modo) {
    m_modes->setEditing(modo == 1);
}

void IncidentEditor::leaveEditing() {
    m_modes->leaveEditing();
}

void IncidentEditor::Activar_Checks() {
    m_modes->setChecksEnabled(true);
}

void IncidentEditor::Desactivar_Checks() {
    m_modes->setChecksEnabled(false);
}

void IncidentEditor::Com_NoCerrar() {
    m_modes->openForEditing();
}

void IncidentEditor::ComAbrir_colores() {
    m_modes->editLookOn();
}

void IncidentEditor::ComCerrar_colores() {
    m_modes->editLookOff();
}

// ---- markers ---------------------------------------------------------------------------------

void IncidentEditor::Indicador_Rojo() {
    m_markers->resetLeadColour();
}

void IncidentEditor::Tim_destello_cuadrado_Timer() {
    m_markers->blink();
}

void IncidentEditor::moveMarker(const QString& name, int left, int top) {
    m_markers->move(name, left, top);
}

QTimer* IncidentEditor::timer(const QString& name) const {
    if (QTimer* formTimer = m_form->timer(name)) return formTimer;
    return findChild<QTimer*>(name);
}

void IncidentEditor::focusToAnular() {
    if (QWidget* anular = control(QStringLiteral("ComAnular"))) anular->setFocus(Qt::OtherFocusReason);
}

// ---- the main button and the save ------------------------------------------------------------

void IncidentEditor::Com_nuevo_Click() {
    focusToAnular();
    m_modes->editLookOn();
    m_modes->start();
    // A new incident from this moment: pictures packed before it are not taken for its own.
    m_sending->incidentStarted();
    requestMeasurementDate();
}

void IncidentEditor::requestMeasurementDate() {
    auto* label = control<QLabel>(QStringLiteral("Label_fecha"));
    if (!label || !m_services.dateRequest) return;
    // The picker opens at a point on the screen: the label's bottom-right corner there, in
    // twips (the editor's place inside the host is not enough; the host has its own place).
    const QPoint corner = label->mapToGlobal(QPoint(label->width(), label->height()));
    const int left = pixelsToTwips(corner.x());
    const int top = pixelsToTwips(corner.y());
    const QString date = m_services.dateRequest(qint16(top), qint16(left));
    if (!date.isEmpty()) label->setText(date);
}

void IncidentEditor::ComModificar_Click() {
    focusToAnular();
    m_modes->editLookOn();
    if (m_modes->mainAction() == MainAction::OpenForEditing) {
        m_modes->openForEditing();
        return;
    }
    if (!Validar_Formulario()) return;
    const ChannelRowPass::SaveHold saving(*m_rowPass);
    Com_guardar();
    m_markers->stopBlinking();
    m_modes->editLookOff();
}

void IncidentEditor::Com_guardar() {
    const ChannelRowPass::SaveHold saving(*m_rowPass);
    // Said before the row pass starts, so its warnings never stand inside this box.
    warnOfLostCharacters();
    m_rowPass->schedule();
    m_modes->leaveEditing();
    auto* channelFlag = control<QCheckBox>(QStringLiteral("Check1"));
    if (channelFlag && channelFlag->checkState() == Qt::PartiallyChecked) {
        m_services.dialogs->message(mt::noChannelText.in(m_lang), MsgIcon::Critical, MsgButtons::Ok,
                                    mt::noChannelTitle.in(m_lang));
        m_modes->openForEditing();
    }
    Com_copy();
    // With the form in Start.ini, the record goes into the data file: the file to send holds
    // the incident from this moment on, not only once the program closes.
    if (writeRecordAtSave())
        showStatus(texts::outbox::statusSaved.in(m_lang).arg(
            m_services.clock->now().time().toString(QStringLiteral("HH:mm"))));
}

// ---- captures, help panel, hints --------------------------------------------------------------

void IncidentEditor::Command4_Click() {
    focusToAnular();
    if (QWidget* open = m_modesState.pictureWindow.data()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        QWidget* window = sub ? static_cast<QWidget*>(sub) : open;
        window->showNormal();
        window->raise();
        window->activateWindow();
        return;
    }
    auto* pictures = new pictures::PictureWindow(m_lang, m_services);
    // The archive it packs is recorded as packed for the incident the form holds then.
    pictures->setIncidentProvider([this] { return m_sending->currentIdentity(); });
    pictures->setAttribute(Qt::WA_DeleteOnClose);
    m_modesState.pictureWindow = pictures;
    // Inside the host when there is one, as another document beside the editor.
    auto* area = qobject_cast<QMdiArea*>(m_modesState.hostArea.data());
    if (area) {
        area->setActiveSubWindow(addDocument(area, pictures));
    } else {
        pictures->show();
    }
}

void IncidentEditor::TimAyuda_Timer() {
    m_helpPanel->hide();
}

void IncidentEditor::connectModes() {
    auto clicked = [this](const char* name, void (IncidentEditor::*handler)()) {
        if (auto* b = control<QAbstractButton>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    clicked("Com_nuevo", &IncidentEditor::Com_nuevo_Click);
    clicked("ComModificar", &IncidentEditor::ComModificar_Click);
    clicked("ComAnular", &IncidentEditor::leaveEditing);
    // The focus holder lies out of sight and is pressed by the program only: a key on it (the
    // space bar after "Modificar") is no click, or the form would lock half-way, edit look on.
    if (QWidget* anular = control(QStringLiteral("ComAnular")))
        new EventHook(anular, [](QEvent* e) {
            if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
            return static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space;
        });
    clicked("Com_guardar", &IncidentEditor::Com_guardar);
    clicked("Com_NoCerrar", &IncidentEditor::Com_NoCerrar);
    clicked("ComAbrir_colores", &IncidentEditor::ComAbrir_colores);
    clicked("ComCerrar_colores", &IncidentEditor::ComCerrar_colores);
    clicked("Com_copy", &IncidentEditor::Com_copy);
    clicked("Command4", &IncidentEditor::Command4_Click);
    clicked("Com_paste", &IncidentEditor::Com_paste);
    if (auto* b = control<QAbstractButton>(QStringLiteral("Com_copy_directo")))
        connect(b, &QAbstractButton::clicked, this, [this] { Com_copy_directo(); });

    // The main button's hint follows its caption.
    if (auto* main = control<QPushButton>(QStringLiteral("ComModificar"))) {
        main->setMouseTracking(true);
        new EventHook(main, [this, main](QEvent* e) {
            if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter)
                main->setToolTip(m_modes->mainButtonHint());
            return false;
        });
    }

    // Moving over the background (or a label on it) sets the link-like boxes blue again.
    QWidget* background = control(m_lang == Lang::Spanish ? QStringLiteral("Picture_castellano")
                                                          : QStringLiteral("Picture_catalan"));
    if (background) {
        background->setMouseTracking(true);
        new EventHook(background, [this, background](QEvent* e) {
            if (e->type() != QEvent::MouseMove) return false;
            QWidget* under = background->childAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (under && !qobject_cast<QLabel*>(under)) return false;
            QStringList boxes = {QStringLiteral("TextCorreo"), QStringLiteral("TextWeb")};
            if (m_lang == Lang::Spanish) boxes << QStringLiteral("txtFields(51)");
            for (const QString& name : boxes)
                setTextColour(control(name), QPalette::Text, kBlue);
            return false;
        });
    }
}

// ---- host and program end ---------------------------------------------------------------------

void IncidentEditor::attachToHost() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || m_modesState.hostArea == area) return;
    m_modesState.hostArea = area;
    m_modesState.lastActiveDocument = area->activeSubWindow();
    // Becoming the active document again (after the picture window closes, for instance) runs
    // the activation rule: which main button shows.
    // Only a change from another document counts: the host losing and regaining the focus
    // (a modal box, the date picker) re-activates the same document.
    connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        if (!active) return;
        if (active == sub && m_modesState.lastActiveDocument && m_modesState.lastActiveDocument != sub)
            activate();
        m_modesState.lastActiveDocument = active;
    });
}

void IncidentEditor::endProgramAtOnce() {
    m_modesState.endedAtOnce = true;
    m_services.programEnd->endNow();
}

} // namespace morvex
