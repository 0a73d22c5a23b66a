#pragma once

// The rules every file this program writes follows, whoever runs it, and the operating-system
// calls that carry them out. This header is the whole interface: file_rules_posix.cpp holds
// the POSIX implementation, file_rules_win.cpp the Windows one; nothing above platform/ calls
// the system for writing files.
//
// One rule for every output, the program's and the tool's:
//   - a symbolic link is never written through, dangling or not ("is a symbolic link");
//   - something that exists and is not a regular file is not written ("Not a regular file");
//   - a file with no write bit for anybody is not written ("Read-only file"), administrators
//     included: a file made read-only stays as it is for every user;
//   - a whole file is replaced only once its new contents are complete and on the disk, and a
//     replaced file keeps its owner and permissions.

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace morvex {

inline constexpr const char* kRefusalSymbolicLink = "is a symbolic link";
inline constexpr const char* kRefusalNotRegular = "Not a regular file";
inline constexpr const char* kRefusalReadOnly = "Read-only file";
inline constexpr const char* kRefusalNotFolder = "Not a folder";

// Why the file at path may not be written, or an empty text when it may (also when it does not
// exist yet): one of the refusals above. The path itself is looked at, not what a link at it
// points to.
QString writeRefusal(const QString& path);

// Why files may not be written into the folder at path, or an empty text when they may (also
// when it does not exist yet and can be created): a link ("is a symbolic link"), something
// that is not a folder ("Not a folder").
QString folderRefusal(const QString& path);

// Whether a command's output would replace a data file: a name ending in ".dat" (the data
// files' name), or the same file as one of the command's inputs. A forgotten output name makes
// the first data file the output, and the command would write over it.
enum class OutputClash { None, DataFileName, AnInput };
OutputClash outputClash(const QString& output, const QStringList& inputs);

// The system's text for an error number, as strerror gives it ("No space left on device").
QString systemReason(int errorNumber);

// The kinds of reason a file could not be written for. The functions here give a failure as its
// English text (what morvex-tool prints); a window names the kind in its own language instead
// (texts::files::reasonIn()), and an Other keeps the system's text. On Windows the kind comes
// from the system's error code (GetLastError), as windowsReason() below says.
enum class FileFailureKind {
    NoSpace,            // "No space left on device", a full quota; "There is not enough space on the disk."
    PermissionDenied,   // "Permission denied", "Operation not permitted"; "Access is denied."
    ReadOnlyFileSystem, // "Read-only file system"; "The media is write protected."
    ReadOnlyFile,       // kRefusalReadOnly; "The specified file is read only."
    InUse,              // Windows: "The process cannot access the file because it is being used ..."
    SymbolicLink,       // kRefusalSymbolicLink
    NotRegular,         // kRefusalNotRegular
    NotFolder,          // kRefusalNotFolder
    FolderInTheWay,     // kRefusalFolderInTheWay
    NotFound,           // "No such file or directory": the file or its folder went away; Windows:
                        // "The system cannot find the path specified." (or "the file")
    NotOpen,            // kFailureNotOpen
    DrawingNotStarted,  // kDrawingNotStarted: the pages of a PDF or a print (line_pages.h)
    PageNotStarted,     // kPageNotStarted
    DocumentNotEnded,   // kDocumentNotEnded
    Other,
};

inline constexpr const char* kRefusalFolderInTheWay = "a folder of that name is in the way";
inline constexpr const char* kFailureNotOpen = "The file is not open.";
inline constexpr const char* kDrawingNotStarted = "the device could not be opened for drawing";
inline constexpr const char* kPageNotStarted = "a new page could not be started";
inline constexpr const char* kDocumentNotEnded = "the document could not be completed";

// Each English reason text the functions here give, with its kind; a longer text comes before
// any shorter one it holds ("Read-only file system" before "Read-only file"), so a message
// that quotes a reason is searched in this order.
struct KnownFileReason {
    FileFailureKind kind;
    QString text;
};
const QList<KnownFileReason>& knownFileReasons();

// The kind of a reason text given here: Other for a text not in knownFileReasons().
FileFailureKind fileFailureKind(const QString& reason);

// The system's own reason texts of the kinds above, part of knownFileReasons(): the C library's
// (strerror) and, on Windows, each error code's text, both Windows' English one that
// windowsReason() gives and the one the system gives in its own words, which Qt's
// QFile::errorString() shows ("Access is denied.", "Acceso denegado.").
QList<KnownFileReason> systemFileReasons();
// The C library's part of them (strerror's texts), the same on every system.
QList<KnownFileReason> cLibraryFileReasons();

#ifdef _WIN32
// Windows: the kind of a GetLastError() code (access denied, sharing or lock violation, disk
// full, path or file not found, write-protected medium, read-only file); Other for any other.
FileFailureKind windowsFailureKind(unsigned long code);
// Windows: the reason for a GetLastError() code. A code of a kind is given as Windows' English
// text of it, whatever the system's language, so morvex-tool prints the same words everywhere
// and a window finds the kind; any other code keeps the system's own text.
QString windowsReason(unsigned long code);
#endif

// Opens the file at path for reading and writing in place (record 1 of the data file), creating
// it with length 0 when it does not exist and never truncating it. Refuses what writeRefusal()
// refuses; a link put at path between the check and the open is not followed either. The file
// is unbuffered, so a failed write says why at once.
bool openForUpdate(QFile& file, const QString& path, QString* error);

// Opens a received file (a data file or a bundle that came from outside) for reading, unbuffered.
// Only a regular file is opened: a folder, a device or a pipe is not (and a pipe put at the
// path does not hang the open). With `walked` (the folder the file was found in by walking it),
// no part of the path below that folder may be a link, nor become one between the walk and the
// open: each part is opened without following links (O_NOFOLLOW; on Windows a reparse point
// that stands for another name). Without it the path is one the user named, and may be a link.
enum class ReceivedOpen { Opened, Missing, Folder, NotRegular, Link, Failed };
ReceivedOpen openReceivedFile(QFile& file, const QString& path, const QString& walked, QString* error);

// Puts what was written to the open file on the disk (fsync); false with the reason.
bool syncFile(QFileDevice& file, QString* error);

// Puts a folder's entries on the disk, so a file created or renamed in it keeps its name after
// a power failure. False with the reason; a file system that cannot sync folders counts as done.
bool syncFolder(const QString& folder, QString* error);

// A file whose writes are checked: a write the system takes only in part is carried on until
// every byte is written or the system says why not, and the first failure's reason is kept, so
// whoever writes through it (a PDF writer that does not look at the results of its writes)
// cannot lose bytes unnoticed.
class CheckedFile : public QFile {
public:
    // The first failed write's reason, or an empty text.
    QString failure() const { return m_failure; }
    void clearFailure() { m_failure.clear(); }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    QString m_failure;
};

// The whole-file writer: every whole file the program or the tool writes (INI files, the
// picture archive, CSV, PDF, the settings, bundles) goes through it.
// The new contents are written to a temporary file of its own name in the target's folder
// (".mvx<process>_<random>.tmp"), then commit() checks that every write and the flush
// succeeded, syncs the file to the disk, renames it over the target and syncs the folder. A
// failure at any step keeps the old file as it was and gives the reason ("No space left on
// device"); so does destroying an uncommitted writer. The target is checked against
// writeRefusal() before anything is written, and again just before the rename.
// A replaced file keeps its owner (when the system lets us give it, as it does an
// administrator), group and permissions; a new one gets the usual ones (0666 less the umask).
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open(QString* error);
    // The temporary file, open for writing and unbuffered. Whatever writes into it (a PDF
    // writer that does not look at the results of its writes, say), commit() finds a failed
    // write and refuses to put the file in place.
    QFile& device() { return m_temp; }
    // The first failed write into device(), or an empty text: the real reason when whatever
    // wrote into it gave up on its own ("a new page could not be started" on a full disk).
    QString writeFailure() const { return m_temp.failure(); }
    // Writes all bytes; false with the system's reason.
    bool write(const QByteArray& bytes, QString* error);
    // Appends size bytes of source, from its current position, inside the kernel where it
    // can (without passing them through this process); returns how many were copied. The
    // caller writes the rest the usual way, which then meets and reports any failure.
    qint64 copyFrom(QFile& source, qint64 size);
    bool commit(QString* error);
    void cancel();

    QString target() const { return m_target; }
    QString temporaryPath() const { return m_tempPath; }

private:
    QString m_target;
    QString m_tempPath;
    CheckedFile m_temp;
};

