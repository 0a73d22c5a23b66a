// Viewing and editing: which inputs are unlocked, the edit look, the main button and the save,
// the flashing markers, the help panel, the captures button.

#include "editor/incident_editor.h"

#include "editor/editor_controls.h"
#include "editor/incident_sending.h"
#include "lang/modes_texts.h"
#include "lang/outbox_texts.h"
#include "pictures/picture_window.h"
#include "platform/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace morvex {

namespace {

namespace mt = texts::modes;

const QString kModificar = QStringLiteral("Modificar");
const QString kGuardar = QStringLiteral("Guardar");

// Labels of the mandatory fields (brown while editing) and of the optional ones (green).
const char* const kMandatoryLabels[] = {"Label13",
                                        "Label4",
                                        "Label12",
                                        "Label10",
                                        "Label82",
                                        "Label20",
                                        "Label8",
                                        "Label7",
                                        "Label66",
                                        "Label3",
                                        "Label2",
                                        "Label9",
                                        "Label_FechaMedicion",
                                        "Label63",
                                        "Label39",
                                        "Label29",
                                        "Label1",
                                        "Label36",
                                        "Label58",
                                        "Label26",
                                        "Label41",
                                        "Label62",
                                        "Label61",
                                        "Label19",
                                        "Label27",
                                        "Label25"};
const char* const kOptionalLabels[] = {"Label11",       "Label15", "Label35", "Label5",  "Label6",
                                       "Label14",       "Label40", "Label43", "Label42", "Label16",
                                       "Label_TDT_SAT", "Label23", "Label37", "Label18", "Label22"};
const char* const kMarkers[] = {"ImaRojo", "Option_dB", "Option_ber", "Option_analisis"};

const QColor kBrown(128, 64, 0);
const QColor kRowBrown(129, 64, 0);
const QColor kGreen(0, 128, 0);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);

} // namespace

const QStringList& IncidentEditor::modeCheckBoxes() {
    static const QStringList names = {QStringLiteral("Check_ExisteCobertura"),
                                      QStringLiteral("Check_MismaAntena"),
                                      QStringLiteral("Check(0)"),
                                      QStringLiteral("Check(1)"),
                                      QStringLiteral("Check(2)"),
                                      QStringLiteral("Check(3)"),
                                      QStringLiteral("Check(4)"),
                                      QStringLiteral("Check(5)"),
                                      QStringLiteral("Check(6)"),
                                      QStringLiteral("Check(7)"),
                                      QStringLiteral("Check(8)"),
                                      QStringLiteral("Check(9)")};
    return names;
}

void IncidentEditor::Fijar_Modo(int modo) {
    m_modoEdicion = modo;
    const bool on = m_modoEdicion == 1;
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setEnabled(on);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(edit->parentWidget())) edit->setEnabled(on);
    for (QPlainTextEdit* edit : findChildren<QPlainTextEdit*>())
        edit->setEnabled(on);
}

void IncidentEditor::setMainAction(MainAction action) {
    m_mainAction = action;
    if (auto* main = control<QPushButton>(QStringLiteral("ComModificar")))
        main->setText(action == MainAction::Save ? kGuardar : kModificar);
}

void IncidentEditor::leaveEditing() {
    Fijar_Modo(0);
    Desactivar_Checks();
    setMainAction(MainAction::OpenForEditing);
}

void IncidentEditor::Activar_Checks() {
    for (const QString& name : modeCheckBoxes())
        if (auto* box = control<QCheckBox>(name)) box->setEnabled(true);
}

void IncidentEditor::Desactivar_Checks() {
    for (const QString& name : modeCheckBoxes())
        if (auto* box = control<QCheckBox>(name)) box->setEnabled(false);
}

void IncidentEditor::Com_NoCerrar() {
    Fijar_Modo(1);
    setMainAction(MainAction::Save);
    Activar_Checks();
}

// ---- the edit look ---------------------------------------------------------------------------

