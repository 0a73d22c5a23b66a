#include "app/arranque.h"
#include "app/mdi_morvex.h"
#include "calendar/calendar_procs.h"
#include "platform/desktop_services.h"
#include "platform/settings_store.h"
#include "platform/system_services.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvex"));
    QApplication::setFont(QFont(QStringLiteral("Arial"), 8));

    morvex::SettingsStore settings(morvex::SettingsStore::defaultFolder());
    morvex::MessageBoxDialogs dialogs;
    morvex::DesktopShell shell;
    morvex::SystemPrinters printers;
    morvex::SystemClock clock;
    morvex::ProgramFolders folders(QCoreApplication::applicationDirPath());
    morvex::ExitProgramEnd programEnd;

    morvex::Services services;
    services.settings = &settings;
    services.dialogs = &dialogs;
    services.shell = &shell;
    services.printers = &printers;
    services.clock = &clock;
    services.folders = &folders;
    services.programEnd = &programEnd;

    // The date picker opens over the host window, which exists once the start-up has run.
    morvex::Arranque_FRM* startupWindow = nullptr;
    services.dateRequest = [&services, &startupWindow](int top, int left) {
        QWidget* host = startupWindow ? startupWindow->host() : nullptr;
        return morvex::calendarProcs_MOD::GetCalendarDate(services, top, left, host);
    };

    morvex::Arranque_FRM startup(services);
    startupWindow = &startup;
    if (!startup.start()) return 0;
    return app.exec();
}
