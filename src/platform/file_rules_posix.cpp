// The file rules on POSIX systems: lstat() and O_NOFOLLOW for the link rule, fsync() of the
// file and of its folder, rename() for the replacement.

#include "platform/file_rules.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvex {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

QString refusalOf(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return QString::fromLatin1(kRefusalSymbolicLink);
    if (!S_ISREG(st.st_mode)) return QString::fromLatin1(kRefusalNotRegular);
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) return QString::fromLatin1(kRefusalReadOnly);
    return QString();
}

// The reason for a failed open(); a link met by O_NOFOLLOW gives ELOOP.
QString openFailure(int error) {
    return error == ELOOP ? QString::fromLatin1(kRefusalSymbolicLink) : systemReason(error);
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Gives a new file the owner, group and permissions of the one it replaces. The owner first: a
// change of owner clears the set-id bits, which the mode then restores. Only an administrator
// may give a file away; for anybody else the file stays theirs. False (errno set) when an
// administrator could not.
bool takeOverOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::geteuid() == 0) return false;
    ::fchmod(fd, old.st_mode & 07777); // exactly the old permissions, whatever the umask
    return true;
}

} // namespace

QString writeRefusal(const QString& path) {
    struct stat st {};
    // Missing (a dangling link is not missing: lstat sees the link): writing creates the file.
    if (::lstat(native(path).constData(), &st) != 0) return QString();
    return refusalOf(st);
}

QString folderRefusal(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0) return QString();
    if (S_ISLNK(st.st_mode)) return QString::fromLatin1(kRefusalSymbolicLink);
    if (!S_ISDIR(st.st_mode)) return QString::fromLatin1(kRefusalNotFolder);
    return QString();
}

