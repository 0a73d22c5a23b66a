#pragma once

// The real implementations of the services that need the window toolkit: message boxes, the
// shell and ending the program (the printers are in system_printers.h). Created by main() only.

#include "platform/services.h"
#include "platform/system_printers.h"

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
    // Through xdg-email (xdg-utils) where it is installed: the mail program the desktop names.
    void composeMail(const MailDraft& draft, QObject* context, MailDone done) override;
};

// QFileDialog, the system's own dialog where the platform has one.
class DialogFileChooser final : public FileChooser {
public:
    QString openFile(const FileOpenRequest& request) override;
};

class ExitProgramEnd final : public ProgramEnd {
public:
    void endNow() override;
};

} // namespace morvex
