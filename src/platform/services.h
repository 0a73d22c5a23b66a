#pragma once

// What the program asks of the operating system, as one struct of interfaces. main() creates
// the real implementations and hands the struct to every window; tests hand in the doubles of
// tests/support/. Windows never reach the message boxes, the shell, the printers, the settings
// store or the clock in any other way.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace morvex {

class SettingsStore;

// ---------------------------------------------------------------------------------------------
// Modal message boxes.

enum class MsgIcon { None, Information, Exclamation, Critical };
// YesNoOnly: Yes and No with no escape answer (Escape and the close box do not answer), Yes
// being the default button.
enum class MsgButtons { Ok, YesNo, RetryCancel, YesNoOnly };
enum class MsgAnswer { Ok, Yes, No, Retry, Cancel };

struct MessageBoxRequest {
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString title; // already resolved: never empty when it reaches present()
};

// The application's title, shown by a box that has no title of its own.
inline constexpr const char* kApplicationTitle = "Pelnor";

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows a modal box and returns the button pressed. An empty title becomes "Pelnor".
    MsgAnswer message(const QString& text, MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok,
                      const QString& title = QString()) {
        MessageBoxRequest request{text, icon, buttons,
                                  title.isEmpty() ? QString::fromUtf8(kApplicationTitle) : title};
        return present(request);
    }

protected:
    virtual MsgAnswer present(const MessageBoxRequest& request) = 0;
};

// ---------------------------------------------------------------------------------------------
// The shell: documents, web and mail addresses, folders in the file manager.

// A new message in the user's mail program, with one file attached.
struct MailDraft {
    QString to; // one address, or empty
    QString subject;
    QString attachment; // the file's path
    QString body;       // the mail's text, plain, lines ending in "\n"; may be empty
};
// How handing a draft over went: true once a mail program has it; false (with the reason, for
// the record) when there is none, or no desktop to run it on.
using MailDone = std::function<void(bool handedOver, const QString& reason)>;

class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QString& address) = 0;
    // A complete "mailto:" address, built and percent-encoded by the caller; nothing else is
    // opened as mail.
    virtual bool openMail(const QString& mailtoAddress) = 0;
    virtual bool openFolder(const QString& path) = 0;
    // Opens the draft in the mail program without waiting for it; done runs later on the
    // window thread, and not at all once context is gone. A system without a way to attach a
    // file answers false.
    virtual void composeMail(const MailDraft& draft, QObject* context, MailDone done) {
        (void)draft;
        (void)context;
        done(false, QStringLiteral("no way to hand a file to a mail program here"));
    }
};

// ---------------------------------------------------------------------------------------------
// The system's printers. Printing is line by line into one document, ended by endDocument().
// Asking the system for its printers can be slow (a print service that asks its network), so
// the list may arrive after the first window is shown.

// How a print job went. A job the print service took for a stopped printer is printed, yet
// waits in the queue until the printer is started again: the user should know.
struct PrintResult {
    enum class Problem {
        None,
        NoPrinter,    // no printer is chosen
        PrinterGone,  // the printer has left the system since the list was read
        NotAccepting, // the queue turns jobs away
        Unusable,     // the printer cannot be opened
        NotDrawn,     // the pages could not be drawn
        NotTaken,     // the print service did not take the job
    };
    Problem problem = Problem::None;
    bool printerStopped = false;
    // The print service's own words on the printer's state, as it gives them; may be empty.
    QString serviceMessage;

    bool printed() const { return problem == Problem::None; }
    // For logs and the command-line tool, which speak English.
    QString englishReason() const;
};

class Printers {
public:
    virtual ~Printers() = default;
    // The device names in the system's order; waits for the system's answer if it has not
    // arrived yet.
    virtual QStringList deviceNames() const = 0;
    // Whether deviceNames() answers at once.
    virtual bool deviceNamesReady() const { return true; }
    // Runs `ready` on the thread of the user interface once the list has arrived (right away
    // when it already has), unless `context` is gone by then.
    virtual void whenDeviceNamesReady(QObject* context, std::function<void()> ready) {
        (void)context;
        ready();
    }
    // The printer that will print: the system's default until another is selected.
    virtual QString current() const = 0;
    // Makes the printer with exactly this device name current; false (current unchanged) when
    // there is none.
    virtual bool select(const QString& deviceName) = 0;
    virtual void printLine(const QString& line) = 0;
    // Sends the lines printed so far to the current printer as one job and starts a new
    // document; says how it went (the caller words it for the user).
    virtual PrintResult endDocument() = 0;
};

// ---------------------------------------------------------------------------------------------
// The clock.

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds since some fixed point, wrapping like GetTickCount.
    virtual quint32 tickCount() const = 0;
};

// ---------------------------------------------------------------------------------------------
// Folders the program keeps its files in.

class Folders {
public:
    virtual ~Folders() = default;
    // The program's own folder: data file, picture archive, INI files.
    virtual QString programFolder() const = 0;
    // A per-user folder to fall back on when the program's folder cannot hold the files.
    virtual QString userDataFolder() const = 0;
    // Where temporary files go, ending in a separator.
    virtual QString tempFolder() const = 0;
    // The user's home folder, where the picture window starts browsing.
    virtual QString homeFolder() const = 0;
    // True when the program runs from the system folder a package installed it to: that folder
    // is never written, and the per-user folder is the one in use from the start.
    virtual bool programFolderIsInstalled() const { return false; }
};

// ---------------------------------------------------------------------------------------------
// Choosing a file (or a folder) to read: the system's file dialog, modal.

struct FileOpenRequest {
    QString title;
    QString folder;            // where the dialog starts; empty: the user's home folder
    QStringList filters;       // name filters as the dialog lists them: "Medidas (*.csv *.txt)"
    bool chooseFolder = false; // a folder is chosen, not a file (the filters are not used)
    QWidget* parent = nullptr;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file's (or folder's) path, or an empty text when the user cancels.
    virtual QString openFile(const FileOpenRequest& request) = 0;
};

// ---------------------------------------------------------------------------------------------
// Ending the program at once: no further close handling of any window runs.

class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void endNow() = 0;
};

// The date request: top and left in twips, the answer "DD/MM/YYYY" or an empty text.
using DateRequest = std::function<QString(int top, int left)>;

// A modal question that wants one line of text back (the working group's mail address): the
// title, the text above the box, what the box holds at first, the buttons' words, and a check
// that names what is wrong with a typed answer (empty when it can be taken). The accepting
// button waits until the check passes; the answer is the text as typed, or nothing when the
// user cancelled.
struct TextQuestion {
    QString title;
    QString text;
    QString initial;
    QString acceptText;
    QString cancelText;
    std::function<QString(const QString&)> problem;
};
using TextRequest = std::function<std::optional<QString>(const TextQuestion&)>;

struct Services {
    SettingsStore* settings = nullptr;
    Dialogs* dialogs = nullptr;
    Shell* shell = nullptr;
    Printers* printers = nullptr;
    Clock* clock = nullptr;
    Folders* folders = nullptr;
    DateRequest dateRequest;
    TextRequest textRequest;
    ProgramEnd* programEnd = nullptr;
    FileChooser* fileChooser = nullptr;
};

} // namespace morvex