bool openForUpdate(QFile& file, const QString& path, QString* error) {
    if (file.isOpen()) file.close();
    if (const QString refusal = writeRefusal(path); !refusal.isEmpty()) return fail(error, refusal);
    // O_NONBLOCK: a pipe put there after the check must not hang the open.
    const int fd =
        ::open(native(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return fail(error, openFailure(errno));
    struct stat st {};
    QString refusal;
    if (::fstat(fd, &st) != 0)
        refusal = systemReason(errno);
    else
        refusal = refusalOf(st);
    if (refusal.isEmpty() && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refusal = systemReason(errno);
    if (!refusal.isEmpty()) {
        ::close(fd);
        return fail(error, refusal);
    }
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        const QString why = file.errorString();
        ::close(fd);
        return fail(error, why);
    }
    return true;
}

ReceivedOpen openReceivedFile(QFile& file, const QString& path, const QString& walked, QString* error) {
    if (file.isOpen()) file.close();
    auto failed = [&](int code) {
        if (error) *error = code == ELOOP ? QString::fromLatin1(kRefusalSymbolicLink) : systemReason(code);
        return code == ELOOP     ? ReceivedOpen::Link
               : code == ENOENT  ? ReceivedOpen::Missing
               : code == ENOTDIR ? ReceivedOpen::Missing
                                 : ReceivedOpen::Failed;
    };
    // O_NONBLOCK: a pipe at the path must not hang the open; it is refused below.
    constexpr int kRead = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = -1;
    if (walked.isEmpty()) {
        fd = ::open(native(path).constData(), kRead);
        if (fd < 0) return failed(errno);
    } else {
        // Both made absolute first: relativeFilePath() reads a relative path as one inside the
        // folder ("inbox/a.dat" from "inbox" would be "inbox/inbox/a.dat").
        const QString relative =
            QDir(QFileInfo(walked).absoluteFilePath()).relativeFilePath(QFileInfo(path).absoluteFilePath());
        const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.isEmpty() || QDir::isAbsolutePath(relative) ||
            std::any_of(parts.begin(), parts.end(),
                        [](const QString& p) { return p == QLatin1String(".."); })) {
            if (error) *error = QStringLiteral("not inside the folder it was found in");
            return ReceivedOpen::Failed;
        }
        // The folder itself is the one the user named (it may be a link); below it nothing is
        // followed.
        int folder = ::open(native(walked).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) return failed(errno);
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const QByteArray part = native(parts[i]);
            const int next =
                ::openat(folder, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            int why = errno;
            // A link to a folder gives ENOTDIR here: told apart from a file in the way.
            struct stat st {};
            if (next < 0 && ::fstatat(folder, part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                why = ELOOP;
            ::close(folder);
            if (next < 0) return failed(why);
            folder = next;
        }
        fd = ::openat(folder, native(parts.last()).constData(), kRead | O_NOFOLLOW);
        const int why = errno;
        ::close(folder);
        if (fd < 0) return failed(why);
    }
    struct stat st {};
    ReceivedOpen kind = ReceivedOpen::Opened;
    if (::fstat(fd, &st) != 0)
        kind = failed(errno);
    else if (S_ISDIR(st.st_mode))
        kind = ReceivedOpen::Folder;
    else if (!S_ISREG(st.st_mode))
        kind = ReceivedOpen::NotRegular;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        kind = failed(errno);
    if (kind == ReceivedOpen::Folder || kind == ReceivedOpen::NotRegular)
        if (error) *error = QString::fromLatin1(kRefusalNotRegular);
    if (kind != ReceivedOpen::Opened) {
        ::close(fd);
        return kind;
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (error) *error = file.errorString();
        ::close(fd);
        return ReceivedOpen::Failed;
    }
    return ReceivedOpen::Opened;
}

bool syncFile(QFileDevice& file, QString* error) {
    if (!file.flush()) return fail(error, file.errorString());
    if (::fsync(file.handle()) != 0) return fail(error, systemReason(errno));
    return true;
}

bool syncFolder(const QString& folder, QString* error) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(error, systemReason(errno));
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL; // EINVAL: folders cannot be synced here
    const int why = errno;
    ::close(fd);
    return synced || fail(error, systemReason(why));
}

// --- ReplacingFile ----------------------------------------------------------------------------

ReplacingFile::ReplacingFile(const QString& target) : m_target(target) {}

ReplacingFile::~ReplacingFile() {
    cancel();
}

bool ReplacingFile::open(QString* error) {
    cancel();
    if (const QString refusal = writeRefusal(m_target); !refusal.isEmpty()) return fail(error, refusal);
    const QString folder = folderOf(m_target);
    removeStaleTemporaries(folder, processStartTime());
    struct stat old {};
    const bool replacing = ::lstat(native(m_target).constData(), &old) == 0;
    const mode_t mode = replacing ? (old.st_mode & 07777) : 0666; // a new file: less the umask
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            QDir(folder).filePath(QStringLiteral(".mvx%1_%2.tmp")
                                      .arg(::getpid())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd =
            ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(error, systemReason(errno));
        }
        if (replacing && !takeOverOwnerAndMode(fd, old)) {
            const int why = errno;
            ::close(fd);
            ::unlink(native(path).constData());
            return fail(error, systemReason(why));
        }
        m_tempPath = path;
        m_temp.setFileName(path);
        m_temp.clearFailure();
        if (!m_temp.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            const QString why = m_temp.errorString();
            ::close(fd);
            cancel();
            return fail(error, why);
        }
        return true;
    }
    return fail(error, systemReason(EEXIST));
}

bool ReplacingFile::write(const QByteArray& bytes, QString* error) {
    if (m_temp.write(bytes) == bytes.size()) return true;
    return fail(error, m_temp.failure().isEmpty() ? m_temp.errorString() : m_temp.failure());
}

qint64 ReplacingFile::copyFrom(QFile& source, qint64 size) {
#ifdef Q_OS_LINUX
    const int in = source.handle();
    const int to = m_temp.handle();
    const qint64 start = m_temp.pos();
    if (in < 0 || to < 0 || !m_temp.flush()) return 0;
    loff_t from = source.pos();
    const loff_t first = from;
    loff_t at = start;
    while (from - first < size) {
        const ssize_t n = ::copy_file_range(in, &from, to, &at, size_t(size - (from - first)), 0);
        if (n <= 0) break;
    }
    const qint64 copied = from - first;
    if (copied > 0 && (!m_temp.seek(start + copied) || !source.seek(from))) return 0;
    // The disk starts on these bytes while the next ones are copied; the flush before the
    // rename then has little left to wait for.
    if (copied > 0) ::sync_file_range(to, start, copied, SYNC_FILE_RANGE_WRITE);
    return copied;
#else
    Q_UNUSED(source);
    Q_UNUSED(size);
    return 0;
#endif
}

bool ReplacingFile::commit(QString* error) {
    auto failAndCancel = [&](const QString& why) {
        cancel();
        return fail(error, why);
    };
    if (!m_temp.isOpen()) return failAndCancel(QString::fromLatin1(kFailureNotOpen));
    if (!m_temp.failure().isEmpty()) return failAndCancel(m_temp.failure());
    if (!m_temp.flush()) return failAndCancel(m_temp.errorString());
    if (::fsync(m_temp.handle()) != 0) return failAndCancel(systemReason(errno));
    m_temp.close();
    if (m_temp.error() != QFileDevice::NoError) return failAndCancel(m_temp.errorString());
    // Whatever was put at the target's name while we wrote is judged again.
    if (const QString refusal = writeRefusal(m_target); !refusal.isEmpty()) return failAndCancel(refusal);
    if (::rename(native(m_tempPath).constData(), native(m_target).constData()) != 0)
        return failAndCancel(systemReason(errno));
    m_tempPath.clear();
    // The new name reaches the disk as well. The file is in place and whole by now, so a folder
    // that cannot be synced changes nothing the caller could mend.
    syncFolder(folderOf(m_target), nullptr);
    return true;
}

void ReplacingFile::cancel() {
    if (m_temp.isOpen()) m_temp.close();
    if (!m_tempPath.isEmpty()) ::unlink(native(m_tempPath).constData());
    m_tempPath.clear();
}

// --- ReplacingBatch ---------------------------------------------------------------------------

ReplacingBatch::ReplacingBatch(const QString& folder) : m_folder(folder) {}

ReplacingBatch::~ReplacingBatch() {
    abandon();
    for (const Pending& p : std::as_const(m_pending))
        ::unlink(native(p.temp).constData());
}

QFile* ReplacingBatch::begin(const QString& name, QString* error) {
    abandon();
    if (m_serial == 0) removeStaleTemporaries(m_folder, processStartTime());
    const QString target = QDir(m_folder).filePath(name);
    if (const QString refusal = writeRefusal(target); !refusal.isEmpty()) {
        fail(error, refusal);
        return nullptr;
    }
    int fd = -1;
    QString temp;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = QDir(m_folder).filePath(
            QStringLiteral(".Morvex_extract_%1_%2.tmp").arg(::getpid()).arg(m_serial++));
        fd = ::open(native(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        fail(error, systemReason(errno));
        return nullptr;
    }
    // A picture extracted again over a user's file keeps the user's owner and permissions.
    struct stat old {};
    if (::lstat(native(target).constData(), &old) == 0 && !takeOverOwnerAndMode(fd, old)) {
        fail(error, systemReason(errno));
        ::close(fd);
        ::unlink(native(temp).constData());
        return nullptr;
    }
    m_current.setFileName(temp);
    m_current.clearFailure();
    if (!m_current.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        fail(error, m_current.errorString());
        ::close(fd);
        ::unlink(native(temp).constData());
        return nullptr;
    }
    m_currentTemp = temp;
    m_currentName = name;
    return &m_current;
}

bool ReplacingBatch::finish(QString* error) {
    if (m_currentTemp.isEmpty()) return fail(error, QString::fromLatin1(kFailureNotOpen));
    // The reason is taken before close(), which forgets it.
    QString why = m_current.failure();
    if (why.isEmpty() && !m_current.flush()) why = m_current.errorString();
    if (why.isEmpty()) {
        m_current.close();
        if (m_current.error() != QFileDevice::NoError) why = m_current.errorString();
    }
    if (!why.isEmpty()) {
        abandon();
        return fail(error, why);
    }
    m_pending.append({m_currentTemp, m_currentName});
    m_currentTemp.clear();
    m_currentName.clear();
    return true;
}

void ReplacingBatch::abandon() {
    if (m_current.isOpen()) m_current.close();
    if (!m_currentTemp.isEmpty()) ::unlink(native(m_currentTemp).constData());
    m_currentTemp.clear();
    m_currentName.clear();
}

bool ReplacingBatch::flushAll(QString* error) {
#ifdef Q_OS_LINUX
    const int dirFd = ::open(native(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        const bool synced = ::syncfs(dirFd) == 0;
        ::close(dirFd);
        if (synced) return true;
    }
#endif
    // One data flush per file, all at the end.
    for (const Pending& p : std::as_const(m_pending)) {
        const int fd = ::open(native(p.temp).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return fail(error, systemReason(errno));
        const bool synced = ::fdatasync(fd) == 0;
        const int why = errno;
        ::close(fd);
        if (!synced) return fail(error, systemReason(why));
    }
    return true;
}

QList<ReplacingBatch::Failure> ReplacingBatch::commit() {
    abandon();
    QList<Failure> failed;
    if (m_pending.isEmpty()) return failed;
    QString why;
    if (!flushAll(&why)) {
        for (const Pending& p : std::as_const(m_pending))
            failed.append({p.name, why});
        return failed; // the destructor removes the temporary files
    }
    for (const Pending& p : std::as_const(m_pending)) {
        const QString target = QDir(m_folder).filePath(p.name);
        QString refusal = writeRefusal(target);
        if (refusal.isEmpty() && ::rename(native(p.temp).constData(), native(target).constData()) != 0) {
            const int error = errno;
            refusal = error == EISDIR || error == ENOTEMPTY || error == EEXIST
                          ? QString::fromLatin1(kRefusalFolderInTheWay)
                          : systemReason(error);
        }
        if (refusal.isEmpty()) continue;
        failed.append({p.name, refusal});
        ::unlink(native(p.temp).constData());
    }
    m_pending.clear();
    syncFolder(m_folder, nullptr); // the new names themselves reach the disk
    return failed;
}

// --- names ------------------------------------------------------------------------------------

namespace {

// The bytes as UTF-8 where they are, each byte that is not as \xHH.
QString escapedName(const QByteArray& bytes) {
    QString shown;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        qsizetype length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length > 0 && i + length <= bytes.size()) {
            const QByteArray piece = bytes.mid(i, length);
            const QString decoded = QString::fromUtf8(piece);
            if (!decoded.contains(QChar::ReplacementCharacter) && decoded.toUtf8() == piece) {
                shown += decoded;
                i += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        ++i;
    }
    return shown;
}

} // namespace

QStringList undecodableNames(const QString& folder) {
    QStringList names;
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray bytes(entry->d_name);
        if (QFile::encodeName(QFile::decodeName(bytes)) != bytes) names.append(escapedName(bytes));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// --- leftovers --------------------------------------------------------------------------------

int removeStaleTemporaries(const QString& folder, const QDateTime& before) {
    if (folder.isEmpty()) return 0;
    int removed = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        qint64 process = 0;
        if (!isTemporaryName(it.fileName(), &process)) continue;
        if (process == qint64(::getpid())) continue;
        // A process that still runs is still writing it (EPERM: it runs, as somebody else).
        if (process > 0 && (::kill(pid_t(process), 0) == 0 || errno != ESRCH)) continue;
        const QByteArray path = native(it.filePath());
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (QDateTime::fromSecsSinceEpoch(qint64(st.st_mtime)) >= before) continue;
        if (::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

QList<KnownFileReason> systemFileReasons() {
    return cLibraryFileReasons();
}

} // namespace morvex
