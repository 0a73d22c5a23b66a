// The file rules with Windows' own calls: attributes and reparse tags for the refusals,
// FlushFileBuffers for the disk, MoveFileExW (replace existing, write through) for putting a
// whole file in place.
//
// Links: a symbolic link, a junction or a mount point (the reparse points that stand for
// another name) is refused like a symbolic link on Linux. Other reparse points are files of
// their own that a service keeps (a cloud drive's placeholder, a deduplicated file) and are
// written like any file: refusing them would refuse the Documents folder of many users.
//
// Windows replaces no file that is open (MoveFileExW says "Access denied"): whoever keeps a file
// open closes it before replacing it (the data file does).

#include "platform/file_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace morvex {

namespace {

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// The reason for the last failed call ("Access is denied.").
QString lastReason() {
    return windowsReason(::GetLastError());
}

// The error codes of a kind, with Windows' English text of each (its system message table).
struct CodeReason {
    DWORD code;
    FileFailureKind kind;
    const char* english;
};
constexpr CodeReason kCodeReasons[] = {
    {ERROR_ACCESS_DENIED, FileFailureKind::PermissionDenied, "Access is denied."},
    {ERROR_SHARING_VIOLATION, FileFailureKind::InUse,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION, FileFailureKind::InUse,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_DISK_FULL, FileFailureKind::NoSpace, "There is not enough space on the disk."},
    {ERROR_HANDLE_DISK_FULL, FileFailureKind::NoSpace, "The disk is full."},
    {ERROR_PATH_NOT_FOUND, FileFailureKind::NotFound, "The system cannot find the path specified."},
    {ERROR_FILE_NOT_FOUND, FileFailureKind::NotFound, "The system cannot find the file specified."},
    {ERROR_WRITE_PROTECT, FileFailureKind::ReadOnlyFileSystem, "The media is write protected."},
    {ERROR_FILE_READ_ONLY, FileFailureKind::ReadOnlyFile, "The specified file is read only."},
};

const wchar_t* nativePath(const QString& path, std::wstring* keep) {
    *keep = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
    return keep->c_str();
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

QString randomHex() {
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// What stands at a path, the path itself (a link is not followed).
struct Entry {
    bool exists = false;
    bool link = false; // a reparse point that stands for another name
    bool folder = false;
    bool readOnly = false;
    bool regular = false;
};

Entry entryAt(const QString& path) {
    Entry e;
    std::wstring native;
    // The attributes of the entry itself: a link is not followed, a dangling one is there too.
    const DWORD a = ::GetFileAttributesW(nativePath(path, &native));
    if (a == INVALID_FILE_ATTRIBUTES) return e;
    e.exists = true;
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The reparse tag says which kind; FindFirstFile reports it for the entry itself.
        WIN32_FIND_DATAW data{};
        const HANDLE find = ::FindFirstFileW(native.c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            ::FindClose(find);
            e.link = IsReparseTagNameSurrogate(data.dwReserved0);
        } else
            e.link = true; // of a kind that cannot be told: kept as it is
    }
    e.folder = a & FILE_ATTRIBUTE_DIRECTORY;
    e.readOnly = a & FILE_ATTRIBUTE_READONLY;
    e.regular = !e.folder && !(a & FILE_ATTRIBUTE_DEVICE);
    return e;
}

// Puts what was written through the handle on the disk.
bool flushHandle(HANDLE handle, QString* error) {
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return fail(error, QString::fromLatin1(kFailureNotOpen));
    if (!::FlushFileBuffers(handle)) return fail(error, lastReason());
    return true;
}

HANDLE handleOf(QFileDevice& file) {
    const int fd = file.handle();
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// Gives temp the target's name, replacing what is there, and waits until the rename is on
// the disk.
bool moveOver(const QString& temp, const QString& target, QString* error) {
    std::wstring from, to;
    if (!::MoveFileExW(nativePath(temp, &from), nativePath(target, &to),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(error, lastReason());
    return true;
}

// Opens a new file for writing that nobody else may open meanwhile, without following a link
// put in its place; file takes the handle over.
// *taken: the name is in use already (try another).
bool createNew(CheckedFile& file, const QString& path, QString* error, bool* taken) {
    *taken = false;
    std::wstring native;
    const HANDLE h = ::CreateFileW(nativePath(path, &native), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        *taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        return fail(error, windowsReason(code));
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        return fail(error, QStringLiteral("The file could not be opened."));
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        ::DeleteFileW(native.c_str());
        return fail(error, file.errorString());
    }
    return true;
}

bool removeFile(const QString& path) {
    std::wstring native;
    return ::DeleteFileW(nativePath(path, &native));
}

} // namespace

FileFailureKind windowsFailureKind(unsigned long code) {
    for (const CodeReason& r : kCodeReasons)
        if (r.code == code) return r.kind;
    return FileFailureKind::Other;
}

QString windowsReason(unsigned long code) {
    for (const CodeReason& r : kCodeReasons)
        if (r.code == code) return QString::fromLatin1(r.english);
    return qt_error_string(int(code)).trimmed();
}

QList<KnownFileReason> systemFileReasons() {
    QList<KnownFileReason> reasons = cLibraryFileReasons();
    for (const CodeReason& r : kCodeReasons) {
        reasons.append({r.kind, QString::fromLatin1(r.english)});
        // The system's own words, as Qt's file classes give them.
        reasons.append({r.kind, qt_error_string(int(r.code)).trimmed()});
    }
    return reasons;
}

QString writeRefusal(const QString& path) {
    const Entry e = entryAt(path);
    if (e.link) return QString::fromLatin1(kRefusalSymbolicLink);
    if (!e.exists) return QString();
    if (!e.regular) return QString::fromLatin1(kRefusalNotRegular);
    if (e.readOnly) return QString::fromLatin1(kRefusalReadOnly);
    return QString();
}

QString folderRefusal(const QString& path) {
    const Entry e = entryAt(path);
    if (e.link) return QString::fromLatin1(kRefusalSymbolicLink);
    if (e.exists && !e.folder) return QString::fromLatin1(kRefusalNotFolder);
    return QString();
}

bool openForUpdate(QFile& file, const QString& path, QString* error) {
    if (file.isOpen()) file.close();
    file.setFileName(path);
    if (const QString refusal = writeRefusal(path); !refusal.isEmpty()) return fail(error, refusal);
    std::wstring native;
    // Creates a missing file with length 0, never truncates; a link put at the path since the
    // check is opened as itself and refused below. Others may read the file meanwhile (the
    // installer copies it to send it), not delete it.
    const HANDLE h = ::CreateFileW(nativePath(path, &native), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(error, lastReason());
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag.ReparseTag)) {
        ::CloseHandle(h);
        return fail(error, QString::fromLatin1(kRefusalSymbolicLink));
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        return fail(error, QStringLiteral("The file could not be opened."));
    }
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return fail(error, file.errorString());
    }
    return true;
}

ReceivedOpen openReceivedFile(QFile& file, const QString& path, const QString& walked, QString* error) {
    if (file.isOpen()) file.close();
    if (!walked.isEmpty()) {
        // Every part below the walked folder is looked at itself: a link among them is refused.
        // Both made absolute first: relativeFilePath() reads a relative path as one inside the
        // folder ("inbox/a.dat" from "inbox" would be "inbox/inbox/a.dat").
        const QString relative =
            QDir(QFileInfo(walked).absoluteFilePath()).relativeFilePath(QFileInfo(path).absoluteFilePath());
        const QStringList parts =
            QDir::fromNativeSeparators(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.isEmpty() || QDir::isAbsolutePath(relative) || parts.contains(QStringLiteral(".."))) {
            if (error) *error = QStringLiteral("not inside the folder it was found in");
            return ReceivedOpen::Failed;
        }
        QString at = walked;
        for (const QString& part : parts) {
            at += QLatin1Char('/') + part;
            if (entryAt(at).link) {
                if (error) *error = QString::fromLatin1(kRefusalSymbolicLink);
                return ReceivedOpen::Link;
            }
        }
    }
    const Entry e = entryAt(path);
    if (!e.exists) {
        if (error) *error = QStringLiteral("No such file or directory");
        return ReceivedOpen::Missing;
    }
    if (e.folder) {
        if (error) *error = QString::fromLatin1(kRefusalNotRegular);
        return ReceivedOpen::Folder;
    }
    std::wstring native;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (walked.isEmpty() ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const HANDLE h = ::CreateFileW(nativePath(path, &native), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (error) *error = qt_error_string(int(code)).trimmed();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? ReceivedOpen::Missing
                                                                            : ReceivedOpen::Failed;
    }
    ReceivedOpen kind = ReceivedOpen::Opened;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!walked.isEmpty() && ::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag.ReparseTag))
        kind = ReceivedOpen::Link;
    else if (::GetFileType(h) != FILE_TYPE_DISK)
        kind = ReceivedOpen::NotRegular;
    if (kind != ReceivedOpen::Opened) {
        if (error)
            *error =
                QString::fromLatin1(kind == ReceivedOpen::Link ? kRefusalSymbolicLink : kRefusalNotRegular);
        ::CloseHandle(h);
        return kind;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        if (error) *error = QStringLiteral("The file could not be opened.");
        return ReceivedOpen::Failed;
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (error) *error = file.errorString();
        ::_close(fd);
        return ReceivedOpen::Failed;
    }
    return ReceivedOpen::Opened;
}

bool syncFile(QFileDevice& file, QString* error) {
    if (!file.flush()) return fail(error, file.errorString());
    return flushHandle(handleOf(file), error);
}

bool syncFolder(const QString&, QString*) {
    // A folder's entries reach the disk with the rename (MOVEFILE_WRITE_THROUGH); Windows has
    // no call to flush a folder by itself.
    return true;
}

ReplacingFile::ReplacingFile(const QString& target) : m_target(target) {}

ReplacingFile::~ReplacingFile() {
    cancel();
}

bool ReplacingFile::open(QString* error) {
    cancel();
    if (const QString refusal = writeRefusal(m_target); !refusal.isEmpty()) return fail(error, refusal);
    const QString folder = folderOf(m_target);
    removeStaleTemporaries(folder, processStartTime());
    m_temp.clearFailure();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(folder).filePath(
            QStringLiteral(".mvx%1_%2.tmp").arg(QCoreApplication::applicationPid()).arg(randomHex()));
        QString why;
        bool taken = false;
        if (createNew(m_temp, path, &why, &taken)) {
            m_tempPath = path;
            return true;
        }
        if (!taken) return fail(error, why);
    }
    return fail(error, QStringLiteral("No free temporary name."));
}

