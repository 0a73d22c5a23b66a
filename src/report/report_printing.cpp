/*
 * Breaks the report into lines using the metrics of one fixed font, and can draw those lines as a
 * PDF in memory. The steps build on each other: font, display lines, printed lines, PDF.
 */
#include "report/report_printing.h"

#include "platform/line_pages.h"
#include "report/display_lines.h"

#include <QBuffer>

#include <QFontMetricsF>

namespace morvex {

QFont reportBoxFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

QStringList reportDisplayLines(const QString& report) {
    const QFontMetricsF metrics(reportBoxFont());
    return displayLines(
        report, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
        kReportBoxWidthPixels);
}

QStringList printedReportLines(const QString& report) {
    return QStringList{QString()} + reportDisplayLines(report);
}

QByteArray reportPdf(const QString& report, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // On failure, bytes already in the buffer are dropped, so no partial PDF is returned.
    if (!writeLinesPdf(printedReportLines(report), &buffer, QString::fromLatin1(kReportPdfTitle), error))
        return QByteArray();
    return bytes;
}

} // namespace morvex
