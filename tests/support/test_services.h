#pragma once

// Test doubles of the services: scripted answers, recorded requests, a settable clock and
// folders inside a temporary directory. TestServices bundles one of each.

#include "platform/services.h"
#include "platform/settings_store.h"

#include <QList>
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

class ScriptedDialogs final : public Dialogs {
public:
    // Answers given in order of the boxes shown; when the script runs out, the first button's
    // answer (Ok or Yes or Retry) is given. Each box runs a nested event loop and is answered
    // from a queued action, answerAfterMs after it opened. onShow runs for every box while it
    // is up, just before it is answered: a test can look at the window behind the box there,
    // as a user would.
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

    // Every draft handed over, and what the mail program answers (at once, as a finished
    // xdg-email does).
    QList<MailDraft> drafts;
    bool mailProgram = true;
    void composeMail(const MailDraft& draft, QObject* context, MailDone done) override;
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

class RecordingProgramEnd final : public ProgramEnd {
public:
    int calls = 0;
    void endNow() override { ++calls; }
};

// One of each, over a fresh temporary directory. The dates requested are answered from
// dateAnswers in order (an empty text when it runs out) and recorded in dateRequests; like the
// modal picker, each request runs a nested event loop until it is answered, and onDateRequest
// runs inside it, just before the answer.
struct TestServices {
    TestServices();

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    RecordingPrinters printers;
    FixedClock clock;
    std::unique_ptr<TempFolders> folders;
    RecordingProgramEnd programEnd;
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
