#pragma once

// The incident report as text: a fixed sequence of lines, each a label and what one control
// of the form shows, in the form's language. The same builder serves the editor's controls
// and a record read from a file.

#include "lang/lang.h"

#include <QDateTime>
#include <QString>

namespace morvex {

class IncidentRecord;
class SettingsStore;

// What the report reads from the form, by control name: a text box's text (line breaks as
// CR LF), a combo box's text, a label's or a check box's caption.
class ReportValues {
public:
    virtual ~ReportValues() = default;
    virtual QString shown(const QString& control) const = 0;
};

// A record as a freshly opened editor shows it after reading it: fields stripped of spaces
// (a field never written reads as empty), the A/D boxes captioned "D" or "A" from their stored
// state and the two questions' hidden labels "SI" or "NO"; a grey or damaged state leaves the
// caption the editor was created with ("A/D:", and nothing for the questions).
class RecordReportValues final : public ReportValues {
public:
    explicit RecordReportValues(const IncidentRecord& record) : m_record(record) {}
    QString shown(const QString& control) const override;

private:
    const IncidentRecord& m_record;
};

// The two fixed lines under the title: the person in charge and the contact mail.
struct ReportHeader {
    QString responsibleName;
    QString contactMail;
};
ReportHeader reportHeaderFrom(const SettingsStore& settings);

// The report: lines joined by CR LF, none after the last. printedAt gives the closing line's
// date (dd/MM/yyyy) and time (HH:mm:ss).
QString composeReport(Lang lang, const ReportValues& values, const ReportHeader& header,
                      const QDateTime& printedAt);

inline constexpr const char* kReportLineBreak = "\r\n";

} // namespace morvex
