#include "pictures/picture_extractor.h"

#include "pictures/picture_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace morvex::pictures {

QString unsafeNameReason(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("empty name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("names a folder, not a file");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return QStringLiteral("holds a path separator");
        if (c == QLatin1Char(':')) return QStringLiteral("holds a drive or stream colon");
        if (c.unicode() == 0) return QStringLiteral("holds a NUL character");
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QStringLiteral("holds a control character");
    }
    return QString();
}

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The extraction's files: each is written whole under a temporary name of its own in the target
// folder, and all take their names only after one flush of the folder's file system. A crash
// or a full disk leaves every picture as it was before or as it is in the archive, never half
// written; one flush for all is what makes thousands of small pictures quick to extract.
class BatchWriter {
public:
    explicit BatchWriter(const QString& folder) : m_folder(folder) {}
    ~BatchWriter() {
        for (const Pending& p : m_pending)
            ::unlink(p.temp.constData());
        if (m_dirFd >= 0) ::close(m_dirFd);
    }
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Writes the entry's bytes under a temporary name; false with the reason when it could not.
    bool add(ArchiveReader& reader, const PictureEntry& entry, QString* error) {
        QByteArray temp;
        int fd = -1;
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            temp = QFile::encodeName(QDir(m_folder).filePath(
                QStringLiteral(".Morvex_extract_%1_%2.tmp").arg(::getpid()).arg(m_serial++)));
            fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            *error = systemError(errno);
            return false;
        }
        QFile out;
        bool ok = out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        if (ok) ok = reader.copyData(entry, &out, error) && out.flush();
        if (ok && out.error() != QFileDevice::NoError) {
            *error = out.errorString();
            ok = false;
        }
        out.close();
        if (!ok) {
            if (error->isEmpty()) *error = out.errorString();
            ::unlink(temp.constData());
            return false;
        }
        m_pending.append({temp, QFile::encodeName(QDir(m_folder).filePath(entry.name)), entry.name});
        return true;
    }

    // Flushes everything written, then gives each file its name. The names that failed come
    // back with their reasons.
    QList<SkippedPicture> commit() {
        QList<SkippedPicture> failed;
        if (m_pending.isEmpty()) return failed;
        m_dirFd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!flush()) {
            const QString reason = systemError(errno);
            for (const Pending& p : m_pending)
                failed.append({p.name, reason});
            return failed; // the destructor removes the temporary files
        }
        for (const Pending& p : std::as_const(m_pending)) {
            if (::rename(p.temp.constData(), p.target.constData()) == 0) continue;
            const int error = errno;
            failed.append({p.name, error == EISDIR || error == ENOTEMPTY || error == EEXIST
                                       ? QStringLiteral("a folder of that name is in the way")
                                       : systemError(error)});
            ::unlink(p.temp.constData());
        }
        m_pending.clear();
        // The new names themselves reach the disk.
        if (m_dirFd >= 0) ::fsync(m_dirFd);
        return failed;
    }

private:
    struct Pending {
        QByteArray temp;
        QByteArray target;
        QString name;
    };

    bool flush() {
#ifdef Q_OS_LINUX
        if (m_dirFd >= 0 && ::syncfs(m_dirFd) == 0) return true;
#endif
        // One data flush per file, all at the end.
        for (const Pending& p : std::as_const(m_pending)) {
            const int fd = ::open(p.temp.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return false;
            const bool synced = ::fdatasync(fd) == 0;
            const int error = errno;
            ::close(fd);
            if (!synced) {
                errno = error;
                return false;
            }
        }
        return true;
    }

    QString m_folder;
    QList<Pending> m_pending;
    int m_dirFd = -1;
    quint64 m_serial = 0;
};

} // namespace

ExtractOutcome extractArchive(const QString& archivePath, const QString& targetFolder) {
    ExtractOutcome outcome;
    ArchiveReader reader(archivePath);
    if (!reader.open(&outcome.error)) return outcome;
    outcome.opened = true;
    bool folderReady = false;
    BatchWriter batch(targetFolder);
    QList<ExtractedPicture> added;
    QSet<QString> addedNames;
    PictureEntry entry;
    while (reader.next(&entry)) {
        if (entry.name.isEmpty()) {
            ++outcome.passedOver;
            continue;
        }
        const QString unsafe = unsafeNameReason(entry.name);
        if (!unsafe.isEmpty()) {
            outcome.refused.append({entry.name, unsafe});
            continue;
        }
        if (!folderReady) {
            const QFileInfo target(targetFolder);
            if (target.exists() && !target.isDir()) {
                outcome.error = QStringLiteral("%1 is not a folder").arg(targetFolder);
                break;
            }
            if (!QDir().mkpath(targetFolder)) {
                outcome.error = QStringLiteral("the folder %1 could not be created").arg(targetFolder);
                break;
            }
            folderReady = true;
        }
        QString error;
        if (batch.add(reader, entry, &error)) {
            // In order: the later entry of a name takes the name's file.
            if (addedNames.contains(entry.name)) outcome.repeated.append(entry.name);
            addedNames.insert(entry.name);
            added.append({entry.name, entry.dataLength});
        } else
            outcome.failed.append({entry.name, error});
    }
    // A name that failed at the end failed for every entry that carried it.
    const QList<SkippedPicture> failed = batch.commit();
    QSet<QString> failedNames;
    for (const SkippedPicture& f : failed) {
        failedNames.insert(f.name);
        outcome.failed.append(f);
    }
    for (const ExtractedPicture& p : std::as_const(added))
        if (!failedNames.contains(p.name)) outcome.written.append(p);
    outcome.endedCleanly = reader.endedCleanly();
    outcome.endReason = reader.endReason();
    return outcome;
}

} // namespace morvex::pictures