namespace {

// One side of the edit look: tool panel, Capturas/Imprimir, the label and check colours.
void setEditLook(IncidentEditor& editor, bool on) {
    const QColor windowText = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    const QColor mandatory = on ? kBrown : kBlack;
    const QColor rowChecks = on ? kRowBrown : windowText;
    const QColor optional = on ? kGreen : kBlack;
    auto colour = [&editor](const QString& name, QPalette::ColorRole role, const QColor& c) {
        setTextColour(editor.control(name), role, c);
    };
    if (QWidget* tools = editor.control(QStringLiteral("Frame_multiple"))) tools->setEnabled(on);
    for (const char* name : {"Command4", "Com_imp"})
        if (QWidget* b = editor.control(QString::fromLatin1(name))) b->setEnabled(!on);
    for (const char* name : kMandatoryLabels)
        colour(QString::fromLatin1(name), QPalette::WindowText, mandatory);
    for (const char* name : {"Check_ExisteCobertura", "Check_MismaAntena"})
        colour(QString::fromLatin1(name), QPalette::WindowText, mandatory);
    for (int i = 0; i < 10; ++i)
        colour(QStringLiteral("Check(%1)").arg(i), QPalette::WindowText, rowChecks);
    for (const char* name : kOptionalLabels)
        colour(QString::fromLatin1(name), QPalette::WindowText, optional);
    colour(QStringLiteral("txtelefonos"), QPalette::Text, optional);
}

} // namespace

void IncidentEditor::ComAbrir_colores() {
    setEditLook(*this, true);
}

void IncidentEditor::ComCerrar_colores() {
    if (m_mainAction != MainAction::OpenForEditing) return;
    setEditLook(*this, false);
}

// ---- markers ---------------------------------------------------------------------------------

