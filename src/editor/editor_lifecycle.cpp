// The editor's load, activation, data file and close.

#include "editor/incident_editor.h"

#include "editor/incident_sending.h"
#include "editor/meter_import.h"
#include "editor/norm_marks.h"
#include "lang/file_reasons.h"
#include "lang/startup_texts.h"
#include "platform/settings_store.h"
#include "platform/twips.h"
#include "settings/language_choice.h"
#include "settings/settings_catalogue.h"
#include "transfer/read_ini_file_mod.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace morvex {

namespace st = texts::startup;

IncidentEditor::IncidentEditor(Lang lang, const Services& services, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_services(services) {
    setObjectName(variantName(lang));
    m_form = std::make_unique<EditorForm>(*this, m_lang,
                                          readSetting(*m_services.settings, setting::CoordinatesPage));
    m_sending = new IncidentSending(*this);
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
    m_runCount = nextRunCount(readNumTimes(settings));
    m_previousRun = readLastTime(settings, m_services.clock->now());

    // 4. First start, or the counter label.
    if (m_runCount < 2) {
        writeFirstRunSection();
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
        counter->setText(st::runCounterPrefix.in(m_lang) + QString::number(m_runCount) +
                         st::runCounterSuffix.in(m_lang));
        counter->setToolTip(st::lastRunTooltip.in(m_lang) + formatLastTime(m_previousRun));
        castellano->setEnabled(true);
        catalan->setEnabled(true);
    }

    // 5. Viewing.
    Fijar_Modo(0);

    // 6. The data file, and record 1 when there is one.
    QString error;
    if (m_dataFile.open(DataFile::pathIn(dataFolder()), &error) && m_dataFile.reportExists()) {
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
    const bool dated = !control<QLabel>(QStringLiteral("Label_fecha"))->text().isEmpty();
    control<QPushButton>(QStringLiteral("Com_nuevo"))->setVisible(!dated);
    control<QPushButton>(QStringLiteral("ComModificar"))->setVisible(dated);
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
    recordFromControls();
    return m_dataFile.writeRecord1(m_record, error);
}

bool IncidentEditor::Leer_Registro(QString* error) {
    if (!m_dataFile.readRecord1(m_record, error)) return false;
    controlsFromRecord();
    control<QLabel>(QStringLiteral("lblBD"))->setText(m_dataFile.sizeText());
    return true;
}

void IncidentEditor::tmrHora_Timer() {
    control<QLabel>(QStringLiteral("lblHora"))
        ->setText(m_services.clock->now().time().toString(QStringLiteral("HH:mm:ss")));
}

// The first run's mark in both INI files. Nothing reads it back; a file that cannot be written
// is left as it was.
void IncidentEditor::writeFirstRunSection() {
    const QDir folder(dataFolder());
    morvex::writeFirstRunSection(folder.filePath(QString::fromLatin1(kStartIniName)));
    morvex::writeFirstRunSection(folder.filePath(QString::fromLatin1(kEdicionIniName)));
}

void IncidentEditor::storeRunCounter() {
    SettingsStore& settings = *m_services.settings;
    writeSetting(settings, setting::NumTimes, QString::number(m_runCount));
    writeSetting(settings, setting::LastTime, formatLastTime(m_services.clock->now()));
    // The earlier settings stay when they cannot be written; the user hears of it once a run.
    if (const QString failure = settings.takeUnreportedFailure(); !failure.isEmpty())
        m_services.dialogs->message(st::settingsNotSaved.in(m_lang).arg(texts::reasonIn(failure, m_lang)),
                                    MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Morvex"));
}

// Writes record 1; when that fails the user learns why and may try again. Giving up lets the
// close go on.
bool IncidentEditor::writeRecordAtClose() {
    return writeRecordOrAsk(st::writeFailed);
}

// "Guardar" writes the record as well, so the data file holds the saved incident while the
// program stays open (and a later "No" at the close loses only what changed after it).
bool IncidentEditor::writeRecordAtSave() {
    return writeRecordOrAsk(st::writeFailedAtSave);
}

bool IncidentEditor::writeRecordOrAsk(const BiText& failed) {
    for (;;) {
        QString error;
        if (Guardar_Registro(&error)) return true;
        const QString text =
            failed.in(m_lang).arg(DataFile::pathIn(dataFolder()), texts::reasonIn(error, m_lang));
        if (m_services.dialogs->message(text, MsgIcon::Critical, MsgButtons::RetryCancel,
                                        st::writeFailedTitle.in(m_lang)) != MsgAnswer::Retry)
            return false;
    }
}

bool IncidentEditor::closeRequest() {
    if (m_closeHandled) return true;
    if (m_modoEdicion != 0) {
        const QString text =
            st::closeLine1.in(m_lang) + QStringLiteral("\r\n\r\n\r\n") + st::closeLine2.in(m_lang);
        const MsgAnswer answer = m_services.dialogs->message(text, MsgIcon::None, MsgButtons::YesNoOnly,
                                                             st::closeTitle.in(m_lang));
        storeRunCounter();
        if (answer == MsgAnswer::Yes) {
            writeRecordAtClose();
            Com_copy();
            leaveEditing();
        }
        m_closeHandled = true;
        endProgramAtOnce();
        return true;
    }
    writeRecordAtClose();
    storeRunCounter();
    m_closeHandled = true;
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
