#include "platform/system_services.h"

#include "platform/install_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#endif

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

ProgramFolders::ProgramFolders(QString programFolder)
    : m_programFolder(std::move(programFolder)), m_installed(isInstalledProgramFolder(m_programFolder)) {}

bool isInstalledProgramFolder(const QString& folder) {
    // Symbolic links (/bin -> /usr/bin) and trailing separators do not make another folder.
    auto same = [](const QString& path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    };
    if (folder.isEmpty()) return false;
    const QString f = same(folder);
    for (const char* installed : kInstalledProgramFolders)
        if (f == same(QString::fromUtf8(installed))) return true;
    return false;
}

QString ProgramFolders::userDataFolder() const {
#ifdef Q_OS_WIN
    // The user's application-data folder (the roaming one, under AppData).
    PWSTR path = nullptr;
    QString appData;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)))
        appData = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    ::CoTaskMemFree(path);
    if (!appData.isEmpty()) return appData + QStringLiteral("/Morvex");
#endif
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
