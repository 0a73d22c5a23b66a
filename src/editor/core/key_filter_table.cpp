/*
 * Turns the number of a text box into a decision on each character typed there. The number is
 * searched in a constant table that gives a kind, the kind is expanded into an accepted set and a
 * comma rule, and the resulting KeyFilter is applied to one code at a time. Another pair of
 * functions maps the same kind to the text and title of the warning. Nothing is stored between
 * calls, so the functions may be called in any order.
 */
#include "editor/core/key_filter_table.h"

#include "lang/editor_rows_texts.h"

#include <algorithm>
#include <array>

namespace morvex {

namespace {

namespace ft = texts::filters;

constexpr const char* kDigits = "1234567890";
// The comma listed here is not reached through filterTypedCode, which turns it into a point first;
// it matters only to a direct call of Filtrar_Tecla with this set.
constexpr const char* kMeasureSet = "1234567890,.<>";

// One row of the table below. The lookup takes the first row with a matching index, so a second
// row for the same index would have no effect; otherwise the order of the rows is free.
struct IndexFilter {
    int index;
    KeyFilterKind kind;
};

// Every filtered index of txtFields; an index not listed has no filter.
constexpr std::array kFilteredIndices = {
    // phones
    IndexFilter{1, KeyFilterKind::Phone},
    IndexFilter{2, KeyFilterKind::Phone},
    IndexFilter{4, KeyFilterKind::Phone},
    // level, rows 1 to 10
    IndexFilter{5, KeyFilterKind::Measure},
    IndexFilter{7, KeyFilterKind::Measure},
    IndexFilter{8, KeyFilterKind::Measure},
    IndexFilter{10, KeyFilterKind::Measure},
    IndexFilter{11, KeyFilterKind::Measure},
    IndexFilter{13, KeyFilterKind::Measure},
    IndexFilter{14, KeyFilterKind::Measure},
    IndexFilter{16, KeyFilterKind::Measure},
    IndexFilter{17, KeyFilterKind::Measure},
    IndexFilter{19, KeyFilterKind::Measure},
    // MER
    IndexFilter{33, KeyFilterKind::Measure},
    IndexFilter{34, KeyFilterKind::Measure},
    IndexFilter{35, KeyFilterKind::Measure},
    IndexFilter{36, KeyFilterKind::Measure},
    IndexFilter{37, KeyFilterKind::Measure},
    IndexFilter{38, KeyFilterKind::Measure},
    IndexFilter{39, KeyFilterKind::Measure},
    IndexFilter{59, KeyFilterKind::Measure},
    IndexFilter{70, KeyFilterKind::Measure},
    IndexFilter{71, KeyFilterKind::Measure},
    // C/N
    IndexFilter{72, KeyFilterKind::Measure},
    IndexFilter{73, KeyFilterKind::Measure},
    IndexFilter{74, KeyFilterKind::Measure},
    IndexFilter{78, KeyFilterKind::Measure},
    IndexFilter{79, KeyFilterKind::Measure},
    IndexFilter{80, KeyFilterKind::Measure},
    IndexFilter{81, KeyFilterKind::Measure},
    IndexFilter{82, KeyFilterKind::Measure},
    IndexFilter{83, KeyFilterKind::Measure},
    IndexFilter{84, KeyFilterKind::Measure},
    // CBER
    IndexFilter{20, KeyFilterKind::Cber},
    IndexFilter{22, KeyFilterKind::Cber},
    IndexFilter{23, KeyFilterKind::Cber},
    IndexFilter{25, KeyFilterKind::Cber},
    IndexFilter{26, KeyFilterKind::Cber},
    IndexFilter{28, KeyFilterKind::Cber},
    IndexFilter{29, KeyFilterKind::Cber},
    IndexFilter{30, KeyFilterKind::Cber},
    IndexFilter{31, KeyFilterKind::Cber},
    IndexFilter{32, KeyFilterKind::Cber},
    // channel numbers: rows 1 to 6, then rows 7 to 10
    IndexFilter{42, KeyFilterKind::ChannelLow},
    IndexFilter{46, KeyFilterKind::ChannelLow},
    IndexFilter{43, KeyFilterKind::ChannelLow},
    IndexFilter{44, KeyFilterKind::ChannelLow},
    IndexFilter{49, KeyFilterKind::ChannelLow},
    IndexFilter{41, KeyFilterKind::ChannelLow},
    IndexFilter{47, KeyFilterKind::ChannelHigh},
    IndexFilter{40, KeyFilterKind::ChannelHigh},
    IndexFilter{48, KeyFilterKind::ChannelHigh},
    IndexFilter{45, KeyFilterKind::ChannelHigh},
    // postcodes, registry number
    IndexFilter{75, KeyFilterKind::Code},
    IndexFilter{76, KeyFilterKind::Code},
    IndexFilter{77, KeyFilterKind::Code},
};

// The accepted sets are string literals, which live as long as the program, so a KeyFilter can be
// copied and kept without owning anything. KeyFilterKind::None leaves the switch and gets a null
// set.
KeyFilter filterOfKind(KeyFilterKind kind) {
    switch (kind) {
    case KeyFilterKind::None:
        break;
    case KeyFilterKind::Phone:
        return {kind, false, "1234567890 "};
    case KeyFilterKind::Measure:
        return {kind, true, kMeasureSet};
    case KeyFilterKind::Cber:
        return {kind, true, "1234567890E-,.x<>"};
    // Both kinds take digits only, but the returned filter keeps its own kind because the warning
    // text is chosen by it.
    case KeyFilterKind::ChannelLow:
    case KeyFilterKind::Code:
        return {kind, false, kDigits};
    case KeyFilterKind::ChannelHigh:
        return {kind, false, "1234567890ABCDS"};
    }
    return {KeyFilterKind::None, false, nullptr};
}

} // namespace

// A number without a row, including the -1 that txtFieldsIndex returns for a foreign name, gets
// the filter of kind None.
KeyFilter keyFilterOf(int index) {
    const auto it = std::find_if(kFilteredIndices.begin(), kFilteredIndices.end(),
                                 [index](const IndexFilter& f) { return f.index == index; });
    return filterOfKind(it == kFilteredIndices.end() ? KeyFilterKind::None : it->kind);
}

// The number is what lies between the 10 characters of the prefix and the closing bracket: for
// "txtFields(51)", 13 - 10 - 1 = 2 characters are read, giving 51. Empty brackets or other text
// between them fail the conversion and give -1.
int txtFieldsIndex(const QString& objectName) {
    static const QString prefix = QStringLiteral("txtFields(");
    if (!objectName.startsWith(prefix) || !objectName.endsWith(QLatin1Char(')'))) return -1;
    bool ok = false;
    const int index = objectName.mid(prefix.size(), objectName.size() - prefix.size() - 1).toInt(&ok);
    return ok ? index : -1;
}

int Filtrar_Tecla(int code, const char* accepted) {
    // Tested before the set, so backspace passes even where `accepted` is null.
    if (code == kBackspaceCode) return code;
    if (code <= 0 || !accepted) return 0;
    // The cast keeps a byte above 127 from comparing as a negative number where char is signed. A
    // code above 255 can match nothing and is dropped.
    for (const char* c = accepted; *c; ++c)
        if (static_cast<unsigned char>(*c) == code) return code;
    return 0;
}

// With a Measure filter, code 44 (comma) becomes 46 (point), is found in the set and is returned
// as 46. With a Phone filter it stays 44, is not in the set and comes back as 0.
int filterTypedCode(const KeyFilter& filter, int code) {
    // This has to come first: the set of kind None is null, and Filtrar_Tecla would drop
    // everything but backspace.
    if (filter.kind == KeyFilterKind::None) return code;
    if (filter.commaToPoint && code == ',') code = '.';
    return Filtrar_Tecla(code, filter.accepted);
}

// Kind None has no warning and gives an empty text.
QString keyFilterWarning(KeyFilterKind kind, Lang lang) {
    switch (kind) {
    case KeyFilterKind::None:
        break;
    case KeyFilterKind::Phone:
        return ft::phones.in(lang);
    case KeyFilterKind::Measure:
        return ft::measures.in(lang);
    case KeyFilterKind::Cber:
        return ft::cber.in(lang);
    case KeyFilterKind::ChannelLow:
        return ft::channelDab.in(lang);
    case KeyFilterKind::ChannelHigh:
        return ft::channelBand3.in(lang);
    case KeyFilterKind::Code:
        return ft::codes.in(lang);
    }
    return {};
}

QString keyFilterTitle(KeyFilterKind kind, Lang lang, const QString& fileTitle) {
    return kind == KeyFilterKind::ChannelLow ? ft::channelDabTitle.in(lang) : fileTitle;
}

} // namespace morvex
