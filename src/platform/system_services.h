#pragma once

// The real implementations of the services that need no window: the clock and the folders.
// Created by main() only.

#include "platform/services.h"

#include <QElapsedTimer>

namespace morvex {

class SystemClock final : public Clock {
public:
    SystemClock();
    QDateTime now() const override;
    quint32 tickCount() const override;

private:
    QElapsedTimer m_started;
};

class ProgramFolders final : public Folders {
public:
    // programFolder: the folder that holds the program file.
    explicit ProgramFolders(QString programFolder);
    QString programFolder() const override { return m_programFolder; }
    QString userDataFolder() const override;
    QString tempFolder() const override;
    QString homeFolder() const override;
    bool programFolderIsInstalled() const override { return m_installed; }

private:
    QString m_programFolder;
    bool m_installed;
};

// The name of the user this program runs as: from the environment (USER, LOGNAME, USERNAME),
// else from the system's user database; "unknown" when neither says.
QString systemUserName();

// Whether a folder is one of the folders an installation puts the program into (the package's
// /usr/bin, or the bin folder of `cmake --install`). A copy run from anywhere else, a build
// folder or a folder copied onto a memory stick, keeps its files beside itself.
bool isInstalledProgramFolder(const QString& folder);

// The folders of another Folders, with the program's folder replaced by the folder actually in
// use (the start-up falls back on the per-user folder when the program's own cannot hold the
// files), so every window that asks for the program's folder gets the one in use.
class FoldersInUse final : public Folders {
public:
    FoldersInUse(const Folders& base, QString folderInUse);
    QString programFolder() const override { return m_folderInUse; }
    QString userDataFolder() const override { return m_base.userDataFolder(); }
    QString tempFolder() const override { return m_base.tempFolder(); }
    QString homeFolder() const override { return m_base.homeFolder(); }
    bool programFolderIsInstalled() const override { return m_base.programFolderIsInstalled(); }

private:
    const Folders& m_base;
    QString m_folderInUse;
};

} // namespace morvex
