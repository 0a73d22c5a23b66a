#pragma once

// The working group's mail address, to which "Preparar envío" sends: the setting
// ReportContactMail, which ships with a placeholder until the installer (or the site) sets it.

#include <QString>

namespace morvex {
class SettingsStore;
}

namespace morvex::outbox {

enum class AddressProblem {
    None,
    Empty,
    Blank,        // a blank inside it
    LineBreak,    // a line break or another control character
    QueryOrList,  // "?" or "&" (a mail address with a query or a second address)
    Mailto,       // written as a "mailto:" address
    NotAnAddress, // not one name@domain: no "@" or several, an empty side, no dot in the domain,
                  // a "," ";" "<" ">" "%" or quote, a leading "-"
    Placeholder,  // the shipped placeholder itself
};

// What is wrong with a typed address (blanks around it are not counted), or None.
AddressProblem addressProblem(const QString& typed);

// The address as kept: without the blanks around it.
QString cleanAddress(const QString& typed);

// The shipped placeholder, "incidencias@example.com".
QString placeholderAddress();

// The address in the settings; empty while it is the placeholder or not a usable address.
QString storedAddress(const SettingsStore& settings);
bool storeAddress(SettingsStore& settings, const QString& address);

} // namespace morvex::outbox
