#pragma once

// The lock that keeps a second copy of the program off a folder while one works in it.

#include <QLockFile>

namespace morvex {

enum class LockOutcome {
    Taken,  // this copy holds the lock now
    InUse,  // a copy that is still running holds it
    Failed, // the lock file cannot be made (a read-only folder, say)
};

// Takes the lock without waiting. A lock left behind by a copy that ended without releasing it
// (killed, or the machine went down) is recognised and taken over, however soon the next copy
// starts:
//   - on Linux by its process, which no longer runs (Qt's own test);
//   - on Windows by the lock file itself: a running copy keeps it open without letting anybody
//     delete it, so a lock file that can be deleted has no copy behind it. Process numbers are
//     no help there: Windows (and Wine even more so) gives a new process the number of one that
//     just ended, and the next copy would take the dead one's number for a running copy.
LockOutcome takeProgramLock(QLockFile& lock);

// The lock of the folder this run works in, held until the run ends. Every normal end removes
// the lock file: the object's end, and also an end at once (the close question's answers),
// which runs no destructor and so calls releaseProgramLocks() first.
class ProgramLock {
public:
    explicit ProgramLock(const QString& path);
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    LockOutcome take();
    QString fileName() const { return m_file.fileName(); }

private:
    QLockFile m_file;
};

// Releases (and so removes) every program lock this process holds. The program's end at once
// calls it; on Linux and on Windows alike, since neither removes a lock file by itself.
void releaseProgramLocks();

} // namespace morvex
