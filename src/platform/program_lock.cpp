#include "platform/program_lock.h"

#include <QFile>
#include <QList>

#include <mutex>

namespace morvex {

namespace {
// The locks held now; ProgramLock objects enter when taken and leave when they end.
std::mutex& heldMutex() {
    static std::mutex m;
    return m;
}
QList<QLockFile*>& held() {
    static QList<QLockFile*> locks;
    return locks;
}
} // namespace

LockOutcome takeProgramLock(QLockFile& lock) {
    lock.setStaleLockTime(0); // only a lock without its copy is stale, however old
    if (lock.tryLock(0)) return LockOutcome::Taken;
    if (lock.error() != QLockFile::LockFailedError) return LockOutcome::Failed;
#ifdef Q_OS_WIN
    if (QFile::remove(lock.fileName()) && lock.tryLock(0)) return LockOutcome::Taken;
#endif
    return LockOutcome::InUse;
}

ProgramLock::ProgramLock(const QString& path) : m_file(path) {}

ProgramLock::~ProgramLock() {
    {
        const std::lock_guard<std::mutex> guard(heldMutex());
        held().removeAll(&m_file);
    }
    m_file.unlock();
}

LockOutcome ProgramLock::take() {
    const LockOutcome outcome = takeProgramLock(m_file);
    if (outcome == LockOutcome::Taken) {
        const std::lock_guard<std::mutex> guard(heldMutex());
        if (!held().contains(&m_file)) held().append(&m_file);
    }
    return outcome;
}

void releaseProgramLocks() {
    const std::lock_guard<std::mutex> guard(heldMutex());
    // unlock() closes the file, then deletes it: on Windows the handle must go first.
    for (QLockFile* lock : std::as_const(held()))
        lock->unlock();
    held().clear();
}

} // namespace morvex
