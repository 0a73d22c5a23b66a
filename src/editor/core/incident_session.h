#pragma once

// The incident of one run of the form, without its window: the data file and its record 1, the
// run counter and the previous run, the first run's mark, and what the close writes and asks.
// The form hands in its record when one is written (the record source); every box goes through
// the services' dialogs.

#include "lang/lang.h"
#include "platform/services.h"
#include "record/data_file.h"
#include "record/incident_record.h"

#include <QDateTime>

#include <functional>

namespace morvex {

class IncidentSession {
public:
    // The form's record as it stands now; called each time record 1 is written.
    using RecordSource = std::function<const IncidentRecord&()>;
    IncidentSession(Lang lang, const Services& services, RecordSource form);

    // The folder of the data and INI files: the services' program folder.
    QString folder() const;

    // ---- the data file ----
    // Opens (or creates) the data file in the folder. True when it is open and holds a report.
    bool openDataFile(QString* error = nullptr);
    // Record 1 into `into`; false with the system's reason.
    bool readRecord(IncidentRecord& into, QString* error = nullptr);
    // The form's record as record 1; false with the system's reason.
    bool writeRecord(QString* error = nullptr);
    // When record 1 is written: the box that says a write failed names the moment.
    enum class WriteMoment { Save, Close };
    // writeRecord; on failure a box names the file and the reason and offers to try again.
    // False when the user gave up.
    bool writeRecordOrAsk(WriteMoment moment);
    // The size label's text: the file's length.
    QString sizeText() const { return m_dataFile.sizeText(); }
    DataFile& dataFile() { return m_dataFile; }

    // ---- the run ----
    // Reads the counter and the previous run's close from the settings: this run's count is one
    // more than the stored one.
    void beginRun();
    int runCount() const { return m_runCount; }
    QDateTime previousRun() const { return m_previousRun; }
    // The first start on this machine (or with settings that have lost the counter).
    bool isFirstRun() const { return m_runCount < 2; }
    // The first run's mark in Start.ini and Edicion.ini; a file that cannot be written is left
    // as it was.
    void writeFirstRunSection() const;
    // The counter label's caption and tool tip.
    QString runCounterCaption() const;
    QString previousRunTip() const;
    // The counter and this close's time into the settings; a failure is said once a run.
    void storeRunCounter();

    // ---- the close ----
    // What the close came to, and what the form still has to do.
    enum class CloseOutcome {
        AlreadyClosed, // a close was handled before: nothing was asked or written
        Written,       // not editing: record 1 written, the counter stored
        EditsKept,     // editing, "Yes": counter stored, record 1 written; the form keeps its copy
                       // and leaves editing, then the program ends at once
        EditsDropped,  // editing, "No": counter stored, nothing written; the program ends at once
    };
    // The close request: while editing, the question whether to keep the changes comes first
    // (Yes or No, no escape); then the counter and record 1 as the outcome says.
    CloseOutcome close(bool editing);
    bool closed() const { return m_closed; }

private:
    Lang m_lang;
    Services m_services;
    RecordSource m_form;
    DataFile m_dataFile;
    int m_runCount = 0;
    QDateTime m_previousRun;
    bool m_closed = false;
};

} // namespace morvex
