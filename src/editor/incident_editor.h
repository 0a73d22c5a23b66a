#pragma once

#include "editor/core/incident_session.h"
#include "editor/editor_modes.h"
#include "editor/editor_validation.h"
#include "editor/incident_editor_form.h"
#include "lang/lang.h"
#include "platform/services.h"
#include "record/data_file.h"
#include "record/incident_record.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QTimer;

namespace morvex {

class ChannelRowPass;
class EditorMarkers;
class Pelnor_FRM;

// The pieces of the print panel, sending, the transfer, the aids and the links.
class AboutLinks;
class FieldAids;
class FormTransfer;
class HelpPanel;
class IncidentSending;
class OutboxLink;
class PrintPanel;

struct IncidentIdentity;

// The incident form, Qor_Emp_Castellano_FRM or Qor_Emp_Catalan_FRM: one class, two languages
// that differ in their texts only. Controls are found by their names (objectName). The widget
// composes the pieces that do the work (the form, the modes, the markers, the checks, the row
// pass, the session, the transfer, the print panel, sending) and keeps the names the form is
// known by as forwards to them.
class IncidentEditor : public QWidget {
    Q_OBJECT
public:
    IncidentEditor(Lang lang, const Services& services, QWidget* parent = nullptr);
    ~IncidentEditor() override;

    Lang lang() const { return m_lang; }
    const Services& services() const { return m_services; }
    static QString variantName(Lang lang);

    // The child of that name (objectName), as findChild finds it; the form's controls are found
    // through an index made as they are built.
    template <class T = QWidget> T* control(const QString& name) const {
        if (T* known = qobject_cast<T*>(indexedControl(name))) return known;
        return findChild<T*>(name);
    }

    // ---- form: controls and the record -----------------------------------------------------

    // The controls built from the layout tables, their index and the record binding.
    EditorForm& form() const { return *m_form; }

    // The editor's own record: all NUL until the data file is read.
    IncidentRecord& record() { return m_record; }
    const IncidentRecord& record() const { return m_record; }

    // Each of the 118 controls behind a record field into the record (padded, truncated).
    void recordFromControls();
    // Each field into its control, leading and trailing spaces stripped; a damaged check field
    // leaves its box as it was.
    void controlsFromRecord();

    // Sizes the background picture box to the editor and paints its gradient.
    void paintBackground();

    // ---- modes -------------------------------------------------------------------------------

    // The mode controller (editor_modes.h), the markers (editor_markers.h), the mandatory-field
    // check (editor_validation.h) and the channel-row pass (editor_rows.h).
    EditorModes& modes() const { return *m_modes; }
    EditorMarkers& markers() const { return *m_markers; }
    MandatoryCheck& mandatoryCheck() const { return *m_check; }
    ChannelRowPass& rowPass() const { return *m_rowPass; }
    EditorMode mode() const { return m_modes->mode(); }
    // The mode flag as the form knows it: 1 while editing, 0 otherwise.
    int modoEdicion() const { return m_modes->editing() ? 1 : 0; }
    // 1: editing; any other value: not editing.
    void Fijar_Modo(int modo);
    // What the main button (ComModificar) does when clicked; kept as state and shown in the
    // caption, never read back from it.
    using MainAction = EditorModes::MainAction;
    MainAction mainAction() const { return m_modes->mainAction(); }
    void Activar_Checks();
    void Desactivar_Checks();
    // Click of ComAnular: leaves editing.
    void leaveEditing();

    // ---- modes: the operations of incident_editor_modes.cpp ------------------------------------
    // Names of the twelve check boxes of Activar_Checks/Desactivar_Checks, in their order.
    static const QStringList& modeCheckBoxes();
    // Edit look on: tool panel enabled, Capturas/Imprimir disabled, mandatory labels brown,
    // optional ones green.
    void ComAbrir_colores();
    // Edit look off; does nothing unless the main button opens ("Modificar").
    void ComCerrar_colores();
    // Back to editing: Fijar_Modo(1), caption "Guardar", Activar_Checks. The look is untouched.
    void Com_NoCerrar();
    // ImaRojo red again, unless txtelefonos is empty (then its colour stays as it is).
    void Indicador_Rojo();
    // Tick of Tim_destello_cuadrado: the four markers all take the opposite of ImaRojo's
    // visibility.
    void Tim_destello_cuadrado_Timer();
    // Moves a marker (ImaRojo, Option_dB, Option_ber, Option_analisis) to left, top in twips of
    // the editor's coordinates.
    void moveMarker(const QString& name, int left, int top);
    // One of the editor's timers by name (Tim_destello_cuadrado, TimAyuda, Tim_des_canales, ...).
    QTimer* timer(const QString& name) const;
    // Focus to the off-screen button ComAnular, so that no data control keeps it.
    void focusToAnular();

