#pragma once

// Test doubles of the services: scripted answers, recorded requests, a settable clock and
// folders inside a temporary directory. TestServices bundles one of each.
//
// The doubles are strict: a box, a date request or a question that no script entry answers
// fails the test at once, naming what was asked (a box's title, buttons and text), and is
// answered with its escape answer (Cancel, No) so that a loop of retries ends; a script entry
// left unused when the double is destroyed fails the test too. A test scripts every box it
// expects, Ok boxes included.

#include "platform/services.h"
#include "platform/settings_store.h"

#include <QList>
#include <QObject>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace morvex::test {

// How long a scripted box or date request stays open before it is answered. It runs its own
// event loop meanwhile, as a modal box does: posted events and the timers due by then run
// inside it, as they do while a user reads the box.
inline constexpr int kScriptedAnswerMs = 2;

// Runs a nested event loop (as QDialog::exec does) until `answer`, queued `afterMs` from now,
// has run.
void runModalLoop(int afterMs, const std::function<void()>& answer);

// Fails the running test function with `message` (QTest::qFail), or, outside any test function,
// ends the run with it. Doubles call it for what nothing scripted; a double asked again and
// again after such a fault (a loop that no escape answer ends) ends the run.
void failFromDouble(const QString& message);

// Fails the running test function with `what` when `unused` entries of a script are left,
// unless the test has already failed (an early return leaves entries behind).
void failOnUnusedScript(qsizetype unused, const QString& what);

class ScriptedDialogs final : public Dialogs {
public:
    ~ScriptedDialogs() override;
    // Answers given in order of the boxes shown, one for every box (a box with nothing left in
    // the script fails the test). Each box runs a nested event loop and is answered from a
    // queued action, answerAfterMs after it opened. onShow runs for every box while it is up,
    // just before it is answered: a test can look at the window behind the box there, as a
    // user would.
    QList<MsgAnswer> script;
    QList<MessageBoxRequest> shown;
    std::function<void(const MessageBoxRequest&)> onShow;
    int answerAfterMs = kScriptedAnswerMs;
    int open = 0; // boxes up at this moment

protected:
    MsgAnswer present(const MessageBoxRequest& request) override;
};

class RecordingShell final : public Shell {
public:
    enum class Kind { Url, Mail, Folder };
    struct Request {
        Kind kind;
        QString target;
    };
    QList<Request> requests;
    bool succeed = true;

    bool openUrl(const QString& address) override;
    bool openMail(const QString& address) override;
    bool openFolder(const QString& path) override;

    // Every draft handed over, and what the mail program answers: later, from the event loop,
    // and only while the context lives, as the real shell answers once xdg-email has finished.
    QList<MailDraft> drafts;
    bool mailProgram = true;
    int mailAnswers = 0; // answers given so far
    void composeMail(const MailDraft& draft, QObject* context, MailDone done) override;

private:
    QObject m_alive; // a pending answer goes with the shell
};

// The real printers block while a job goes out (no event loop runs meanwhile), so the double
// answers at once, as they do.
class RecordingPrinters final : public Printers {
public:
    QStringList names = {QStringLiteral("Printer A"), QStringLiteral("Printer B")};
    QString currentName = QStringLiteral("Printer A");
    QStringList lines;            // lines of the document being printed
    QList<QStringList> documents; // every ended document
    // What the next ended documents give; a failed one is not kept.
    PrintResult result;
    // A system list that has not arrived yet: deviceNamesReady() is false and the waiting
    // callbacks run when arrive() is called (deviceNames() still answers, as a wait would).
    bool listPending = false;
    QList<std::function<void()>> waiting;
    mutable int listRequests = 0; // calls of deviceNames()
    void arrive();

    QStringList deviceNames() const override {
        ++listRequests;
        return names;
    }
    bool deviceNamesReady() const override { return !listPending; }
    void whenDeviceNamesReady(QObject* context, std::function<void()> ready) override;
    QString current() const override { return currentName; }
    bool select(const QString& deviceName) override;
    void printLine(const QString& line) override { lines.append(line); }
    PrintResult endDocument() override;
};

class FixedClock final : public Clock {
public:
    QDateTime time = QDateTime(QDate(2012, 3, 5), QTime(10, 30, 0));
    quint32 ticks = 0;
    QDateTime now() const override { return time; }
    quint32 tickCount() const override { return ticks; }
    void advance(int ms) {
        ticks += static_cast<quint32>(ms);
        time = time.addMSecs(ms);
    }
};

class TempFolders final : public Folders {
public:
    explicit TempFolders(const QString& root);
    QString program;
    QString userData;
    QString temp;
    QString home;
    QString programFolder() const override { return program; }
    QString userDataFolder() const override { return userData; }
    QString tempFolder() const override { return temp; }
    QString homeFolder() const override { return home; }
    // Set to run as an installed program, whose own folder is never written.
    bool installed = false;
    bool programFolderIsInstalled() const override { return installed; }
};

// The file dialog, strict: each request takes the next scripted answer (a path, or an empty
// text for a cancel) after a nested event loop, as the modal dialog runs one. A request with no
// answer left fails the running test (and is answered as a cancel); answers left over when the
// double goes away fail it too.
class ScriptedFileChooser final : public FileChooser {
public:
    ~ScriptedFileChooser() override;
    QStringList answers;
    QList<FileOpenRequest> asked;
    // Runs while the dialog is up, just before it is answered.
    std::function<void(const FileOpenRequest&)> onShow;
    QString openFile(const FileOpenRequest& request) override;
};

class RecordingProgramEnd final : public ProgramEnd {
public:
    int calls = 0;
    void endNow() override { ++calls; }
};

// One of each, over a fresh temporary directory. The dates requested are answered from
// dateAnswers in order (an empty text is the picker closed without a date; a request with no
// answer left fails the test) and recorded in dateRequests; like the modal picker, each request
// runs a nested event loop until it is answered, and onDateRequest runs inside it, just before
// the answer.
struct TestServices {
    TestServices();
    ~TestServices();

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    RecordingPrinters printers;
    FixedClock clock;
    std::unique_ptr<TempFolders> folders;
    RecordingProgramEnd programEnd;
    ScriptedFileChooser fileChooser;
    QStringList dateAnswers;
    QList<QPair<int, int>> dateRequests; // (top, left)
    // The line-typing questions (the working group's address): answered from textAnswers in
    // order (nullopt: cancelled), each from a nested event loop as the modal window runs one,
    // and recorded in textQuestions. A question with no answer left fails the test, and so does
    // an answer the window would not take (its check names a problem).
    QList<std::optional<QString>> textAnswers;
    QList<TextQuestion> textQuestions;
    std::function<void(int top, int left)> onDateRequest;

    Services services();
    QString root() const { return dir.path(); }
};

} // namespace morvex::test