// Many whole files in one folder (an extraction of thousands of pictures): each is written
// under a temporary name of its own (".Morvex_extract_<process>_<n>.tmp"), and all take their
// names only after one flush of the folder's file system, then the folder is synced. A crash
// or a full disk leaves every file as it was before or whole, never half written; one flush for
// all is what makes thousands of small files quick to write. An existing link of a name is
// replaced by the file, never followed.
class ReplacingBatch {
public:
    explicit ReplacingBatch(const QString& folder);
    ~ReplacingBatch();
    ReplacingBatch(const ReplacingBatch&) = delete;
    ReplacingBatch& operator=(const ReplacingBatch&) = delete;

    // A new temporary file for the file name (a name inside the folder), open for writing.
    // Write into it, then finish() or abandon() it before the next begin().
    QFile* begin(const QString& name, QString* error);
    // Checks every write of the file begun last, closes it and queues it for commit(); false
    // with the reason (its temporary file is removed then).
    bool finish(QString* error);
    void abandon();

    struct Failure {
        QString name;
        QString reason;
    };
    // Flushes everything finished, then gives each file its name. The names that failed come
    // back with their reasons.
    QList<Failure> commit();

private:
    struct Pending {
        QString temp;
        QString name;
    };
    bool flushAll(QString* error);

    QString m_folder;
    QList<Pending> m_pending;
    CheckedFile m_current;
    QString m_currentTemp;
    QString m_currentName;
    quint64 m_serial = 0;
};

// The names in a folder that are not valid in the file system's encoding (UTF-8), which Qt's
// folder listings pass over without a word: each with its invalid bytes written as \xFF, so the
// user can tell which file it is ("foto\xFF.jpg"). Sorted; empty where names are always valid.
QStringList undecodableNames(const QString& folder);

// Whether a file name is one of the temporary names above (or ".mvx<8 hex digits>.tmp", the
// name earlier releases gave them); *process is the process that made it, or 0 when the name
// does not say.
bool isTemporaryName(const QString& name, qint64* process = nullptr);

// Removes what killed runs left in the folder: regular files with the temporary names above,
// last changed before `before` (the time this run took its lock or started), whose process is
// gone. Files of a running process, links, and names of any other pattern stay. Returns how
// many were removed.
int removeStaleTemporaries(const QString& folder, const QDateTime& before);

// The moment this process started, for removeStaleTemporaries().
QDateTime processStartTime();

} // namespace morvex
