#pragma once

#include "lang/lang.h"

namespace morvex {
struct PrintResult;
}

namespace morvex::texts {

// The printed incident report: its header, section titles and line labels, and the printer
// panel's messages.
namespace report {
extern const BiText header;
extern const BiText section1;
extern const BiText section2;
extern const BiText section3;

extern const BiText companyName;
extern const BiText installerRegister;
extern const BiText responsiblePerson;
extern const BiText landline;
extern const BiText mobile;
extern const BiText ownPhoneArrow; // line 14: the arrow alone; the user's own label follows
extern const BiText mail;
extern const BiText web;
extern const BiText address;
extern const BiText postcode;
extern const BiText town;
extern const BiText city;
extern const BiText measuringPlace;

extern const BiText analogDigital;
extern const BiText channel;
extern const BiText level;
extern const BiText cber;
extern const BiText mer;
extern const BiText cn;
extern const BiText quality;
extern const BiText observations;

extern const BiText polarisation;
extern const BiText broadcast;
extern const BiText signalType;
extern const BiText overallQuality;
extern const BiText modulation;
extern const BiText transmissionMode;
extern const BiText propagation; // two blanks after the colon, not three
extern const BiText antennaMaker;
extern const BiText satellite;
extern const BiText antennaHeight;
extern const BiText sameAntenna;
extern const BiText analogCoverage;
extern const BiText antennaType;
extern const BiText antennaAge;
extern const BiText cableLength;
extern const BiText cableAge;
extern const BiText instrument;
extern const BiText instrumentAge;
extern const BiText transmitterName;
extern const BiText transmitterPostcode;
extern const BiText transmitterTown;
extern const BiText transmitterCity;
extern const BiText pointDescription;
extern const BiText measurementDate;

extern const BiText printedOn; // + date
extern const BiText printedAt; // + time, then " ."

// Printer panel.
extern const BiText pdfEntry;    // the line after the printers
extern const BiText sendEntry;   // the last line: the incident as one file to send
extern const BiText sendSubject; // %1 company, %2 measurement date
extern const BiText sendFailedTitle;
extern const BiText sendFailed; // %1 the reason
// Why no bundle was made: %1 the file concerned, %2 the system's reason or a size in bytes.
extern const BiText sendUnreadable;
extern const BiText sendNotRegular;
extern const BiText sendTooLarge;
extern const BiText sendNoReport;
extern const BiText sendNotWritten;
extern const BiText sendNoMail;      // %1 the bundle's path
extern const BiText folderNotOpened; // %1 the folder
extern const BiText willUsePrinter;  // %1 the printer's device name
extern const BiText pdfWritten;      // %1 the file's path
extern const BiText printFailed;     // %1 the printer, %2 the reason
extern const BiText pdfFailed;       // %1 the file, %2 the reason
extern const BiText printFailedTitle;
// Why a job did not print (the %2 of printFailed), one per PrintResult::Problem.
extern const BiText noPrinterChosen;
extern const BiText printerGone;
extern const BiText printerNotAccepting;
extern const BiText printerUnusable;
extern const BiText pagesNotDrawn;
extern const BiText jobNotTaken;
extern const BiText printServiceSays; // %1 the print service's own message on the printer
// A job taken by a stopped printer waits in its queue.
extern const BiText printerStopped; // %1 the printer's device name
extern const BiText printerStoppedTitle;

// Why a job did not print, in the window's language; the print service's own words (in the
// system's language) follow on a line of their own.
QString printProblem(const PrintResult& result, Lang lang);
} // namespace report

} // namespace morvex::texts
