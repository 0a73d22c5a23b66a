#include "platform/program_lock.h"

#include <QFile>

namespace morvex {

LockOutcome takeProgramLock(QLockFile& lock) {
    lock.setStaleLockTime(0); // only a lock without its copy is stale, however old
    if (lock.tryLock(0)) return LockOutcome::Taken;
    if (lock.error() != QLockFile::LockFailedError) return LockOutcome::Failed;
#ifdef Q_OS_WIN
    if (QFile::remove(lock.fileName()) && lock.tryLock(0)) return LockOutcome::Taken;
#endif
    return LockOutcome::InUse;
}

} // namespace morvex
