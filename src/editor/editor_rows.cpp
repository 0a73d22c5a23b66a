// The channel rows and their checks after a save, and clearing the form.

#include "editor/editor_rows.h"

#include "editor/core/channel_row_table.h"
#include "editor/editor_markers.h"
#include "editor/editor_modes.h"
#include "editor/incident_editor.h"
#include "editor/incident_editor_form.h"
#include "editor/incident_sending.h"
#include "lang/editor_rows_texts.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace morvex {

namespace {

namespace rt = texts::rows;

const QString kPassTimer = QStringLiteral("Tim_des_canales");

int checkStateDigit(Qt::CheckState state) {
    switch (state) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        break;
    }
    return 2;
}

QString fourFieldsText(Lang lang) {
    const QString twoBreaks = QStringLiteral("\r\n\r\n");
    return rt::fourFieldsParagraph1.in(lang) + twoBreaks + rt::fourFieldsParagraph2.in(lang) + twoBreaks +
           rt::fourFieldsHeading.in(lang) + QStringLiteral("\r\n") + rt::fourFieldsParagraph3.in(lang);
}

} // namespace

void IncidentEditor::wireRowsFiltersAndAids() {
    wireKeyFilters();
    wireFieldAids();
    if (auto* clear = control<QAbstractButton>(QStringLiteral("Com_borra_tex")))
        connect(clear, &QAbstractButton::clicked, this, &IncidentEditor::Com_borra_tex_Click);
}

// ---- the row pass ---------------------------------------------------------------------------------

ChannelRowPass::ChannelRowPass(EditorForm& form, EditorModes& modes, EditorMarkers& markers, Dialogs& dialogs)
    : QObject(&form.host()), m_form(form), m_modes(modes), m_markers(markers), m_dialogs(dialogs) {
    if (QTimer* pass = m_form.timer(kPassTimer)) connect(pass, &QTimer::timeout, this, &ChannelRowPass::tick);
    for (int row = 1; row <= kChannelRowCount; ++row)
        if (auto* check = m_form.control<QAbstractButton>(QStringLiteral("Comm%1").arg(row)))
            connect(check, &QAbstractButton::clicked, this, [this, row] { checkRow(row); });
}

void ChannelRowPass::checkRow(int row) {
    if (row < 1 || row > kChannelRowCount) return;
    const ChannelRowControls& controls = kChannelRows[std::size_t(row - 1)];
    const RowMarkerTops& tops = kRowMarkerTops[std::size_t(row - 1)];
    auto hasText = [this](const char* name) {
        auto* box = m_form.control<QLineEdit>(QString::fromLatin1(name));
        return box && !box->text().isEmpty();
    };
    auto* analogDigital = m_form.control<QCheckBox>(QString::fromLatin1(controls.analogDigital));
    auto* quality = m_form.control<QComboBox>(QString::fromLatin1(controls.quality));
    if (!analogDigital || !quality) return;

    RowContents contents;
    contents.channel = hasText(controls.channel);
    contents.level = hasText(controls.level);
    contents.cber = hasText(controls.cber);
    contents.quality = !quality->currentText().isEmpty();
    contents.analogDigital = checkStateDigit(analogDigital->checkState());

    const Lang lang = m_form.lang();
    switch (judgeRow(contents)) {
    case RowVerdict::Complete:
    case RowVerdict::Clean:
        return;
    case RowVerdict::FourFields:
        m_modes.editLookOn();
        m_dialogs.message(fourFieldsText(lang), MsgIcon::Exclamation, MsgButtons::Ok,
                          rt::fourFieldsTitle.in(lang));
        m_modes.openForEditing();
        m_markers.place(QStringLiteral("ImaRojo"), kImaRojoCheckLeft, tops.checkMarker);
        m_markers.place(QStringLiteral("Option_dB"), kOptionDbLeft, tops.marker);
        m_markers.place(QStringLiteral("Option_ber"), kOptionBerLeft, tops.marker);
        m_markers.place(QStringLiteral("Option_analisis"), kOptionAnalisisLeft, tops.marker);
        return;
    case RowVerdict::NoChannel:
        // Only the analogue/digital choice is taken back; the level, CBER and quality stay.
        analogDigital->setCheckState(Qt::PartiallyChecked);
        m_modes.editLookOn();
        m_dialogs.message(rt::noChannelText.in(lang), MsgIcon::Exclamation, MsgButtons::Ok,
                          rt::noChannelTitle.in(lang));
        m_modes.openForEditing();
        m_markers.place(QStringLiteral("ImaRojo"), kImaRojoChannelLeft, tops.marker);
        return;
    }
}

void ChannelRowPass::schedule() {
    if (QTimer* pass = m_form.timer(kPassTimer)) pass->start();
}

void ChannelRowPass::tick() {
    QTimer* pass = m_form.timer(kPassTimer);
    switch (m_gate.tick()) {
    case RowPassGate::Tick::Ignore:
        // The pass waits in its warnings, where the timers go on ticking: a tick then must not
        // start it again, and a 1 ms timer left running would tick behind every box.
        return;
    case RowPassGate::Tick::Hold:
        // Its tick comes after the save that started it has returned, also when the save waits
        // in its own box (the no-channel message): the rows are checked after that message, and
        // the save's own last steps (hiding ImaRojo, stopping the blinking) cannot undo the
        // markers.
        if (pass) pass->stop();
        return;
    case RowPassGate::Tick::Run:
        break;
    }
    if (pass) pass->stop();
    for (int row = 1; row <= kChannelRowCount; ++row)
        checkRow(row);
    if (pass) pass->stop();
    m_markers.parkLater();
    m_gate.passEnded();
}

ChannelRowPass::SaveHold::SaveHold(ChannelRowPass& pass) : m_pass(pass) {
    m_pass.m_gate.saveBegins();
}

ChannelRowPass::SaveHold::~SaveHold() {
    if (m_pass.m_gate.saveEnds()) m_pass.schedule();
}

// ---- the editor's forwards ------------------------------------------------------------------------

void IncidentEditor::Revisar_Fila(int row) {
    m_rowPass->checkRow(row);
}

void IncidentEditor::Tim_des_canales_Timer() {
    m_rowPass->tick();
}

void IncidentEditor::Tim_des_canales_desconecta_Timer() {
    m_markers->park();
}

// ---- clearing ------------------------------------------------------------------------------------

void IncidentEditor::LimpiarTextBox(QWidget* frm) {
    m_form->clear(*frm);
}

void IncidentEditor::Com_borra_tex_Click() {
    focusToAnular();
    LimpiarTextBox(this);
    if (auto* date = control<QLabel>(QStringLiteral("Label_fecha"))) date->setText(QString());
    m_modes->cleared();
    m_sending->incidentCleared();
}

} // namespace morvex
