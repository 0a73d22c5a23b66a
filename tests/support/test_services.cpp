#include "test_services.h"

#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <utility>

namespace morvex::test {

void runModalLoop(int afterMs, const std::function<void()>& answer) {
    QEventLoop loop;
    // The loop is also the timer's context, so a timer still pending when the loop is destroyed
    // never fires and the captured references cannot dangle.
    QTimer::singleShot(afterMs, Qt::PreciseTimer, &loop, [&loop, &answer] {
        answer();
        loop.quit();
    });
    loop.exec(QEventLoop::DialogExec);
}

namespace {

// Faults reported in the test function running now; past a few, the run ends (whatever asks
// again and again does not stop on an escape answer).
int g_faults = 0;
QByteArray g_faultsIn;
constexpr int kFaultsBeforeTheRunEnds = 20;

// The answer that backs out: what Escape gives, or No where a box has no escape.
MsgAnswer escapeAnswer(MsgButtons buttons) {
    switch (buttons) {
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

const char* buttonsName(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
        return "Yes/No";
    case MsgButtons::YesNoOnly:
        return "Yes/No, no escape";
    case MsgButtons::RetryCancel:
        return "Retry/Cancel";
    case MsgButtons::Ok:
        break;
    }
    return "Ok";
}

} // namespace

void failFromDouble(const QString& message) {
    const char* function = QTest::currentTestFunction();
    if (!function) qFatal("%s (outside any test function)", qUtf8Printable(message));
    const QByteArray where = QByteArray(function) + '/' + QByteArray(QTest::currentDataTag());
    if (where != g_faultsIn) {
        g_faultsIn = where;
        g_faults = 0;
    }
    if (++g_faults > kFaultsBeforeTheRunEnds)
        qFatal("%s (fault %d of %s: asked again whatever the answer, ending the run)",
               qUtf8Printable(message), g_faults, function);
    QTest::qFail(qUtf8Printable(message), __FILE__, __LINE__);
}

void failOnUnusedScript(qsizetype unused, const QString& what) {
    if (unused == 0) return;
    if (QTest::currentTestFunction() && QTest::currentTestFailed()) return;
    failFromDouble(QStringLiteral("%1 scripted %2 left unused").arg(unused).arg(what));
}

ScriptedDialogs::~ScriptedDialogs() {
    failOnUnusedScript(script.size(), QStringLiteral("box answer(s)"));
}

MsgAnswer ScriptedDialogs::present(const MessageBoxRequest& request) {
    shown.append(request);
    // The answer is the script's next one in the order the boxes opened, also when a box opens
    // inside another one. A box nothing answers fails the test and backs out at once.
    if (script.isEmpty()) {
        failFromDouble(
            QStringLiteral("Unexpected message box (no scripted answer left): \"%1\" [%2] %3")
                .arg(request.title, QString::fromLatin1(buttonsName(request.buttons)), request.text));
        return escapeAnswer(request.buttons);
    }
    const MsgAnswer answer = script.takeFirst();
    ++open;
    runModalLoop(answerAfterMs, [this, &request] {
        if (onShow) onShow(request);
    });
    --open;
    return answer;
}

ScriptedFileChooser::~ScriptedFileChooser() {
    failOnUnusedScript(answers.size(), QStringLiteral("file chooser answer(s)"));
}

QString ScriptedFileChooser::openFile(const FileOpenRequest& request) {
    asked.append(request);
    if (answers.isEmpty()) {
        // Answered as a cancel, the escape answer.
        failFromDouble(
            QStringLiteral("unexpected file chooser: \"%1\" in \"%2\"").arg(request.title, request.folder));
        return QString();
    }
    const QString answer = answers.takeFirst();
    runModalLoop(kScriptedAnswerMs, [this, &request] {
        if (onShow) onShow(request);
    });
    return answer;
}

bool RecordingShell::openUrl(const QString& address) {
    requests.append({Kind::Url, address});
    return succeed;
}
bool RecordingShell::openMail(const QString& address) {
    requests.append({Kind::Mail, address});
    return succeed;
}
bool RecordingShell::openFolder(const QString& path) {
    requests.append({Kind::Folder, path});
    return succeed;
}
void RecordingShell::composeMail(const MailDraft& draft, QObject* context, MailDone done) {
    drafts.append(draft);
    const bool handedOver = mailProgram;
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, &m_alive, [this, guard, handedOver, done = std::move(done)] {
        if (!guard) return;
        ++mailAnswers;
        done(handedOver, handedOver ? QString() : QStringLiteral("no mail program was found"));
    });
}

bool RecordingPrinters::select(const QString& deviceName) {
    if (!names.contains(deviceName)) return false;
    currentName = deviceName;
    return true;
}

void RecordingPrinters::arrive() {
    listPending = false;
    // The list is emptied before the callbacks run, so one that sets listPending and registers
    // again waits for the next arrive() instead of changing the list being walked.
    for (auto& fn : std::exchange(waiting, {}))
        fn();
}

void RecordingPrinters::whenDeviceNamesReady(QObject*, std::function<void()> ready) {
    if (listPending)
        waiting.append(std::move(ready));
    else
        ready();
}

PrintResult RecordingPrinters::endDocument() {
    if (result.printed()) documents.append(lines);
    // Cleared after a failed job too, so its lines do not leak into the next document.
    lines.clear();
    return result;
}

TempFolders::TempFolders(const QString& root)
    : program(root + QStringLiteral("/program")), userData(root + QStringLiteral("/userdata")),
      temp(root + QStringLiteral("/temp/")), home(root + QStringLiteral("/home")) {
    // userData is only named here; the other three folders are created.
    QDir().mkpath(program);
    QDir().mkpath(temp);
    QDir().mkpath(home);
}

TestServices::TestServices()
    : settings(std::make_unique<SettingsStore>(dir.path() + QStringLiteral("/settings"))),
      folders(std::make_unique<TempFolders>(dir.path())) {}

TestServices::~TestServices() {
    failOnUnusedScript(dateAnswers.size(), QStringLiteral("date answer(s)"));
    failOnUnusedScript(textAnswers.size(), QStringLiteral("typed answer(s)"));
}

Services TestServices::services() {
    Services s;
    s.settings = settings.get();
    s.dialogs = &dialogs;
    s.fileChooser = &fileChooser;
    s.shell = &shell;
    s.printers = &printers;
    s.clock = &clock;
    s.folders = folders.get();
    s.programEnd = &programEnd;
    s.dateRequest = [this](int top, int left) {
        dateRequests.append({top, left});
        if (dateAnswers.isEmpty()) {
            failFromDouble(
                QStringLiteral("Unexpected date request (no scripted date left) at top %1, left %2")
                    .arg(top)
                    .arg(left));
            return QString();
        }
        const QString answer = dateAnswers.takeFirst();
        runModalLoop(kScriptedAnswerMs, [this, top, left] {
            if (onDateRequest) onDateRequest(top, left);
        });
        return answer;
    };
    s.textRequest = [this](const TextQuestion& question) -> std::optional<QString> {
        textQuestions.append(question);
        if (textAnswers.isEmpty()) {
            failFromDouble(QStringLiteral("an unscripted question: ") + question.title);
            return std::nullopt;
        }
        const std::optional<QString> answer = textAnswers.takeFirst();
        if (answer && question.problem) {
            const QString why = question.problem(*answer);
            if (!why.isEmpty()) {
                failFromDouble(QStringLiteral("the question would not take \"%1\": %2").arg(*answer, why));
                return std::nullopt;
            }
        }
        runModalLoop(kScriptedAnswerMs, [] {});
        return answer;
    };
    return s;
}

} // namespace morvex::test
