// The file rules where POSIX is missing, in Qt's own terms: the link rule by QFileInfo, the
// replacement by QFile::rename. A stand-in until the system's own calls (FlushFileBuffers,
// MoveFileExW, reparse points) take their place here.

#include "platform/file_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>

namespace morvex {

namespace {

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

QString randomHex() {
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace

QString writeRefusal(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction()) return QString::fromLatin1(kRefusalSymbolicLink);
    if (!info.exists()) return QString();
    if (!info.isFile()) return QString::fromLatin1(kRefusalNotRegular);
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!(info.permissions() & anyWrite)) return QString::fromLatin1(kRefusalReadOnly);
    return QString();
}

QString folderRefusal(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction()) return QString::fromLatin1(kRefusalSymbolicLink);
    if (info.exists() && !info.isDir()) return QString::fromLatin1(kRefusalNotFolder);
    return QString();
}

bool openForUpdate(QFile& file, const QString& path, QString* error) {
    if (file.isOpen()) file.close();
    file.setFileName(path);
    if (const QString refusal = writeRefusal(path); !refusal.isEmpty()) return fail(error, refusal);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return fail(error, file.errorString());
    return true;
}

bool syncFile(QFileDevice& file, QString* error) {
    if (!file.flush()) return fail(error, file.errorString());
    return true;
}

bool syncFolder(const QString&, QString*) {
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
    m_tempPath = QDir(folder).filePath(
        QStringLiteral(".mvx%1_%2.tmp").arg(QCoreApplication::applicationPid()).arg(randomHex()));
    m_temp.setFileName(m_tempPath);
    m_temp.clearFailure();
    if (!m_temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_tempPath.clear();
        return fail(error, m_temp.errorString());
    }
    return true;
}

bool ReplacingFile::write(const QByteArray& bytes, QString* error) {
    if (m_temp.write(bytes) == bytes.size()) return true;
    return fail(error, m_temp.failure().isEmpty() ? m_temp.errorString() : m_temp.failure());
}

qint64 ReplacingFile::copyFrom(QFile&, qint64) {
    return 0;
}

bool ReplacingFile::commit(QString* error) {
    auto failAndCancel = [&](const QString& why) {
        cancel();
        return fail(error, why);
    };
    if (!m_temp.isOpen()) return failAndCancel(QStringLiteral("The file is not open."));
    if (!m_temp.failure().isEmpty()) return failAndCancel(m_temp.failure());
    if (!m_temp.flush()) return failAndCancel(m_temp.errorString());
    m_temp.close();
    if (const QString refusal = writeRefusal(m_target); !refusal.isEmpty()) return failAndCancel(refusal);
    if (QFileInfo::exists(m_target) && !QFile::remove(m_target))
        return failAndCancel(QStringLiteral("The file could not be replaced."));
    if (!QFile::rename(m_tempPath, m_target))
        return failAndCancel(QStringLiteral("The file could not be replaced."));
    m_tempPath.clear();
    return true;
}

void ReplacingFile::cancel() {
    if (m_temp.isOpen()) m_temp.close();
    if (!m_tempPath.isEmpty()) QFile::remove(m_tempPath);
    m_tempPath.clear();
}

ReplacingBatch::ReplacingBatch(const QString& folder) : m_folder(folder) {}

ReplacingBatch::~ReplacingBatch() {
    abandon();
    for (const Pending& p : std::as_const(m_pending))
        QFile::remove(p.temp);
}

QFile* ReplacingBatch::begin(const QString& name, QString* error) {
    abandon();
    if (m_serial == 0) removeStaleTemporaries(m_folder, processStartTime());
    if (const QString refusal = writeRefusal(QDir(m_folder).filePath(name)); !refusal.isEmpty()) {
        fail(error, refusal);
        return nullptr;
    }
    const QString temp = QDir(m_folder).filePath(
        QStringLiteral(".Morvex_extract_%1_%2.tmp").arg(QCoreApplication::applicationPid()).arg(m_serial++));
    m_current.setFileName(temp);
    m_current.clearFailure();
    if (!m_current.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        fail(error, m_current.errorString());
        return nullptr;
    }
    m_currentTemp = temp;
    m_currentName = name;
    return &m_current;
}

bool ReplacingBatch::finish(QString* error) {
    if (m_currentTemp.isEmpty()) return fail(error, QStringLiteral("The file is not open."));
    QString why = m_current.failure();
    if (why.isEmpty() && !m_current.flush()) why = m_current.errorString();
    if (why.isEmpty()) m_current.close();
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
    if (!m_currentTemp.isEmpty()) QFile::remove(m_currentTemp);
    m_currentTemp.clear();
    m_currentName.clear();
}

bool ReplacingBatch::flushAll(QString*) {
    return true;
}

QList<ReplacingBatch::Failure> ReplacingBatch::commit() {
    abandon();
    QList<Failure> failed;
    for (const Pending& p : std::as_const(m_pending)) {
        const QString target = QDir(m_folder).filePath(p.name);
        QString refusal = writeRefusal(target);
        if (refusal.isEmpty() && QFileInfo::exists(target) && !QFile::remove(target))
            refusal = QStringLiteral("The file could not be replaced.");
        if (refusal.isEmpty() && !QFile::rename(p.temp, target))
            refusal = QStringLiteral("The file could not be replaced.");
        if (refusal.isEmpty()) continue;
        failed.append({p.name, refusal});
        QFile::remove(p.temp);
    }
    m_pending.clear();
    return failed;
}

QStringList undecodableNames(const QString&) {
    return {}; // the system keeps names in UTF-16, which Qt reads whole
}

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
        if (info.isSymLink() || info.lastModified() >= before) continue;
        // Without a way to ask whether the process still runs, only files from before the
        // last hour count as left over.
        if (info.lastModified() >= QDateTime::currentDateTimeUtc().addSecs(-3600)) continue;
        if (QFile::remove(info.filePath())) ++removed;
    }
    return removed;
}

} // namespace morvex
