#pragma once

// What the mail and web boxes may ask the shell to open. A box's text comes from the keyboard,
// a pasted INI file or a stored record, so it is never handed to the shell as it stands.

#include <QString>

namespace morvex {

// "mailto:" and the box's text as one percent-encoded address: no blank after the colon, and
// "?", "&", "#" and the like in the text stay part of the address instead of adding headers or
// attachments. Leading and trailing blanks and a "mailto:" the text already has are dropped.
// Empty when there is no address.
QString mailtoAddress(const QString& text);

// The web address to open for the box's text: an http or https address as it stands, a text
// without a scheme as "http://" + text. Empty when the text is empty; `refused` is set when
// the text is something other than a web address (another scheme, a local path).
QString webAddressToOpen(const QString& text, bool* refused);

} // namespace morvex
