#pragma once

// Lines of text on pages: each line at the left margin under the one before, a new page when
// the page is full. The same drawing goes to a printer, a PDF file or any paged device.

#include <QMarginsF>
#include <QString>
#include <QStringList>

class QIODevice;
class QPagedPaintDevice;

namespace morvex {

// A plain, readable page: Arial 8 points (the metric-compatible Liberation Sans where Arial is
// missing), 15 mm margins left, top and bottom and 10 mm right, so that a line as wide as the
// editor's report box (7.29 inches in Arial 8.25) fits on A4 and Letter alike and a full
// report takes two sheets.
inline constexpr double kPageFontPoints = 8.0;
inline const QMarginsF kPageMarginsMm{15, 15, 10, 15};
QString pageFontFamily();

// Draws the lines on the device, starting a new page whenever the next line would not fit.
// False with a reason when the device cannot be drawn on or a page cannot be started.
bool paintLinePages(QPagedPaintDevice& device, const QStringList& lines, QString* error = nullptr);

// The lines as an A4 PDF (text kept as text, so it can be searched and copied), written through
// ReplacingFile: a failure (a full disk, a link or a read-only file at `path`) leaves the old
// file as it was; false with the reason then.
bool writeLinesPdf(const QStringList& lines, const QString& path, const QString& title,
                   QString* error = nullptr);

// The same PDF into an open device (a buffer, for a file that carries it inside).
bool writeLinesPdf(const QStringList& lines, QIODevice* device, const QString& title,
                   QString* error = nullptr);

} // namespace morvex
