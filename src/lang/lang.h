#pragma once

#include <QString>

namespace morvex {

// The two languages of the program's windows. The two variants of a window are one class built
// with a language.
enum class Lang { Spanish, Catalan };

// One text of the program in both languages, written side by side in the text tables of this
// folder (UTF-8 source; the texts are the program's own, blanks and typos included).
struct BiText {
    const char* spanish;
    const char* catalan;

    QString in(Lang lang) const { return QString::fromUtf8(lang == Lang::Spanish ? spanish : catalan); }
};

} // namespace morvex
