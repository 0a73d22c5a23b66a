/*
 * Draws text lines down the pages of a paged device and, for PDFs, sets up an A4 writer around
 * that drawing. The path version runs the device version on a temporary file, which takes the
 * target's name only after drawing and all writes have succeeded.
 */
#include "platform/line_pages.h"

#include "platform/file_rules.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace morvex {

QString pageFontFamily() {
    return QStringLiteral("Arial");
}

bool paintLinePages(QPagedPaintDevice& device, const QStringList& lines, QString* error) {
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error) *error = QString::fromLatin1(kDrawingNotStarted);
        return false;
    }
    QFont font(pageFontFamily());
    font.setPointSizeF(kPageFontPoints);
    painter.setFont(font);
    // Measured for this device, so that ascent and spacing are in the same pixels as the page
    // height.
    const QFontMetricsF metrics(font, &device);
    // The painter's origin is the top left corner of the area inside the margins.
    const double height = device.pageLayout().paintRectPixels(device.logicalDpiY()).height();
    // drawText takes the baseline, so the first one lies one ascent below the top margin.
    double y = metrics.ascent();
    for (const QString& line : lines) {
        // Tested before drawing, so a full last page is followed by no blank one; an empty list
        // still gives one page.
        if (y + metrics.descent() > height) {
            if (!device.newPage()) {
                painter.end();
                if (error) *error = QString::fromLatin1(kPageNotStarted);
                return false;
            }
            y = metrics.ascent();
        }
        // Nothing wraps here: a line too wide runs on past the right margin.
        painter.drawText(QPointF(0, y), line);
        y += metrics.lineSpacing();
    }
    if (!painter.end()) {
        if (error) *error = QString::fromLatin1(kDocumentNotEnded);
        return false;
    }
    return true;
}

bool writeLinesPdf(const QStringList& lines, QIODevice* device, const QString& title, QString* error) {
    QPdfWriter writer(device);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Morvex"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kPageMarginsMm,
                                     QPageLayout::Millimeter));
    return paintLinePages(writer, lines, error);
}

bool writeLinesPdf(const QStringList& lines, const QString& path, const QString& title, QString* error) {
    ReplacingFile file(path);
    if (!file.open(error)) return false;
    // QPdfWriter does not look at the results of its writes: the file's checks do.
    if (!writeLinesPdf(lines, &file.device(), title, error)) {
        // The file's own reason replaces the general drawing error.
        if (error && !file.writeFailure().isEmpty()) *error = file.writeFailure();
        file.cancel();
        return false;
    }
    // The writer is already destroyed here, so the PDF is complete before commit flushes and
    // closes it.
    return file.commit(error);
}

} // namespace morvex
