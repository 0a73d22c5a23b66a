#pragma once

// Texts of morvex-desk, the operator's window, side by side. Texts with %1, %2 take arguments
// through QString::arg.

#include "lang/lang.h"

namespace morvex::texts::desk {

// Window and menus.
extern const BiText windowTitle;
extern const BiText menuFile;
extern const BiText actionOpenSqlite;
extern const BiText actionOpenPostgres;
extern const BiText actionImport;
extern const BiText actionInbox;
extern const BiText actionImportFolder;
extern const BiText importFilter;
extern const BiText actionLimits;
extern const BiText actionQuit;
extern const BiText menuView;
extern const BiText actionColourByStatus;
extern const BiText actionColourByNorm;
extern const BiText actionShowAll;
extern const BiText actionFocusFilter;
extern const BiText actionRefresh;
extern const BiText sqliteFilter;

// Filters and table.
extern const BiText filterText;
extern const BiText filterTextPlaceholder;
extern const BiText filterFrom;
extern const BiText filterTo;
extern const BiText filterProvince;
extern const BiText filterStatus;
extern const BiText filterBelowNorm;
extern const BiText filterAll;
extern const BiText filterClear;
// The plural wording; countOneIncident is the separate text for a count of exactly 1.
extern const BiText countIncidents; // %1
extern const BiText countOneIncident;
extern const BiText columnDate;
extern const BiText columnCompany;
extern const BiText columnProvince;
extern const BiText columnTown;
extern const BiText columnSignal;
extern const BiText columnChannels;
extern const BiText columnWorstMer;
extern const BiText columnStatus;
extern const BiText columnBelowNorm;
extern const BiText yes;

// Status.
extern const BiText statusNew;
extern const BiText statusInProgress;
extern const BiText statusClosed;
extern const BiText statusBox;
extern const BiText statusWho;
extern const BiText statusNote;
extern const BiText statusSave;
extern const BiText statusHistory; // %1 when, %2 who, %3 status, %4 note
extern const BiText statusSaved;

// Detail tabs.
extern const BiText tabReport;
extern const BiText tabChannels;
extern const BiText tabPictures;
extern const BiText tabMap;
extern const BiText noIncident;
extern const BiText noPictures;
extern const BiText pictureUnreadable; // %1 name
extern const BiText channelRow;
extern const BiText channelChannel;
extern const BiText channelLevel;
extern const BiText channelCber;
extern const BiText channelMer;
extern const BiText channelCn;
extern const BiText channelQuality;
extern const BiText channelVerdict;
// One wording per outcome for a channel: it meets the norm, it fails it, a value could not be
// understood, or there is nothing measured. Only the middle two take an argument, so the outcome
// has to be known before the text is filled.
extern const BiText verdictOk;
extern const BiText verdictFails;    // %1 what fails
extern const BiText verdictUnparsed; // %1 what does not parse
extern const BiText verdictNotJudged;

// Chart.
extern const BiText chartTitle;
extern const BiText chartLevel;
extern const BiText chartMer;
extern const BiText chartChannel;
extern const BiText chartLevelMin; // %1
extern const BiText chartLevelMax; // %1
extern const BiText chartMerMin;   // %1
extern const BiText chartLevelFails;
extern const BiText chartMerFails;

// Map.
extern const BiText normBelow;
extern const BiText normWithin;
extern const BiText normNotJudged;
extern const BiText unparsedCoordinates; // %1 count
extern const BiText mapHelp;

// Imports.
extern const BiText importPanel;
extern const BiText importColumnTime;
extern const BiText importColumnFile;
extern const BiText importColumnResult;
extern const BiText importAdded;
extern const BiText importAlreadyThere; // %1 stored as
extern const BiText importSkipped;      // %1 reason
extern const BiText importSummary;      // %1 files, %2 added, %3 skipped
extern const BiText inboxWatching;      // %1 folder
extern const BiText inboxChoose;

// Connection and limits dialogs, messages.
extern const BiText connectTitle;
extern const BiText connectText;
extern const BiText connectHelp;
extern const BiText passwordTitle;
extern const BiText passwordText; // %1 server
extern const BiText limitsTitle;
extern const BiText limitsLevelMin;
extern const BiText limitsLevelMax;
extern const BiText limitsMerMin;
extern const BiText limitsCberMax;
extern const BiText openFailed; // %1 what, %2 reason
extern const BiText serverLost; // %1 server, %2 reason
extern const BiText connectionClosed;
extern const BiText opened; // %1 what
extern const BiText noDatabase;
extern const BiText ready;
extern const BiText databaseOnServer; // %1 database, %2 host, %3 port
extern const BiText connAddress;
extern const BiText connNotPairs;
extern const BiText connUnknownKeyword; // %1 keyword
extern const BiText connUnclosedQuote;
extern const BiText connSemicolon; // %1 keyword
extern const BiText connBadPort;

// Dates.
extern const BiText datePlaceholder;
extern const BiText dateCalendar;
extern const BiText dateInvalid;

// Working on incidents: columns, context menu, many at once.
extern const BiText columnAssignee;
extern const BiText columnPriority;
extern const BiText columnDuplicates;
extern const BiText menuColumns;
extern const BiText priorityLow;
extern const BiText priorityNormal;
extern const BiText priorityHigh;
extern const BiText priorityUrgent;
extern const BiText unassigned;
extern const BiText filterAssignee;
extern const BiText filterPriority;
extern const BiText actionOpenIncident;
extern const BiText actionChangeStatus;
extern const BiText actionAssign;
extern const BiText actionPriority;
extern const BiText actionCopy;
extern const BiText actionExportCsv;
extern const BiText actionExportPdf;
extern const BiText actionPrint;
extern const BiText actionReply;
extern const BiText actionComment;
extern const BiText actionSelectAll;
extern const BiText menuIncidents;
extern const BiText bulkStatusTitle;
extern const BiText bulkStatusText;  // %1 how many, %2 status
extern const BiText bulkStatusSaved; // %1 how many, %2 status
extern const BiText assignTitle;
extern const BiText assignText;    // %1 how many
extern const BiText assignSaved;   // %1 how many, %2 whom
extern const BiText prioritySaved; // %1 how many, %2 priority
extern const BiText nothingSelected;

// Follow-up: history and comments.
extern const BiText tabFollowUp;
extern const BiText historyTitle;
extern const BiText commentsTitle;
extern const BiText commentPlaceholder;
extern const BiText commentAdd;
extern const BiText commentLine; // %1 when, %2 who
extern const BiText noComments;
extern const BiText commentSaved;
extern const BiText assignedTo; // %1 whom
extern const BiText priorityIs; // %1 priority

// Duplicates.
extern const BiText duplicatesTitle;
extern const BiText duplicateSamePicture; // %1 picture name
extern const BiText duplicateNearby;      // %1 metres, %2 days
extern const BiText duplicateLine;        // %1 company, %2 town, %3 date, %4 why
extern const BiText noDuplicates;

// Out of the desk.
extern const BiText csvFilter;
extern const BiText pdfFilter;
extern const BiText exportListTitle;
extern const BiText exportDone;   // %1 how many, %2 file
extern const BiText exportFailed; // %1 file, %2 reason
extern const BiText listHeading;  // %1 filter, %2 how many, %3 when
extern const BiText filterNone;
extern const BiText describeText;     // %1
extern const BiText describeFrom;     // %1
extern const BiText describeTo;       // %1
extern const BiText describeProvince; // %1
extern const BiText describeStatus;   // %1
extern const BiText describeBelowNorm;
extern const BiText describeAssignee; // %1
extern const BiText describePriority; // %1
extern const BiText printSent;        // %1 printer
extern const BiText printFailed;      // %1 reason
extern const BiText replySubject;     // %1 date, %2 town, %3 company, %4 number
extern const BiText replyNoAddress;   // %1 what the incident has
extern const BiText replyNoMail;

} // namespace morvex::texts::desk
