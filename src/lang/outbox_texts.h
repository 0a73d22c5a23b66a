#pragma once

// Texts of sending an incident and of the window of sent incidents.

#include "lang/lang.h"

namespace morvex::texts::outbox {

// The window "Incidencias enviadas" and its button on the command panel.
extern const BiText windowTitle;
extern const BiText columnDate;
extern const BiText columnCompany;
extern const BiText columnTown;
extern const BiText columnChannels;
extern const BiText columnPictures;
extern const BiText columnSent;
extern const BiText columnFile;
extern const BiText damaged; // %1 the reason
extern const BiText empty;
extern const BiText openReport;
extern const BiText showFolder;
extern const BiText sendAgain;
extern const BiText newFromThis;
extern const BiText close;
extern const BiText reportNotOpened; // %1 the reason
extern const BiText saveFirst;
extern const BiText replaceForm;   // %1 the chosen incident's company
extern const BiText replaceUnsent; // what follows replaceForm when the form's incident was not sent
extern const BiText newStarted;    // status line: %1 the company

// The question for the working group's address.
extern const BiText addressTitle;
extern const BiText addressText;
extern const BiText addressOk;
extern const BiText addressCancel;
extern const BiText addressEmpty;
extern const BiText addressBlank;
extern const BiText addressLineBreak;
extern const BiText addressQuery;
extern const BiText addressMailto;
extern const BiText addressNotOne;
extern const BiText addressPlaceholder;

// Pictures that may belong to another incident: %1 how many, %2 date, %3 time packed.
extern const BiText picturesTitle;
extern const BiText picturesUnknown;
extern const BiText picturesOlder;
extern const BiText picturesOther; // %4 company, %5 date of the incident they were packed for
extern const BiText picturesQuestion;
extern const BiText picturesNotRemoved; // %1 the archive, %2 the reason

// The bundle kept in the outbox.
extern const BiText outboxUnusable; // %1 the folder, %2 the reason

// The status line.
extern const BiText statusSaved;  // %1 HH:MM
extern const BiText statusSent;   // %1 the bundle's file name
extern const BiText statusNoMail; // %1 the bundle's path

// The mail's text.
extern const BiText bodyCompany;
extern const BiText bodyPlace;
extern const BiText bodyDate;
extern const BiText bodyChannels;
extern const BiText bodyChannel; // %1 the channel number
extern const BiText bodyPictures;
extern const BiText bodyBundle;

} // namespace morvex::texts::outbox
