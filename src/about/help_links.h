#pragma once

// The online help pages that the about window's buttons open. The addresses are settings a user
// can change, so only web pages are let through to the shell: an http or https address with a
// host. Anything else (a program, a local file, another scheme) opens nothing.

#include <QString>

namespace morvex {

bool isWebAddress(const QString& address);

} // namespace morvex
