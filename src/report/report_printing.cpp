#include "report/report_printing.h"

#include "report/display_lines.h"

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

} // namespace morvex