bool ReplacingFile::write(const QByteArray& bytes, QString* error) {
    if (m_temp.write(bytes) == bytes.size()) return true;
    return fail(error, m_temp.failure().isEmpty() ? m_temp.errorString() : m_temp.failure());
}

qint64 ReplacingFile::copyFrom(QFile&, qint64) {
    return 0; // no copy inside the system here: the caller writes every byte
}

bool ReplacingFile::commit(QString* error) {
    auto failAndCancel = [&](const QString& why) {
        cancel();
        return fail(error, why);
    };
    if (!m_temp.isOpen()) return failAndCancel(QString::fromLatin1(kFailureNotOpen));
    if (!m_temp.failure().isEmpty()) return failAndCancel(m_temp.failure());
    QString why;
    if (!syncFile(m_temp, &why)) return failAndCancel(why);
    m_temp.close();
    if (const QString refusal = writeRefusal(m_target); !refusal.isEmpty()) return failAndCancel(refusal);
    if (!moveOver(m_tempPath, m_target, &why)) return failAndCancel(why);
    m_tempPath.clear();
    return true;
}

void ReplacingFile::cancel() {
    if (m_temp.isOpen()) m_temp.close();
    if (!m_tempPath.isEmpty()) removeFile(m_tempPath);
    m_tempPath.clear();
}