    // Click of Com_nuevo (Start) and of ComModificar (open, or validate and save).
    void Com_nuevo_Click();
    void ComModificar_Click();
    // Save completion: starts Tim_des_canales, leaves editing, the no-channel error, Start.ini.
    void Com_guardar();
    // The date request at the bottom-right corner of Label_fecha; a date becomes its caption.
    void requestMeasurementDate();
    // Click of Command4 ("Capturas"): the picture window of the editor's language; one window,
    // a second click brings it to the front.
    void Command4_Click();
    QWidget* pictureWindow() const { return m_modesState.pictureWindow.data(); }
    // Tick of TimAyuda: hides the help panel.
    void TimAyuda_Timer();
    // The 25 mandatory-field tests; false at the first failure, already shown and marked.
    bool Validar_Formulario();
    // Copies of the form: Start.ini (Com_copy, silent) and Edicion.ini (the copy button,
    // which reports a failed write); the paste button reads Edicion.ini back. The work is
    // FormTransfer's (form_transfer.h).
    void Com_copy();
    bool Com_copy_directo();
    // Before a save or a copy: names, once a run, the fields whose text holds characters that
    // the files (Windows-1252) cannot hold and that become "?".
    void warnOfLostCharacters();
    void Com_paste();

    // ---- lifecycle: load, activation, the data file, close -----------------------------------
    // (the data file, the run counter and the close's decision are IncidentSession's,
    // editor/core/incident_session.h)

    // The editor's load, in order: panels, language buttons, run counter and first run,
    // viewing mode, data file, background, print button caption. The data and INI files live
    // in the services' program folder.
    void load();
    // Which main button shows: Modificar when a measurement date is set, Empezar otherwise.
    void activate();

    // Controls into the record, record 1 written. False with the system's reason on failure.
    bool Guardar_Registro(QString* error = nullptr);
    // Record 1 read into the record and the controls; the size label set.
    bool Leer_Registro(QString* error = nullptr);

    DataFile& dataFile() { return m_session.dataFile(); }
    QString dataFolder() const { return m_session.folder(); }
    // The incident of this run without its window: data file, run counter, close question.
    IncidentSession& session() { return m_session; }

    // The close request. Returns whether the window may close (the program may also have been
    // ended at once through the ProgramEnd service).
    bool closeRequest();

    // The language choice of the option buttons (also run when the load sets a button on).
    void chooseSpanish();
    void chooseCatalan();

    // The run counter of this run and the previous run's date.
    int runCount() const { return m_session.runCount(); }
    QDateTime previousRun() const { return m_session.previousRun(); }

    // The clock label's tick.
    void tmrHora_Timer();

    // ---- printing: the printer panel and the report (editor_printing.cpp; the panel's work is
    // ---- PrintPanel's, print_panel.h) --------------------------------------------------------

    // Fills List_imp with the system's printers, in its order, then the PDF entry. When the
    // system's list has not arrived yet it is filled on arrival, or when the panel opens.
    void Obtener_Impresoras();
    // Makes the printer whose device name is exactly this one current; none: no change.
    void Establecer(const QString& Nombre_Impresora);
    // The report of what the controls show now.
    QString reportFromControls() const;
    // The report into txtImprimir, then Imprimir_Texto with it.
    void Componer_Informe();
    // Prints the box's display lines after one empty line, as one job (or into the PDF file
    // when the PDF entry was chosen), then hides the panel. A failure is shown in an error box
    // naming the printer or the file, and the panel stays open.
    void Imprimir_Texto(QPlainTextEdit* box);
    // Clicks of Com_imp (opens the panel), Com_elige_imp (prints) and Image1 (closes).
    void Com_imp_Click();
    void Com_elige_imp_Click();
    void Image1_Click();
    // Where the PDF entry writes: "Morvex_informe.pdf" in the data folder.
    QString reportPdfPath() const;
    // The list's last entry, offered in Viewing only: the incident as one file to send (the
    // data file, the picture archive, the report as printed, incidencia.json), made in the data
    // folder and handed to the mail program; without one, a box names the file and offers its
    // folder. Returns the bundle's path, empty when none was made (the box said why).
    // The work is IncidentSending's (incident_sending.h).
    QString prepareSending();
    IncidentSending& sending() const { return *m_sending; }

    // ---- the status line and the outbox (editor_outbox.cpp) --------------------------------
    // What the last save or hand-off came to, for the host's status line.
    QString statusText() const { return m_statusText; }
    void showStatus(const QString& text);
    // Click of Com_enviadas: the window of sent incidents; one window, a second click brings it
    // to the front.
    void Com_enviadas_Click();
    QWidget* outboxWindow() const;
    // A new incident that keeps the company's section of `chosen` and nothing else; asks first
    // (and not while editing). True when the form holds it now.
    bool startIncidentFrom(const QByteArray& chosenRecord);