void IncidentEditor::Indicador_Rojo() {
    // The walk over the controls lets pending events (a timer's tick) run, as the old form's
    // loop did; nothing here depends on what they change.
    for (int i = 0, n = int(findChildren<QWidget*>().size()); i < n; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto* phones = control<QLineEdit>(QStringLiteral("txtelefonos"));
    if (!phones || phones->text().isEmpty()) return;
    if (auto* marker = control<MarkerButton>(QStringLiteral("ImaRojo"))) marker->setColour(QColor(255, 0, 0));
}

void IncidentEditor::Tim_destello_cuadrado_Timer() {
    auto* lead = control(QStringLiteral("ImaRojo"));
    if (!lead) return;
    const bool show = lead->isHidden();
    for (const char* name : kMarkers)
        if (QWidget* m = control(QString::fromLatin1(name))) m->setVisible(show);
}

void IncidentEditor::moveMarker(const QString& name, int left, int top) {
    QWidget* marker = control(name);
    if (!marker) return;
    // Places are given in the editor's coordinates; the marker may lie in a panel.
    const QPoint at(twipsToPixels(left), twipsToPixels(top));
    marker->move(marker->parentWidget() ? marker->parentWidget()->mapFrom(this, at) : at);
}

QTimer* IncidentEditor::timer(const QString& name) const {
    if (QTimer* formTimer = m_form->timer(name)) return formTimer;
    return findChild<QTimer*>(name);
}

void IncidentEditor::focusToAnular() {
    if (QWidget* anular = control(QStringLiteral("ComAnular"))) anular->setFocus(Qt::OtherFocusReason);
}

// ---- the main button and the save ------------------------------------------------------------

class IncidentEditor::SaveScope {
public:
    explicit SaveScope(IncidentEditor& editor) : m_editor(editor) { ++m_editor.m_rows.saveDepth; }
    ~SaveScope() {
        RowsState& rows = m_editor.m_rows;
        if (--rows.saveDepth > 0 || !rows.passHeld) return;
        rows.passHeld = false;
        if (QTimer* pass = m_editor.timer(QStringLiteral("Tim_des_canales"))) pass->start();
    }
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;

private:
    IncidentEditor& m_editor;
};

void IncidentEditor::Com_nuevo_Click() {
    focusToAnular();
    ComAbrir_colores();
    Fijar_Modo(1);
    if (QWidget* start = control(QStringLiteral("Com_nuevo"))) start->hide();
    if (auto* main = control<QPushButton>(QStringLiteral("ComModificar"))) main->show();
    setMainAction(MainAction::Save);
    Activar_Checks();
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
    ComAbrir_colores();
    if (m_mainAction == MainAction::OpenForEditing) {
        Fijar_Modo(1);
        setMainAction(MainAction::Save);
        Activar_Checks();
        return;
    }
    if (!Validar_Formulario()) return;
    const SaveScope saving(*this);
    Com_guardar();
    if (QWidget* marker = control(QStringLiteral("ImaRojo"))) marker->hide();
    if (QTimer* blink = timer(QStringLiteral("Tim_destello_cuadrado"))) blink->stop();
    ComCerrar_colores();
}

void IncidentEditor::Com_guardar() {
    const SaveScope saving(*this);
    // Said before the row pass starts, so its warnings never stand inside this box.
    warnOfLostCharacters();
    if (QTimer* rows = timer(QStringLiteral("Tim_des_canales"))) rows->start();
    Fijar_Modo(0);
    setMainAction(MainAction::OpenForEditing);
    Desactivar_Checks();
    auto* channelFlag = control<QCheckBox>(QStringLiteral("Check1"));
    if (channelFlag && channelFlag->checkState() == Qt::PartiallyChecked) {
        m_services.dialogs->message(mt::noChannelText.in(m_lang), MsgIcon::Critical, MsgButtons::Ok,
                                    mt::noChannelTitle.in(m_lang));
        Com_NoCerrar();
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
        // A fixed single border: the title and the close button; no minimise or maximise, and
        // a blank icon (without one the frame would show the toolkit's logo).
        QMdiSubWindow* sub =
            area->addSubWindow(pictures, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        sub->setWindowIcon(QIcon(blank));
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        pictures->show();
    }
}

void IncidentEditor::TimAyuda_Timer() {
    if (QWidget* help = control(QStringLiteral("PictureMovemos"))) help->hide();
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

    if (QTimer* blink = timer(QStringLiteral("Tim_destello_cuadrado")))
        connect(blink, &QTimer::timeout, this, &IncidentEditor::Tim_destello_cuadrado_Timer);
    if (QTimer* help = timer(QStringLiteral("TimAyuda")))
        connect(help, &QTimer::timeout, this, &IncidentEditor::TimAyuda_Timer);

    // The main button's hint follows its caption.
    if (auto* main = control<QPushButton>(QStringLiteral("ComModificar"))) {
        main->setMouseTracking(true);
        new EventHook(main, [this, main](QEvent* e) {
            if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter)
                main->setToolTip(m_mainAction == MainAction::OpenForEditing ? mt::hintModificar.in(m_lang)
                                                                            : mt::hintGuardar.in(m_lang));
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

    // The help panel: dragged with the left button inside the editor, hidden by its close
    // picture.
    if (QWidget* help = control(QStringLiteral("PictureMovemos"))) {
        new EventHook(help, [this, help](QEvent* e) {
            // Every event passes here; only mouse events are taken apart.
            auto* me = dynamic_cast<QMouseEvent*>(e);
            if (!me) return false;
            switch (e->type()) {
            case QEvent::MouseButtonPress:
                if (me->button() != Qt::LeftButton) return false;
                m_modesState.dragging = true;
                m_modesState.dragOffset = me->position().toPoint();
                return true;
            case QEvent::MouseMove: {
                if (!m_modesState.dragging || !(me->buttons() & Qt::LeftButton)) return false;
                QWidget* area = help->parentWidget();
                QPoint at = help->mapToParent(me->position().toPoint()) - m_modesState.dragOffset;
                // The panel's title-bar corner stays inside the editor, as a dragged child window.
                at.setX(std::clamp(at.x(), -help->width() + 20, area->width() - 20));
                at.setY(std::clamp(at.y(), 0, area->height() - 20));
                help->move(at);
                return true;
            }
            case QEvent::MouseButtonRelease:
                m_modesState.dragging = false;
                return false;
            default:
                return false;
            }
        });
        const QString closeName =
            m_lang == Lang::Spanish ? QStringLiteral("Image2") : QStringLiteral("ImaCancel");
        if (auto* close = control<ClickablePicture>(closeName))
            connect(close, &ClickablePicture::clicked, help, &QWidget::hide);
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
