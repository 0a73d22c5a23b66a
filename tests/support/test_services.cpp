#include "test_services.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <utility>

namespace morvex::test {

void runModalLoop(int afterMs, const std::function<void()>& answer) {
    QEventLoop loop;
    QTimer::singleShot(afterMs, Qt::PreciseTimer, &loop, [&loop, &answer] {
        answer();
        loop.quit();
    });
    loop.exec(QEventLoop::DialogExec);
}

namespace {

MsgAnswer firstButton(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoOnly:
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Retry;
    case MsgButtons::Ok:
        break;
    }
    return MsgAnswer::Ok;
}

} // namespace

MsgAnswer ScriptedDialogs::present(const MessageBoxRequest& request) {
    shown.append(request);
    // The answer is the script's next one in the order the boxes opened, also when a box opens
    // inside another one.
    const MsgAnswer answer = script.isEmpty() ? firstButton(request.buttons) : script.takeFirst();
    ++open;
    runModalLoop(answerAfterMs, [this, &request] {
        if (onShow) onShow(request);
    });
    --open;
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
void RecordingShell::composeMail(const MailDraft& draft, QObject*, MailDone done) {
    drafts.append(draft);
    done(mailProgram, mailProgram ? QString() : QStringLiteral("no mail program was found"));
}

bool RecordingPrinters::select(const QString& deviceName) {
    if (!names.contains(deviceName)) return false;
    currentName = deviceName;
    return true;
}

void RecordingPrinters::arrive() {
    listPending = false;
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
    lines.clear();
    return result;
}

TempFolders::TempFolders(const QString& root)
    : program(root + QStringLiteral("/program")), userData(root + QStringLiteral("/userdata")),
      temp(root + QStringLiteral("/temp/")), home(root + QStringLiteral("/home")) {
    QDir().mkpath(program);
    QDir().mkpath(temp);
    QDir().mkpath(home);
}

TestServices::TestServices()
    : settings(std::make_unique<SettingsStore>(dir.path() + QStringLiteral("/settings"))),
      folders(std::make_unique<TempFolders>(dir.path())) {}

Services TestServices::services() {
    Services s;
    s.settings = settings.get();
    s.dialogs = &dialogs;
    s.shell = &shell;
    s.printers = &printers;
    s.clock = &clock;
    s.folders = folders.get();
    s.programEnd = &programEnd;
    s.dateRequest = [this](int top, int left) {
        dateRequests.append({top, left});
        const QString answer = dateAnswers.isEmpty() ? QString() : dateAnswers.takeFirst();
        runModalLoop(kScriptedAnswerMs, [this, top, left] {
            if (onDateRequest) onDateRequest(top, left);
        });
        return answer;
    };
    s.textRequest = [this](const TextQuestion& question) -> std::optional<QString> {
        textQuestions.append(question);
        if (textAnswers.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("an unexpected question: ") + question.title), __FILE__,
                         __LINE__);
            return std::nullopt;
        }
        const std::optional<QString> answer = textAnswers.takeFirst();
        if (answer && question.problem) {
            const QString why = question.problem(*answer);
            if (!why.isEmpty()) {
                QTest::qFail(
                    qPrintable(QStringLiteral("the question would not take \"%1\": %2").arg(*answer, why)),
                    __FILE__, __LINE__);
                return std::nullopt;
            }
        }
        runModalLoop(kScriptedAnswerMs, [] {});
        return answer;
    };
    return s;
}

} // namespace morvex::test
