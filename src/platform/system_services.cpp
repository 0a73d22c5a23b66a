#include "platform/system_services.h"

#include <QDir>
#include <QStandardPaths>

namespace morvex {

SystemClock::SystemClock() {
    m_started.start();
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

quint32 SystemClock::tickCount() const {
    return static_cast<quint32>(m_started.elapsed());
}

ProgramFolders::ProgramFolders(QString programFolder) : m_programFolder(std::move(programFolder)) {}

QString ProgramFolders::userDataFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Morvex");
}

QString ProgramFolders::tempFolder() const {
    QString t = QDir::tempPath();
    if (!t.endsWith(QLatin1Char('/'))) t += QLatin1Char('/');
    return t;
}

QString ProgramFolders::homeFolder() const {
    return QDir::homePath();
}

FoldersInUse::FoldersInUse(const Folders& base, QString folderInUse)
    : m_base(base), m_folderInUse(std::move(folderInUse)) {}

} // namespace morvex
