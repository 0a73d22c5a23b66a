#pragma once

// The key filters of the text-box array txtFields: which characters each box takes from the
// keyboard, whether a typed comma becomes a point, and what the warning of a refused character
// says. Only typed characters pass through here; text that is pasted or set by the program
// never does.

#include "lang/lang.h"

#include <QString>

namespace morvex {

enum class KeyFilterKind {
    None,        // every character is accepted
    Phone,       // fixed phone, mobile phone, the free phone line
    Measure,     // level (dBuV), MER and C/N of the channel rows
    Cber,        // CBER of the channel rows
    ChannelLow,  // channel number, rows 1 to 6
    ChannelHigh, // channel number, rows 7 to 10 (band III letters too)
    Code,        // postcodes and the installer's registry number
};

struct KeyFilter {
    KeyFilterKind kind;
    bool commaToPoint;
    const char* accepted; // the accepted set, besides backspace
};

inline constexpr int kBackspaceCode = 8;

// The filter of txtFields(index); KeyFilterKind::None for the boxes without one.
KeyFilter keyFilterOf(int index);

// The index of a control named "txtFields(N)", or -1.
int txtFieldsIndex(const QString& objectName);

// Filtrar_Tecla: the code unchanged when it is backspace or its character is in `accepted`
// (exact, case-sensitive), 0 (dropped) otherwise.
int Filtrar_Tecla(int code, const char* accepted);

// A typed character code as the box's filter decides it: a comma turned into a point where the
// filter says so, then Filtrar_Tecla.
int filterTypedCode(const KeyFilter& filter, int code);

// The warning of a refused character. The title is the filter's own, or `fileTitle` (the
// program file's name without extension) where the filter has none.
QString keyFilterWarning(KeyFilterKind kind, Lang lang);
QString keyFilterTitle(KeyFilterKind kind, Lang lang, const QString& fileTitle);

} // namespace morvex