ReplacingBatch::ReplacingBatch(const QString& folder) : m_folder(folder) {}

ReplacingBatch::~ReplacingBatch() {
    abandon();
    for (const Pending& p : std::as_const(m_pending))
        removeFile(p.temp);
}

QFile* ReplacingBatch::begin(const QString& name, QString* error) {
    abandon();
    if (m_serial == 0) removeStaleTemporaries(m_folder, processStartTime());
    if (const QString refusal = writeRefusal(QDir(m_folder).filePath(name)); !refusal.isEmpty()) {
        fail(error, refusal);
        return nullptr;
    }
    m_current.clearFailure();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString temp = QDir(m_folder).filePath(QStringLiteral(".Morvex_extract_%1_%2.tmp")
                                                         .arg(QCoreApplication::applicationPid())
                                                         .arg(m_serial++));
        QString why;
        bool taken = false;
        if (createNew(m_current, temp, &why, &taken)) {
            m_currentTemp = temp;
            m_currentName = name;
            return &m_current;
        }
        if (!taken) {
            fail(error, why);
            return nullptr;
        }
    }
    fail(error, QStringLiteral("No free temporary name."));
    return nullptr;
}

bool ReplacingBatch::finish(QString* error) {
    if (m_currentTemp.isEmpty()) return fail(error, QString::fromLatin1(kFailureNotOpen));
    QString why = m_current.failure();
    // Windows flushes one file at a time: each while it is still open.
    if (why.isEmpty()) syncFile(m_current, &why);
    if (!why.isEmpty()) {
        abandon();
        return fail(error, why);
    }
    m_current.close();
    m_pending.append({m_currentTemp, m_currentName});
    m_currentTemp.clear();
    m_currentName.clear();
    return true;
}

