#include "outbox/operator_address.h"

#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

namespace morvex::outbox {

QString cleanAddress(const QString& typed) {
    return typed.trimmed();
}

QString placeholderAddress() {
    return QString::fromUtf8(setting::ReportContactMail.defaultValue);
}

AddressProblem addressProblem(const QString& typed) {
    const QString a = cleanAddress(typed);
    if (a.isEmpty()) return AddressProblem::Empty;
    for (const QChar c : a)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x85) || c == QChar(0x2028) ||
            c == QChar(0x2029))
            return AddressProblem::LineBreak;
    for (const QChar c : a)
        if (c.isSpace()) return AddressProblem::Blank;
    for (const QChar c : a)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return AddressProblem::NotAnAddress;
    if (a.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return AddressProblem::Mailto;
    if (a.contains(QLatin1Char('?')) || a.contains(QLatin1Char('&'))) return AddressProblem::QueryOrList;
    for (const char bad : {',', ';', '<', '>', '%', '"', '\'', '(', ')', '[', ']', '\\', '/', ':'})
        if (a.contains(QLatin1Char(bad))) return AddressProblem::NotAnAddress;
    if (a.startsWith(QLatin1Char('-')) || a.count(QLatin1Char('@')) != 1) return AddressProblem::NotAnAddress;
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    const QString local = a.left(at);
    const QString domain = a.mid(at + 1);
    if (local.isEmpty() || domain.isEmpty() || !domain.contains(QLatin1Char('.')) ||
        domain.startsWith(QLatin1Char('.')) || domain.endsWith(QLatin1Char('.')) ||
        domain.contains(QLatin1String("..")))
        return AddressProblem::NotAnAddress;
    if (a.compare(placeholderAddress(), Qt::CaseInsensitive) == 0) return AddressProblem::Placeholder;
    return AddressProblem::None;
}

QString storedAddress(const SettingsStore& settings) {
    const QString stored = readSetting(settings, setting::ReportContactMail);
    return addressProblem(stored) == AddressProblem::None ? cleanAddress(stored) : QString();
}

bool storeAddress(SettingsStore& settings, const QString& address) {
    return writeSetting(settings, setting::ReportContactMail, cleanAddress(address));
}

} // namespace morvex::outbox
