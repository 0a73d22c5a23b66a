#pragma once

// The real implementations of the services that need the window toolkit: message boxes, the
// shell, the printers and ending the program. Created by main() only.

#include "platform/services.h"

#include <QStringList>

namespace morvex {

class MessageBoxDialogs final : public Dialogs {
protected:
    MsgAnswer present(const MessageBoxRequest& request) override;
};

class DesktopShell final : public Shell {
public:
    bool openUrl(const QString& address) override;
    bool openMail(const QString& mailtoAddress) override;
    bool openFolder(const QString& path) override;
};

class SystemPrinters final : public Printers {
public:
    SystemPrinters();
    QStringList deviceNames() const override;
    QString current() const override { return m_current; }
    bool select(const QString& deviceName) override;
    void printLine(const QString& line) override { m_lines.append(line); }
    bool endDocument(QString* error = nullptr) override;

private:
    QString m_current;
    QStringList m_lines;
};

class ExitProgramEnd final : public ProgramEnd {
public:
    void endNow() override;
};

} // namespace morvex