void ReplacingBatch::abandon() {
    if (m_current.isOpen()) m_current.close();
    if (!m_currentTemp.isEmpty()) removeFile(m_currentTemp);
    m_currentTemp.clear();
    m_currentName.clear();
}

bool ReplacingBatch::flushAll(QString*) {
    return true; // each file was flushed when it was finished
}

QList<ReplacingBatch::Failure> ReplacingBatch::commit() {
    abandon();
    QList<Failure> failed;
    for (const Pending& p : std::as_const(m_pending)) {
        const QString target = QDir(m_folder).filePath(p.name);
        QString reason = writeRefusal(target);
        if (reason.isEmpty() && moveOver(p.temp, target, &reason)) continue;
        if (entryAt(target).folder) reason = QString::fromLatin1(kRefusalFolderInTheWay);
        failed.append({p.name, reason});
        removeFile(p.temp);
    }
    m_pending.clear();
    return failed;
}

QStringList undecodableNames(const QString&) {
    return {}; // the system keeps names in UTF-16, which Qt reads whole
}

namespace {

// Whether the process still runs. One that cannot be asked (another user's) counts as running.
bool processRuns(qint64 process) {
    const HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(process));
    if (!h) return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    ::CloseHandle(h);
    return running;
}

} // namespace

int removeStaleTemporaries(const QString& folder, const QDateTime& before) {
    if (folder.isEmpty()) return 0;
    int removed = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        qint64 process = 0;
        if (!isTemporaryName(it.fileName(), &process) || process == QCoreApplication::applicationPid())
            continue;
        const QFileInfo info = it.fileInfo();
        if (entryAt(info.filePath()).link || info.lastModified() >= before) continue;
        // Windows gives a new process the number of one that ended: a file whose number runs now
        // may still be a left-over, and stays all the same.
        if (process != 0 && processRuns(process)) continue;
        if (removeFile(info.filePath())) ++removed;
    }
    return removed;
}

} // namespace morvex
