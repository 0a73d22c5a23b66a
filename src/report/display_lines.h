#pragma once

// The lines a multi-line text box without scroll bars shows: its text broken at line breaks
// and, where a line is wider than the box, at word boundaries. The measuring is handed in, so
// the rule is the same for any font and any box.

#include <QString>
#include <QStringList>

#include <functional>

namespace morvex {

// Width of a piece of text in the box's font, in the unit of maxWidth.
using TextWidth = std::function<double(const QString&)>;

// Each line of text (split at CR LF, or a lone LF or CR) broken into display lines of at most
// maxWidth. A line breaks after the last blank that still fits; the blanks stay at the end of
// the first part, which is measured without them. A word wider than the box breaks after its
// last character that fits (at least one character per display line). An empty line is one
// empty display line. Concatenating a line's display lines gives the line back.
QStringList displayLines(const QString& text, const TextWidth& width, double maxWidth);

} // namespace morvex
