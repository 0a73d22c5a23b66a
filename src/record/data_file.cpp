#include "record/data_file.h"

#include "platform/file_rules.h"

#include <QFileInfo>

namespace morvex {

QString DataFile::pathIn(const QString& folder) {
    const QString name = QString::fromLatin1(kFileName);
    if (folder.isEmpty()) return name;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder + name;
    // Keep the folder's own separator style, so "C:\Programa" gives "C:\Programa\Morvex_datos.dat".
    const QChar sep = folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/'))
                          ? QLatin1Char('\\')
                          : QLatin1Char('/');
    return folder + sep + name;
}

bool DataFile::reportExists(qint64 length) {
    if (length <= 0) return false;
    const qint64 whole = length / kRecordSize;
    const qint64 twiceRest = 2 * (length % kRecordSize);
    qint64 rounded = whole;
    if (twiceRest > kRecordSize || (twiceRest == kRecordSize && whole % 2 == 1)) ++rounded;
    return rounded != 0;
}

bool DataFile::open(const QString& path, QString* error) {
    // Creates a missing file with length 0 and never truncates an existing one; never through a
    // link. Unbuffered: a write reaches the system at once, so its failure comes back with its reason.
    m_path = path;
    return openForUpdate(m_file, path, error);
}

qint64 DataFile::length() const {
    return m_file.isOpen() ? m_file.size() : QFileInfo(m_path).size();
}

bool DataFile::readRecord1(IncidentRecord& record, QString* error) {
    if (!m_file.isOpen() || !m_file.seek(0)) {
        if (error) *error = m_file.errorString();
        return false;
    }
    const QByteArray bytes = m_file.read(kRecordSize);
    if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError) {
        if (error) *error = m_file.errorString();
        return false;
    }
    record = IncidentRecord::fromBytes(bytes);
    return true;
}

namespace {

bool replaceWhole(const QString& path, const IncidentRecord& record, QString* error) {
    ReplacingFile file(path);
    return file.open(error) && file.write(record.bytes(), error) && file.commit(error);
}

} // namespace

bool DataFile::writeRecord1(const IncidentRecord& record, QString* error) {
    if (!m_file.isOpen()) {
        if (error) *error = QStringLiteral("The file is not open.");
        return false;
    }
    if (const QString refusal = writeRefusal(m_path); !refusal.isEmpty()) {
        if (error) *error = refusal;
        return false;
    }
    if (m_file.size() >= kRecordSize) return writeInPlace(record, error);
    // Shorter than a record: the file is replaced whole. The handle lets go of it first (Windows
    // replaces no file that is open) and takes up the new file afterwards, or the old one again
    // when the replacement failed.
    m_file.close();
    const bool replaced = replaceWhole(m_path, record, error);
    QString reopenError;
    if (!openForUpdate(m_file, m_path, &reopenError)) {
        if (replaced && error) *error = reopenError;
        return false;
    }
    return replaced;
}

bool DataFile::writeRecord1(const QString& path, const IncidentRecord& record, QString* error) {
    if (const QString refusal = writeRefusal(path); !refusal.isEmpty()) {
        if (error) *error = refusal;
        return false;
    }
    if (QFileInfo(path).size() < kRecordSize) return replaceWhole(path, record, error);
    DataFile file;
    return file.open(path, error) && file.writeInPlace(record, error);
}

bool DataFile::writeInPlace(const IncidentRecord& record, QString* error) {
    auto fail = [&] {
        if (error) *error = m_file.errorString();
        m_file.unsetError();
        return false;
    };
    if (!m_file.seek(0)) return fail();
    // A short write (a disk that fills up) is followed by another, which reports the reason.
    const QByteArray& bytes = record.bytes();
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return fail();
        done += n;
    }
    return syncFile(m_file, error);
}

QString DataFile::sizeText() const {
    return sizeText(length());
}

QString DataFile::sizeText(qint64 length) {
    return QString::number(length) + QStringLiteral(" bytes");
}

bool DataFile::readLoadedRecord(const QString& path, IncidentRecord& record, QString* error) {
    record = IncidentRecord::blankForm();
    if (!QFileInfo::exists(path)) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (!reportExists(file.size())) return true;
    const QByteArray bytes = file.read(kRecordSize);
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    record = IncidentRecord::fromBytes(bytes);
    return true;
}

} // namespace morvex
