/*
 * Packs archive entries as bytes and moves whole files to and from disk; a caller joins the
 * entries behind a count packed by le32.
 */
#pragma once

// Small archives and picture folders built in a test, byte by byte.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace morvex::test {

inline QByteArray le32(qint32 v) {
    char b[4];
    qToLittleEndian<qint32>(v, b);
    return QByteArray(b, 4);
}

// Three 4-byte fields precede the name, so a 5-byte name with 10 bytes of data gives 12 + 5 + 10 =
// 27 bytes.
inline QByteArray entryBytes(qint32 index, const QByteArray& name, const QByteArray& data) {
    return le32(index) + le32(qint32(data.size())) + le32(qint32(name.size())) + name + data;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace morvex::test
