#include "app/arranque.h"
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

    morvex::Arranque_FRM startup(services);
    if (!startup.start()) return 0;
    return app.exec();
}
