#include "test_services.h"

#include <QDir>

#include <utility>

namespace morvex::test {

MsgAnswer ScriptedDialogs::present(const MessageBoxRequest& request) {
    shown.append(request);
    if (onShow) onShow(request);
    if (!script.isEmpty()) return script.takeFirst();
    switch (request.buttons) {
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

bool RecordingPrinters::endDocument(QString* error) {
    if (failEnd) {
        if (error) *error = failReason;
        lines.clear();
        return false;
    }
    documents.append(lines);
    lines.clear();
    return true;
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
        return dateAnswers.isEmpty() ? QString() : dateAnswers.takeFirst();
    };
    return s;
}

} // namespace morvex::test
