// morvex-desk [DATABASE.db | --postgres CONNECTION] [--help | --version]: the operator's window.
// Without an argument it opens the database it had open last time (a server asks for its
// password again).

#include "desk/desk_prompts.h"
#include "desk/desk_window.h"
#include "lang/toolkit_texts.h"
#include "platform/desktop_services.h"
#include "platform/settings_store.h"
#include "platform/start_arguments.h"
#include "platform/system_services.h"
#include "settings/settings_catalogue.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace morvex;
    // The command line first: --help and --version open nothing, make no file.
    QCommandLineParser parser;
    const QCommandLineOption postgres(
        QStringLiteral("postgres"),
        QStringLiteral("Opens the group's PostgreSQL database (libpq's keyword=value "
                       "pairs; the password is asked for)."),
        QStringLiteral("CONNECTION"));
    const ProgramCommandLine line{
        QStringLiteral("morvex-desk"),
        QStringLiteral("The operator's window: receives, judges and follows up the incidents. Without an "
                       "argument it opens the database it had open last time."),
        QStringLiteral("[DATABASE.db | --postgres CONNECTION]"),
        {postgres},
        QStringLiteral("DATABASE.db"),
        QStringLiteral("An SQLite database (created when missing).")};
    if (const std::optional<int> status = readCommandLine(parser, line, argc, argv)) return *status;
    if (parser.isSet(postgres) && !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "morvex-desk: give either DATABASE.db or --postgres CONNECTION, not both\n");
        return 2;
    }
    if (const std::optional<int> status = expectGraphicalSession(parser, line.program)) return *status;
    QApplication app(argc, argv);
    graphicalSessionStarted();
    // Read again from the application's own arguments (whole Unicode on Windows).
    parser.parse(QCoreApplication::arguments());
    QApplication::setApplicationName(QStringLiteral("morvex-desk"));

    // The store the editor uses, so the desk reads the editor's language wherever it runs.
    SettingsStore settings(SettingsStore::defaultFolder(), SettingsStore::defaultBacking());
    MessageBoxDialogs dialogs;
    DesktopShell shell;
    SystemClock clock;
    ProgramFolders folders(QCoreApplication::applicationDirPath());
    DialogFileChooser fileChooser;
    Services services;
    services.settings = &settings;
    services.dialogs = &dialogs;
    services.shell = &shell;
    services.clock = &clock;
    services.folders = &folders;
    services.fileChooser = &fileChooser;

    // The editor's language setting: "Castellano" is Spanish, anything else Catalan.
    const Lang lang = readSetting(settings, setting::Sorvekhijo) == QLatin1String("Castellano")
                          ? Lang::Spanish
                          : Lang::Catalan;
    // The dialogs' own buttons (password, files, boxes) in that language too.
    QTranslator toolkitTexts;
    texts::useToolkitTexts(toolkitTexts, lang);
    desk::DialogPrompts prompts(lang);
    desk::DeskWindow window(lang, services, prompts);
    window.show();

    const bool usePostgres = parser.isSet(postgres);
    const QString connection = parser.value(postgres);
    const QStringList databases = parser.positionalArguments();
    QTimer::singleShot(0, &window, [&window, usePostgres, connection, databases] {
        if (usePostgres) {
            window.openConnection(connection);
        } else if (databases.size() == 1) {
            window.openDatabase(exporting::DatabaseTarget::sqlite(databases[0]));
        } else {
            window.openLastDatabase();
        }
        window.resumeInbox();
    });
    return app.exec();
}
