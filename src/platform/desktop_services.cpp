#include "platform/desktop_services.h"

#include "platform/program_lock.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <thread>
#endif

namespace morvex {

namespace {

// Swallows the Escape key of the box it watches.
class IgnoreEscape final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        return QObject::eventFilter(watched, event);
    }
};

// Ctrl+C on a box copies its title, text and buttons, as message boxes on Windows do (there Qt
// does it itself): a user can paste what the program said into a mail.
class CopyBoxText final : public QObject {
public:
    explicit CopyBoxText(QMessageBox& box) : m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            const QString rule = QStringLiteral("---------------------------\n");
            QStringList buttons;
            for (QAbstractButton* b : m_box.buttons())
                if (b->isVisible()) buttons.append(b->text().remove(QLatin1Char('&')));
            QGuiApplication::clipboard()->setText(
                rule + m_box.windowTitle() + QLatin1Char('\n') + rule + m_box.text() + QLatin1Char('\n') +
                rule + buttons.join(QStringLiteral("   ")) + QLatin1Char('\n') + rule);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMessageBox& m_box;
};

} // namespace

MsgAnswer MessageBoxDialogs::present(const MessageBoxRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setText(request.text);
#ifndef Q_OS_WIN
    CopyBoxText copy(box);
    box.installEventFilter(&copy);
#endif
    switch (request.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (request.buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNoOnly: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape is no answer: the box takes no notice of it and stays. A close request from the
        // window manager presses a button that is never shown, and the box asks again.
        QPushButton* none = box.addButton(QStringLiteral("-"), QMessageBox::RejectRole);
        none->hide();
        box.setEscapeButton(none);
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
        IgnoreEscape ignoreEscape;
        box.installEventFilter(&ignoreEscape);
        for (;;) {
            box.exec();
            if (box.clickedButton() == box.button(QMessageBox::Yes)) return MsgAnswer::Yes;
            if (box.clickedButton() == box.button(QMessageBox::No)) return MsgAnswer::No;
        }
    }
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    default:
        break;
    }
    // A box closed with the window's close button counts as its safe answer.
    switch (request.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoOnly:
        return MsgAnswer::No;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return MsgAnswer::Ok;
}

namespace {

#ifdef Q_OS_WIN
// The Windows shell opens a document, a web or mail address with the program the user chose for
// it, and a folder in the Explorer. It answers a number above 32 when it could.
bool shellOpen(const QString& target) {
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        nullptr, L"open", reinterpret_cast<const wchar_t*>(target.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}
#endif

bool openThroughShell(const QUrl& url) {
#ifdef Q_OS_WIN
    if (url.isLocalFile()) return shellOpen(QDir::toNativeSeparators(url.toLocalFile()));
    return shellOpen(QString::fromUtf8(url.toEncoded()));
#else
    return QDesktopServices::openUrl(url);
#endif
}

} // namespace

bool DesktopShell::openUrl(const QString& address) {
    return openThroughShell(QUrl::fromUserInput(address.trimmed()));
}

bool DesktopShell::openMail(const QString& mailtoAddress) {
    const QUrl url(mailtoAddress, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("mailto")) return false;
    return openThroughShell(url);
}

bool DesktopShell::openFolder(const QString& path) {
#ifndef Q_OS_WIN
    // Qt starts xdg-open and answers true whether or not a file manager comes up. xdg-open says
    // at once when there is none; a file manager that is starting keeps it running, and after
    // a moment that is taken as opened (it goes on by itself).
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!program.isEmpty()) {
        auto* process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(program, {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
        if (!process->waitForStarted(3000)) {
            delete process;
            return false;
        }
        if (process->waitForFinished(3000)) {
            const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
            delete process;
            return opened;
        }
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
#endif
    return openThroughShell(QUrl::fromLocalFile(path));
}

#ifndef Q_OS_WIN
namespace {

// xdg-email ends once the mail program has the message, or, with some programs (one that was
// not running yet), only when that program ends: after this long it is taken as handed over.
constexpr int kMailProgramWaitMs = 15000;

QString xdgEmailReason(int status) {
    switch (status) {
    case 1:
        return QStringLiteral("xdg-email did not understand its arguments");
    case 2:
        return QStringLiteral("the file to attach does not exist");
    case 3:
        return QStringLiteral("no mail program was found");
    case 4:
        return QStringLiteral("the mail program could not be started");
    default:
        return QStringLiteral("xdg-email ended with status %1").arg(status);
    }
}

} // namespace
#endif

#ifdef Q_OS_WIN
namespace {

// Simple MAPI, the call by which Windows hands a new mail with an attachment to the user's mail
// program (the wide-character one, which mingw-w64's mapi.h leaves out; the layout is
// Windows' own).
struct MapiRecipDescW {
    ULONG ulReserved;
    ULONG ulRecipClass;
    PWSTR lpszName;
    PWSTR lpszAddress;
    ULONG ulEIDSize;
    PVOID lpEntryID;
};
struct MapiFileDescW {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    PWSTR lpszPathName;
    PWSTR lpszFileName;
    PVOID lpFileType;
};
struct MapiMessageW {
    ULONG ulReserved;
    PWSTR lpszSubject;
    PWSTR lpszNoteText;
    PWSTR lpszMessageType;
    PWSTR lpszDateReceived;
    PWSTR lpszConversationID;
    ULONG flFlags;
    MapiRecipDescW* lpOriginator;
    ULONG nRecipCount;
    MapiRecipDescW* lpRecips;
    ULONG nFileCount;
    MapiFileDescW* lpFiles;
};
using SendMailW = ULONG(WINAPI*)(ULONG_PTR session, ULONG_PTR window, MapiMessageW* message, ULONG flags,
                                 ULONG reserved);
constexpr ULONG kMapiLogonUi = 0x1, kMapiDialog = 0x8, kMapiTo = 1, kMapiUserAbort = 1;

// Opens the mail program's window for a new mail and waits until the user has sent or closed
// it. Empty when the mail program had the mail; otherwise why not.
QString sendThroughMapi(const MailDraft& draft) {
    const HMODULE mapi = ::LoadLibraryW(L"mapi32.dll");
    const auto send = mapi ? reinterpret_cast<SendMailW>(
                                 reinterpret_cast<void (*)()>(::GetProcAddress(mapi, "MAPISendMailW")))
                           : nullptr;
    if (!send) {
        if (mapi) ::FreeLibrary(mapi);
        return QStringLiteral("no mail program is set up (Simple MAPI)");
    }
    std::wstring subject = draft.subject.toStdWString();
    // The mail's text with Windows' line ends, as mail programs there take it.
    QString text = draft.body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    std::wstring body = text.toStdWString();
    std::wstring path = QDir::toNativeSeparators(draft.attachment).toStdWString();
    std::wstring name = QFileInfo(draft.attachment).fileName().toStdWString();
    std::wstring address = (QStringLiteral("SMTP:") + draft.to).toStdWString();
    std::wstring shownName = draft.to.toStdWString();
    MapiFileDescW file{0, 0, ULONG(-1), path.data(), name.data(), nullptr};
    MapiRecipDescW to{0, kMapiTo, shownName.data(), address.data(), 0, nullptr};
    MapiMessageW message{};
    message.lpszSubject = subject.data();
    if (!body.empty()) message.lpszNoteText = body.data();
    message.nFileCount = 1;
    message.lpFiles = &file;
    if (!draft.to.isEmpty()) {
        message.nRecipCount = 1;
        message.lpRecips = &to;
    }
    const ULONG result = send(0, 0, &message, kMapiLogonUi | kMapiDialog, 0);
    ::FreeLibrary(mapi);
    // A mail the user chose not to send was in the mail program all the same.
    if (result == 0 || result == kMapiUserAbort) return QString();
    return QStringLiteral("the mail program refused the mail (Simple MAPI error %1)").arg(result);
}

} // namespace
#endif

void DesktopShell::composeMail(const MailDraft& draft, QObject* context, MailDone done) {
#ifdef Q_OS_WIN
    // The mail program's window can stay open as long as the user writes: the call waits on a
    // thread of its own (some mail programs want a COM apartment there), and the answer comes
    // back on the user interface's thread, unless the context is gone by then.
    QPointer<QObject> guard(context);
    std::thread([draft, guard, done = std::move(done)] {
        const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        const QString reason = sendThroughMapi(draft);
        if (SUCCEEDED(com)) ::CoUninitialize();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [guard, done, reason] {
                    if (guard) done(reason.isEmpty(), reason);
                },
                Qt::QueuedConnection);
    }).detach();
#else
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        // Later, as every other answer comes: the caller may still be setting up.
        QPointer<QObject> guard(context);
        QTimer::singleShot(0, QCoreApplication::instance(), [guard, done] {
            if (guard) done(false, QStringLiteral("xdg-email is not installed (package xdg-utils)"));
        });
        return;
    }
    // Arguments, never a command line: no text of the incident reaches a shell. The address
    // comes last and is given only when it cannot pass for an option.
    QStringList args{QStringLiteral("--attach"), draft.attachment, QStringLiteral("--subject"),
                     draft.subject};
    if (!draft.body.isEmpty()) args << QStringLiteral("--body") << draft.body;
    if (!draft.to.isEmpty() && !draft.to.startsWith(QLatin1Char('-'))) args.append(draft.to);

    // The process outlives a closed editor (the mail program stays open); it deletes itself.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto answered = std::make_shared<bool>(false);
    QPointer<QObject> guard(context);
    auto answer = [answered, guard, done](bool ok, const QString& reason) {
        if (*answered) return;
        *answered = true;
        if (guard) done(ok, reason);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, answer](int status, QProcess::ExitStatus how) {
                         if (how != QProcess::NormalExit)
                             answer(false, QStringLiteral("xdg-email stopped"));
                         else
                             answer(status == 0, status == 0 ? QString() : xdgEmailReason(status));
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        answer(false, QStringLiteral("xdg-email could not be started: %1").arg(process->errorString()));
        process->deleteLater();
    });
    QTimer::singleShot(kMailProgramWaitMs, process, [answer] { answer(true, QString()); });
    process->start(program, args);
#endif
}

QString DialogFileChooser::openFile(const FileOpenRequest& request) {
    const QString folder = request.folder.isEmpty() ? QDir::homePath() : request.folder;
    if (request.chooseFolder) return QFileDialog::getExistingDirectory(request.parent, request.title, folder);
    return QFileDialog::getOpenFileName(request.parent, request.title, folder,
                                        request.filters.join(QStringLiteral(";;")));
}

void ExitProgramEnd::endNow() {
    // Everything the program writes is flushed when written; end without running any more
    // close handling, as the user asked. The folder's lock goes first: no destructor runs.
    releaseProgramLocks();
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace morvex
