#include "platform/file_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvex {

QString writeRefusal(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QString(); // a dangling link too: writing creates its target
    if (!info.isFile()) return QStringLiteral("Not a regular file");
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!(info.permissions() & anyWrite)) return QStringLiteral("Read-only file");
    return QString();
}

OutputClash outputClash(const QString& output, const QStringList& inputs) {
    if (output.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) return OutputClash::DataFileName;
    const QFileInfo targetInfo(output);
    const QString target = targetInfo.canonicalFilePath();
    if (target.isEmpty()) return OutputClash::None; // nothing there yet: no input can be it
    // Only a file of the target's size can be the target; a stat per input is far cheaper than
    // resolving every input's path (an export may name thousands of files).
    const qint64 size = targetInfo.size();
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.size() == size && info.canonicalFilePath() == target) return OutputClash::AnInput;
    }
    return OutputClash::None;
}

QString systemReason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

ReplacingFile::ReplacingFile(const QString& target) : m_target(target) {}

ReplacingFile::~ReplacingFile() {
    cancel();
}

bool ReplacingFile::open(QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString refusal = writeRefusal(m_target);
    if (!refusal.isEmpty()) return fail(refusal);
    // Through a link the file it points to is replaced, as an in-place write would change it.
    const QFileInfo targetInfo(m_target);
    if (targetInfo.isSymLink()) m_target = targetInfo.symLinkTarget();
    const QString folder = QFileInfo(m_target).absolutePath();
#ifdef Q_OS_UNIX
    mode_t mode = 0666; // less the umask, applied by open()
    struct stat st {};
    const bool replacing = ::stat(QFile::encodeName(m_target).constData(), &st) == 0;
    if (replacing) mode = st.st_mode & 07777;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            QStringLiteral(".mvx%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = QDir(folder).filePath(name);
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(systemReason(errno));
        }
        // open() applies the umask; a replaced file keeps exactly the permissions it had.
        if (replacing) ::fchmod(fd, mode);
        m_tempPath = path;
        if (!m_temp.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            cancel();
            return fail(m_temp.errorString());
        }
        return true;
    }
    return fail(systemReason(EEXIST));
#else
    m_tempPath = QDir(folder).filePath(
        QStringLiteral(".mvx%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    m_temp.setFileName(m_tempPath);
    if (!m_temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_tempPath.clear();
        return fail(m_temp.errorString());
    }
    return true;
#endif
}

bool ReplacingFile::write(const QByteArray& bytes, QString* error) {
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = m_temp.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            if (error) *error = m_temp.errorString();
            return false;
        }
        done += n;
    }
    return true;
}

bool ReplacingFile::commit(QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        cancel();
        return false;
    };
    if (!m_temp.isOpen()) return fail(QStringLiteral("The file is not open."));
#ifdef Q_OS_UNIX
    if (::fsync(m_temp.handle()) != 0) return fail(systemReason(errno));
    m_temp.close();
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(systemReason(errno));
#else
    m_temp.close();
    QFile::remove(m_target);
    if (!QFile::rename(m_tempPath, m_target)) return fail(QStringLiteral("The file could not be replaced."));
#endif
    m_tempPath.clear();
    return true;
}

void ReplacingFile::cancel() {
    if (m_temp.isOpen()) m_temp.close();
    if (!m_tempPath.isEmpty()) QFile::remove(m_tempPath);
    m_tempPath.clear();
}

} // namespace morvex
