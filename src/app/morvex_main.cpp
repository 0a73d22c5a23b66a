#include "app/morvex_main.h"

#include "app/arranque.h"
#include "app/lazy_icon_style.h"
#include "app/mdi_morvex.h"
#include "calendar/calendar_procs.h"
#include "outbox/address_dialog.h"
#include "platform/desktop_services.h"
#include "platform/process_memory.h"
#include "platform/settings_store.h"
#include "platform/start_arguments.h"
#include "platform/system_services.h"

#include <QApplication>

namespace morvex {

int morvexMain(int argc, char** argv) {
    // The command line first: --help and --version open nothing, make no file.
    QCommandLineParser parser;
    const ProgramCommandLine line{
        QStringLiteral("morvex"),
        QStringLiteral("Fills in, checks, saves, prints and sends reception-incident "
                       "reports; the program's folder is where it is installed."),
        QStringLiteral("[--help | --version]"),
        {},
        {},
        {}};
    if (const std::optional<int> status = readCommandLine(parser, line, argc, argv)) return *status;
    if (const std::optional<int> status = expectGraphicalSession(parser, line.program)) return *status;
    returnLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    graphicalSessionStarted();
    QApplication::setApplicationName(QStringLiteral("morvex"));
    QApplication::setStyle(new LazyIconStyle);
    QApplication::setFont(QFont(QStringLiteral("Arial"), 8));

    SettingsStore settings(SettingsStore::defaultFolder(), SettingsStore::defaultBacking());
    MessageBoxDialogs dialogs;
    DesktopShell shell;
    // The printer list is asked for once the first window is up, not while it is being built.
    SystemPrinters printers(SystemPrinters::Query::AfterFirstWindow);
    SystemClock clock;
    ProgramFolders folders(QCoreApplication::applicationDirPath());
    ExitProgramEnd programEnd;
    DialogFileChooser fileChooser;

    Services services;
    services.settings = &settings;
    services.dialogs = &dialogs;
    services.shell = &shell;
    services.printers = &printers;
    services.clock = &clock;
    services.folders = &folders;
    services.programEnd = &programEnd;
    services.fileChooser = &fileChooser;

    // The date picker opens over the host window, which exists once the start-up has run.
    Arranque_FRM* startupWindow = nullptr;
    services.dateRequest = [&services, &startupWindow](int top, int left) {
        QWidget* host = startupWindow ? startupWindow->host() : nullptr;
        return calendarProcs_MOD::GetCalendarDate(services, top, left, host);
    };

    // The questions that want a line typed (the working group's address) open over the host.
    services.textRequest = [&startupWindow](const TextQuestion& question) {
        return outbox::askText(question, startupWindow ? startupWindow->host() : nullptr);
    };

    Arranque_FRM startup(services);
    startupWindow = &startup;
    if (!startup.start()) return 0;
    return app.exec();
}

} // namespace morvex
