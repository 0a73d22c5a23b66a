/*
 * Builds the report from tables that pair a label with the name of a form control. composeReport
 * walks the tables in a fixed order and asks a ReportValues for the text of each control, so it
 * does not know whether a form or a record answers. RecordReportValues is the answer for a record:
 * it looks up the field behind the control name and translates check states into captions. The
 * order of the table entries is the order of the printed lines.
 */
#include "report/report_text.h"

#include "lang/report_texts.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"
#include "record/record_commands.h"
#include "settings/settings_catalogue.h"

#include <QStringList>

namespace morvex {

namespace t = texts::report;

namespace {

// One labelled line: the label, then what the control shows.
struct Labelled {
    // Points at the text in both languages; the language is picked only when the line is built.
    const BiText* label;
    const char* control;
};

// Section 1 is split in two tables because the line between them shows two controls and is built
// by hand.
const Labelled kSection1[] = {
    {&t::companyName, "TextContactoEmpresa"},
    {&t::installerRegister, "txtFields(77)"},
    {&t::responsiblePerson, "TextContactoResponsable"},
    {&t::landline, "txtFields(1)"},
    {&t::mobile, "txtFields(2)"},
};

const Labelled kSection1Rest[] = {
    {&t::mail, "TextCorreo"},
    {&t::web, "TextWeb"},
    {&t::address, "txtFields(50)"},
    {&t::postcode, "txtFields(76)"},
    {&t::town, "textPoblacion"},
    {&t::city, "TextCiudad"},
    {&t::measuringPlace, "txtFields(51)"},
};

// Section 3 is split where the report has an empty line.
const Labelled kSection3[] = {
    {&t::polarisation, "Com_digana9"}, {&t::broadcast, "Com_digana7"},
    {&t::signalType, "Com_digana2"},   {&t::overallQuality, "Com_digana3"},
    {&t::modulation, "Com_digana5"},   {&t::transmissionMode, "Com_digana6"},
    {&t::propagation, "Com_digana4"},  {&t::antennaMaker, "Com_digana8"},
    {&t::satellite, "txtFields(53)"},
};

const Labelled kSection3Rest[] = {
    {&t::antennaHeight, "txtFields(52)"},
    {&t::sameAntenna, "Label_MismaAntena"},
    {&t::analogCoverage, "Label_ExisteCobertura"},
    {&t::antennaType, "TexAntena"},
    {&t::antennaAge, "txtFields(56)"},
    {&t::cableLength, "txtFields(54)"},
    {&t::cableAge, "txtFields(57)"},
    {&t::instrument, "txtFields(55)"},
    {&t::instrumentAge, "txtFields(58)"},
    {&t::transmitterName, "TextNombreCentro"},
    {&t::transmitterPostcode, "txtFields(75)"},
    {&t::transmitterTown, "TextPoblacionCentro"},
    {&t::transmitterCity, "TextCiudadCentro"},
    {&t::pointDescription, "textComentario"},
};

// Section 2: ten lines per measurement, rows 1 to 10.
struct Measurement {
    const BiText* label;
    // A pointer to member: it names a column of the channel table, and applying it to a row gives
    // the control's name in that row.
    const char* ChannelRowControls::*control;
};

const Measurement kMeasurements[] = {
    {&t::analogDigital, &ChannelRowControls::analogDigital},
    {&t::channel, &ChannelRowControls::channel},
    {&t::level, &ChannelRowControls::level},
    {&t::cber, &ChannelRowControls::cber},
    {&t::mer, &ChannelRowControls::mer},
    {&t::cn, &ChannelRowControls::cn},
    {&t::quality, &ChannelRowControls::quality},
    {&t::observations, &ChannelRowControls::observation},
};

// The caption a check box or a question's label shows after a read, from the stored state.
QString stateCaption(const IncidentRecord& record, const char* checkControl, const char* onCaption,
                     const char* offCaption, const char* untouched) {
    // A negative index means that no field belongs to the control. It gives an empty state, as a
    // record without a usable state does; an empty optional equals neither 1 nor 0, so both end at
    // the untouched caption.
    const int index = fieldIndexOfControl(checkControl);
    const std::optional<int> state = index < 0 ? std::nullopt : record.checkState(index);
    if (state == 1) return QString::fromLatin1(onCaption);
    if (state == 0) return QString::fromLatin1(offCaption);
    return QString::fromLatin1(untouched);
}

} // namespace

QString RecordReportValues::shown(const QString& control) const {
    const QByteArray name = control.toLatin1();
    // The two question labels are not looked up as fields themselves: their text follows from the
    // check box that belongs to each.
    if (name == "Label_MismaAntena") return stateCaption(m_record, "Check_MismaAntena", "SI", "NO", "");
    if (name == "Label_ExisteCobertura")
        return stateCaption(m_record, "Check_ExisteCobertura", "SI", "NO", "");
    const int index = fieldIndexOfControl(name.constData());
    // An unknown control name gives an empty text, so its line in the report shows the label
    // alone.
    if (index < 0) return {};
    if (kFields[std::size_t(index)].kind == FieldKind::Check)
        return stateCaption(m_record, name.constData(), "D", "A", "A/D:");
    // A field that was never written holds NUL bytes; a box shows its text up to the first.
    const QString stored = m_record.value(index);
    // For example, "Vic" followed by two spaces and NULs has its first NUL at 5; the five
    // characters before it are kept and stripped to "Vic". A field that starts with NUL gives 0
    // and so an empty text.
    const qsizetype nul = stored.indexOf(QChar(0));
    return nul < 0 ? stored : IncidentRecord::stripSpaces(stored.left(nul));
}

ReportHeader reportHeaderFrom(const SettingsStore& settings) {
    return {readSetting(settings, setting::ReportResponsibleName),
            readSetting(settings, setting::ReportContactMail)};
}

QString composeReport(Lang lang, const ReportValues& values, const ReportHeader& header,
                      const QDateTime& printedAt) {
    // A value stands on its label's line: a line break inside a one-line box's value (a data
    // file written by another program, a hand-edited setting) is shown as \r or \n, so it
    // cannot forge lines of the report. The comment's own lines are lines of the report.
    auto shown = [&](const QString& control) {
        const QString value = values.shown(control);
        // The comment is the one value that may span several lines, so it must skip the escaping
        // below.
        if (control == QLatin1String("textComentario")) return value;
        return escapedLineBreaks(value);
    };
    QStringList lines;
    auto labelled = [&](const Labelled& line) {
        lines << line.label->in(lang) + shown(QString::fromLatin1(line.control));
    };

    // An empty string in the list becomes an empty line when the list is joined.
    lines << t::header.in(lang) << QString();
    // The header lines come from settings and do not pass through shown, so they are escaped here.
    lines << QStringLiteral("Responsable: ") + escapedLineBreaks(header.responsibleName)
          << escapedLineBreaks(header.contactMail);
    lines << QString(63, QLatin1Char('-')) << QString();

    lines << t::section1.in(lang) << QString();
    for (const Labelled& line : kSection1)
        labelled(line);
    // Two controls share this line, three spaces apart.
    lines << t::ownPhoneArrow.in(lang) + shown(QStringLiteral("txtelefonos")) + QStringLiteral("   ") +
                 shown(QStringLiteral("txtFields(4)"));
    for (const Labelled& line : kSection1Rest)
        labelled(line);
    lines << QString();

    lines << t::section2.in(lang) << QString();
    // The measurement is the outer loop: the report lists one quantity for all rows, then the next
    // quantity. Swapping the loops would group the lines by channel. Eight quantities over ten
    // rows make 80 lines.
    for (const Measurement& m : kMeasurements)
        for (const ChannelRowControls& row : kChannelRows)
            lines << m.label->in(lang) + shown(QString::fromLatin1(row.*m.control));
    lines << QString();

    lines << t::section3.in(lang) << QString();
    for (const Labelled& line : kSection3)
        labelled(line);
    lines << QString();
    for (const Labelled& line : kSection3Rest)
        labelled(line);
    lines << QString();
    lines << t::measurementDate.in(lang) + shown(QStringLiteral("Label_fecha")) << QString();
    // Date and time come from the same moment passed in, so they cannot fall on different sides of
    // midnight.
    lines << t::printedOn.in(lang) + printedAt.date().toString(QStringLiteral("dd/MM/yyyy")) +
                 t::printedAt.in(lang) + printedAt.time().toString(QStringLiteral("HH:mm:ss")) +
                 QStringLiteral(" .");
    return lines.join(QLatin1String(kReportLineBreak));
}

} // namespace morvex
