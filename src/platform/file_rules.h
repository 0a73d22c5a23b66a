#pragma once

// The rules every file this program writes follows, whoever runs it, and the whole-file
// replacement they are written through.

#include <QFile>
#include <QString>
#include <QStringList>

namespace morvex {

// Why the file at path may not be written, or an empty text when it may (also when it does not
// exist yet):
//   - something that exists and is not a regular file (a device, a folder, a pipe): "Not a
//     regular file";
//   - a file with no write bit for anybody: "Read-only file". Administrators could write it
//     all the same; we do not, so a file made read-only stays as it is for every user.
QString writeRefusal(const QString& path);

// Whether a command's output would replace a data file: a name ending in ".dat" (the data
// files' name), or the same file as one of the command's inputs. A forgotten output name makes
// the first data file the output, and the command would write over it.
enum class OutputClash { None, DataFileName, AnInput };
OutputClash outputClash(const QString& output, const QStringList& inputs);

// The system's text for an error number, as strerror gives it ("No space left on device").
QString systemReason(int errorNumber);

// Writes a whole file and puts it in place of the target only when every byte has reached the
// disk. Like QSaveFile, but:
//   - the temporary file has a short name of its own in the target's folder, so a target whose
//     name is already as long as the file system allows can be replaced as well;
//   - every failure keeps the system's reason ("No space left on device"), writes included;
//   - the target is checked against writeRefusal() before anything is written.
// A replaced file keeps its permissions; a new one gets the usual ones (0666 less the umask).
// Destroying an uncommitted file removes the temporary file: the target stays untouched.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open(QString* error);
    // The temporary file, open for writing and unbuffered (a failed write says why at once).
    QFile& device() { return m_temp; }
    bool write(const QByteArray& bytes, QString* error);
    // Syncs, closes and renames over the target.
    bool commit(QString* error);
    void cancel();

    QString temporaryPath() const { return m_tempPath; }

private:
    QString m_target;
    QString m_tempPath;
    QFile m_temp;
};

} // namespace morvex