    // ---- channel rows, key filters, field aids, clearing (editor_rows, editor_filters, -------
    // ---- editor_aids) ----------------------------------------------------------------------

    // Row check of channel row `row` (1 to 10), the Click of Comm1 to Comm10: an incomplete row
    // gets its warning, the editor goes back to editing and the markers point at the row.
    void Revisar_Fila(int row);
    // The tick of Tim_des_canales: the row checks of all ten rows, once per save. A tick that
    // comes while the pass waits in a warning does nothing.
    void Tim_des_canales_Timer();
    // The tick of Tim_des_canales_desconecta: the four markers parked out of sight.
    void Tim_des_canales_desconecta_Timer();

    // Double-click aids: "Fax:" in the phone label, the mail program, the web browser, the
    // coordinates page (txtFields(51); other indices do nothing).
    void txtelefonos_DblClick();
    void TextCorreo_DblClick();
    void TextWeb_DblClick();
    void txtFields_DblClick(int index);

    // Empties every text and combo box of `frm`, then greys the twelve data check boxes and
    // last the channel flag Check1.
    void LimpiarTextBox(QWidget* frm);
    // The clear button: the form emptied and the editor back in Not started, without asking.
    void Com_borra_tex_Click();

    // ---- about: the about window, the help note, the program's folder (editor_about_links.cpp) --
    // Click of Com_about: the about window, not modal; one window, a second click brings it to
    // the front.
    void Com_about_Click();
    // Click of Command2: the help note, then the help panel shown and TimAyuda started.
    void Command2_Click();
    // Click of Com_resolucion: the program's folder in the file manager.
    void Com_resolucion_Click();
    // The open about window, or nullptr.
    Pelnor_FRM* aboutWindow() const;

Q_SIGNALS:
    // The host window's title after a language choice.
    void hostTitleChanged(const QString& title);
    // A new text for the status line.
    void statusChanged(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // The background follows the editor's size and is painted again.
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* indexedControl(const QString& name) const;
    std::unique_ptr<EditorForm> m_form;
    // Record 1 from the controls; a failure is said and may be tried again (false: given up).
    bool writeRecordAtSave();
    void runLanguageChoice(Lang chosen);

    // channel rows, key filters, field aids
    void wireRowsFiltersAndAids();
    void wireKeyFilters();
    void wireFieldAids();

    Lang m_lang;
    Services m_services;
    IncidentRecord m_record;
    IncidentSession m_session;
    std::unique_ptr<EditorModes> m_modes;
    EditorMarkers* m_markers = nullptr; // a child object of the editor
    std::unique_ptr<MandatoryCheck> m_check;
    ChannelRowPass* m_rowPass = nullptr; // a child object of the editor
    HelpPanel* m_helpPanel = nullptr;    // a child object of the editor
    // The INI copies and the paste (form_transfer.h).
    std::unique_ptr<FormTransfer> m_transfer;

    // ---- printing (editor_printing.cpp) ----
    void connectPrinting();
    PrintPanel* m_printPanel = nullptr; // the printer panel (print_panel.h)

    // ---- modes: private state of incident_editor_modes.cpp -------------------------------------
    void connectModes();
    void endProgramAtOnce();
    // Follows the host's activation of the editor's sub-window (the activation rule).
    void attachToHost();
    struct ModesState {
        QPointer<QWidget> pictureWindow;
        QPointer<QObject> hostArea;
        QPointer<QObject> lastActiveDocument; // the host's last active sub-window
        bool endedAtOnce = false;             // the program was ended at once: nothing more is written
    } m_modesState;

    // ---- sending, the status line and the outbox ----
    IncidentSending* m_sending = nullptr;
    QString m_statusText;
    OutboxLink* m_outboxLink = nullptr; // the window of sent incidents (outbox_link.h)
    // The editor's sub-window or the editor itself opens a child window beside it in the host.
    void showChildWindow(QWidget* child);
    // The child as a document of the host's area: a fixed single border (title and close button, no
    // minimise or maximise), a blank icon, deleted when closed; shown, not yet activated.
    static QMdiSubWindow* addDocument(QMdiArea* area, QWidget* child);
    // Sending, with what it asks of the form (focus, save, record, report, status line).
    void connectSending();
    void connectOutbox();

    // ---- about: private state of editor_about_links.cpp ------------------------------------------
    void connectAboutLinks();
    void closeAboutWindow();
    AboutLinks* m_aboutLinks = nullptr; // about_links.h

    // ---- field aids and key filters (editor_aids.cpp, editor_filters.cpp) ----
    FieldAids* m_fieldAids = nullptr; // field_aids.h; the key filters: key_filters.h
};

} // namespace morvex
