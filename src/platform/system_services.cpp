/*
 * Answers from Qt and the system where the program keeps its files, who runs it and what time it
 * is, and words the outcome of a print job. ProgramFolders settles at construction whether its
 * folder is an installed one, by comparing canonical paths. FoldersInUse overrides the program
 * folder alone and passes the other questions to the Folders it was given. The folder methods
 * return paths and create nothing.
 */
#include "platform/system_services.h"

#include "platform/install_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace morvex {

QString PrintResult::englishReason() const {
    QString reason;
    switch (problem) {
    case Problem::None:
        // A stopped printer is no Problem, yet it gives a reason, so a non-empty text does not by
        // itself mean failure.
        reason =
            printerStopped ? QStringLiteral("the printer is stopped; the job waits in its queue") : QString();
        break;
    case Problem::NoPrinter:
        reason = QStringLiteral("no printer is chosen");
        break;
    case Problem::PrinterGone:
        reason = QStringLiteral("the printer is no longer available");
        break;
    case Problem::NotAccepting:
        reason = QStringLiteral("the printer does not accept jobs");
        break;
    case Problem::Unusable:
        reason = QStringLiteral("the printer cannot be used");
        break;
    case Problem::NotDrawn:
        reason = QStringLiteral("the pages could not be drawn");
        break;
    case Problem::NotTaken:
        reason = QStringLiteral("the print service did not accept the job");
        break;
    }
    // The service's message is added to a reason but never makes one: a job that went through
    // gives an empty string even when the queue had something to say.
    if (!reason.isEmpty() && !serviceMessage.isEmpty()) reason += QStringLiteral(" (%1)").arg(serviceMessage);
    return reason;
}

SystemClock::SystemClock() {
    m_started.start();
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

quint32 SystemClock::tickCount() const {
    // Milliseconds since construction, cut to 32 bits: the count wraps to 0 after about 49.7 days.
    return static_cast<quint32>(m_started.elapsed());
}

// m_installed reads m_programFolder, so that member has to stay declared first.
ProgramFolders::ProgramFolders(QString programFolder)
    : m_programFolder(std::move(programFolder)), m_installed(isInstalledProgramFolder(m_programFolder)) {}

bool isInstalledProgramFolder(const QString& folder) {
    // Symbolic links (/bin -> /usr/bin) and trailing separators do not make another folder.
    auto same = [](const QString& path) {
        // Empty for a path that does not exist, hence the fallback to the cleaned text.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    };
    if (folder.isEmpty()) return false;
    const QString f = same(folder);
    for (const char* installed : kInstalledProgramFolders)
        if (f == same(QString::fromUtf8(installed))) return true;
    return false;
}

QString systemUserName() {
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString u = qEnvironmentVariable(name);
        if (!u.isEmpty()) return u;
    }
#ifdef Q_OS_UNIX
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
#endif
    return QStringLiteral("unknown");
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

// Keeps a reference to base, which must outlive this object.
FoldersInUse::FoldersInUse(const Folders& base, QString folderInUse)
    : m_base(base), m_folderInUse(std::move(folderInUse)) {}

} // namespace morvex
