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

private:
    QString m_programFolder;
};

} // namespace morvex
