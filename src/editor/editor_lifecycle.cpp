// The editor's load, activation, data file and close.

#include "editor/incident_editor.h"

#include "editor/editor_help_panel.h"
#include "editor/editor_markers.h"
#include "editor/editor_rows.h"
#include "editor/form_transfer.h"
#include "editor/incident_sending.h"
#include "editor/meter_import.h"
#include "editor/norm_marks.h"
#include "lang/startup_texts.h"
#include "platform/settings_store.h"
#include "platform/twips.h"
#include "settings/language_choice.h"
#include "settings/settings_catalogue.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace morvex {

namespace st = texts::startup;

IncidentEditor::IncidentEditor(Lang lang, const Services& services, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_services(services),
      m_session(lang, services, [this]() -> const IncidentRecord& {
          recordFromControls();
          return m_record;
      }) {
    setObjectName(variantName(lang));
    m_form = std::make_unique<EditorForm>(*this, m_lang,
                                          readSetting(*m_services.settings, setting::CoordinatesPage));
    m_modes = std::make_unique<EditorModes>(*m_form);
    m_markers = new EditorMarkers(*m_form);
    m_check = std::make_unique<MandatoryCheck>(*m_form, *m_markers, *m_services.dialogs,
                                               [this] { requestMeasurementDate(); });
    m_rowPass = new ChannelRowPass(*m_form, *m_modes, *m_markers, *m_services.dialogs);
    m_helpPanel = new HelpPanel(*m_form);
    m_transfer =
        std::make_unique<FormTransfer>(lang, services, [this](const QString& name) { return control(name); });
    connectSending();
    connectPrinting();
    connectModes();
    connectOutbox();
    auto* clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("tmrHora"));
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &IncidentEditor::tmrHora_Timer);
    clock->start();
    for (const char* name : {"Option_castellano", "Option_catalan"}) {
        auto* option = control<QRadioButton>(QString::fromLatin1(name));
        option->setToolTip(st::languageTooltip.in(m_lang));
    }
    connect(control<QRadioButton>(QStringLiteral("Option_castellano")), &QRadioButton::clicked, this,
            &IncidentEditor::chooseSpanish);
    connect(control<QRadioButton>(QStringLiteral("Option_catalan")), &QRadioButton::clicked, this,
            &IncidentEditor::chooseCatalan);
    control<QLabel>(QStringLiteral("lblBD"))->setToolTip(st::sizeTooltip.in(m_lang));
    control<QLabel>(QStringLiteral("lblHora"))->setToolTip(st::clockTooltip.in(m_lang));
    wireRowsFiltersAndAids();
    connectAboutLinks();
    // The norm beside the channel rows, and the import of a field meter's measurements.
    new NormMarks(*this);
    new MeterImport(*this);
}

IncidentEditor::~IncidentEditor() {
    // The editor's last copy of the form, unless the program was ended at once.
    if (!m_modesState.endedAtOnce) Com_copy();
}

QString IncidentEditor::variantName(Lang lang) {
    return lang == Lang::Spanish ? QStringLiteral("Qor_Emp_Castellano_FRM")
                                 : QStringLiteral("Qor_Emp_Catalan_FRM");
}

void IncidentEditor::chooseSpanish() {
    runLanguageChoice(Lang::Spanish);
}

void IncidentEditor::chooseCatalan() {
    runLanguageChoice(Lang::Catalan);
}

void IncidentEditor::runLanguageChoice(Lang chosen) {
    const LanguageChoice c = chooseLanguage(
        chosen, *m_services.settings, control<QRadioButton>(QStringLiteral("Option_castellano"))->isChecked(),
        control<QRadioButton>(QStringLiteral("Option_catalan"))->isChecked());
    control<QLabel>(QStringLiteral("Label_Pasword"))->setText(c.labelPasword);
    control<QLabel>(QStringLiteral("Label_idioma"))->setText(c.labelIdioma);
    Q_EMIT hostTitleChanged(c.hostTitle);
}

