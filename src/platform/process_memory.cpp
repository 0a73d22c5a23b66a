#include "platform/process_memory.h"

#include <QFile>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace morvex {

qint64 residentBytes() {
#if defined(Q_OS_LINUX)
    // statm: total and resident size, in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    bool ok = false;
    const qint64 pages = fields.value(1).toLongLong(&ok);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return ok && pageSize > 0 ? pages * pageSize : -1;
#else
    return -1;
#endif
}

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // A fixed threshold also ends glibc's raising of it after each large block freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace morvex
