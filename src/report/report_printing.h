#pragma once

// The report as the printer gets it: the display lines of the editor's hidden report box
// (10500 twips wide, Arial 8.25), after one empty line.

#include <QFont>
#include <QString>
#include <QStringList>

namespace morvex {

// The report box's font: Arial 8.25 points as the editor shows it at 96 dots per inch, that
// is 11 pixels, fixed in pixels so the lines break the same on every screen and without one.
QFont reportBoxFont();
// The box's width, 10500 twips, in pixels.
inline constexpr int kReportBoxWidthPixels = 700;

// The report's display lines in that box.
QStringList reportDisplayLines(const QString& report);
// What Imprimir_Texto sends: one empty line, then every display line.
QStringList printedReportLines(const QString& report);

// The PDF that the printer list's last entry writes, in the data folder.
inline constexpr const char* kReportPdfName = "Morvex_informe.pdf";
inline constexpr const char* kReportPdfTitle = "Morvex informe";

// Those pages as the bytes of a PDF file (the report that travels in the incident's bundle);
// empty with the reason when they cannot be drawn.
QByteArray reportPdf(const QString& report, QString* error = nullptr);

} // namespace morvex