void IncidentEditor::load() {
    SettingsStore& settings = *m_services.settings;

    // 1. Size and the two hidden panels.
    resize(twipsToPixels(17985), twipsToPixels(9825));
    if (QWidget* help = control(QStringLiteral("PictureMovemos")))
        help->move(twipsToPixels(1320), twipsToPixels(2280));
    if (QWidget* print = control(QStringLiteral("Fram_imprime")))
        print->move(twipsToPixels(6840), twipsToPixels(4335));

    // 2. Language buttons from the settings; a button set on runs its language's choice.
    auto* castellano = control<QRadioButton>(QStringLiteral("Option_castellano"));
    auto* catalan = control<QRadioButton>(QStringLiteral("Option_catalan"));
    auto setOption = [](QRadioButton* option, bool on, void (IncidentEditor::*choice)(),
                        IncidentEditor* self) {
        if (on) {
            option->setChecked(true);
            (self->*choice)();
        } else {
            // Turning a button off leaves the other as it is.
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
    };
    setOption(catalan, readSettingBool(settings, setting::RatioCatalan), &IncidentEditor::chooseCatalan,
              this);
    setOption(castellano, readSettingBool(settings, setting::RatioCastellano), &IncidentEditor::chooseSpanish,
              this);

    // 3. Run counter.
    m_session.beginRun();

    // 4. First start, or the counter label.
    if (m_session.isFirstRun()) {
        m_session.writeFirstRunSection();
        setOption(castellano, false, &IncidentEditor::chooseSpanish, this);
        setOption(catalan, true, &IncidentEditor::chooseCatalan, this);
        castellano->setEnabled(false);
        catalan->setEnabled(false);
        Desactivar_Checks();
        m_services.dialogs->message(st::greetingLine1.in(m_lang) + QStringLiteral("\n\n") +
                                        st::greetingLine2.in(m_lang),
                                    MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Morvex"));
    } else {
        auto* counter = control<QLabel>(QStringLiteral("lblRegistro"));
        counter->setText(m_session.runCounterCaption());
        counter->setToolTip(m_session.previousRunTip());
        castellano->setEnabled(true);
        catalan->setEnabled(true);
    }

    // 5. Viewing.
    Fijar_Modo(0);

    // 6. The data file, and record 1 when there is one.
    if (m_session.openDataFile()) {
        Desactivar_Checks();
        Leer_Registro();
    }

    // 7. Background.
    paintBackground();

    // 8. The print panel's button.
    if (auto* choose = control<QPushButton>(QStringLiteral("Com_elige_imp")))
        choose->setText(st::chooseAndPrint.in(m_lang));

    // 9. The printer list.
    Obtener_Impresoras();

    tmrHora_Timer();
}

void IncidentEditor::activate() {
    m_modes->showMainButton();
}

bool IncidentEditor::event(QEvent* e) {
    // The activation rule runs when the editor is shown and when it becomes the host's active
    // document again (attachToHost); not when a message box or the date picker gives the focus
    // back, so an Editing form whose picker was closed keeps "Guardar".
    if (e->type() == QEvent::Show) {
        attachToHost();
        activate();
    }
    return QWidget::event(e);
}

bool IncidentEditor::Guardar_Registro(QString* error) {
    return m_session.writeRecord(error);
}

bool IncidentEditor::Leer_Registro(QString* error) {
    if (!m_session.readRecord(m_record, error)) return false;
    controlsFromRecord();
    control<QLabel>(QStringLiteral("lblBD"))->setText(m_session.sizeText());
    return true;
}

void IncidentEditor::tmrHora_Timer() {
    control<QLabel>(QStringLiteral("lblHora"))
        ->setText(m_services.clock->now().time().toString(QStringLiteral("HH:mm:ss")));
}

bool IncidentEditor::writeRecordAtSave() {
    return m_session.writeRecordOrAsk(IncidentSession::WriteMoment::Save);
}

bool IncidentEditor::closeRequest() {
    switch (m_session.close(modoEdicion() != 0)) {
    case IncidentSession::CloseOutcome::AlreadyClosed:
    case IncidentSession::CloseOutcome::Written:
        break;
    case IncidentSession::CloseOutcome::EditsKept:
        Com_copy();
        leaveEditing();
        endProgramAtOnce();
        break;
    case IncidentSession::CloseOutcome::EditsDropped:
        endProgramAtOnce();
        break;
    }
    return true;
}

void IncidentEditor::closeEvent(QCloseEvent* e) {
    if (closeRequest()) {
        e->accept();
        closeAboutWindow(); // the about window goes with the editor
    } else {
        e->ignore();
    }
}

} // namespace morvex
