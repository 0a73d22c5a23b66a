// morvex-desk [DATABASE.db | --postgres CONNECTION]: the operator's window. Without an argument
// it opens the database it had open last time (a server asks for its password again).

#include "desk/desk_prompts.h"
#include "desk/desk_window.h"
#include "lang/toolkit_texts.h"
#include "platform/desktop_services.h"
#include "platform/settings_store.h"
#include "platform/system_services.h"
#include "settings/settings_catalogue.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>

int main(int argc, char** argv) {
    using namespace morvex;
    QApplication app(argc, argv);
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

    const QStringList args = QCoreApplication::arguments().mid(1);
    QTimer::singleShot(0, &window, [&window, args] {
        if (args.size() == 2 && args[0] == QLatin1String("--postgres")) {
            window.openConnection(args[1]);
        } else if (args.size() == 1) {
            window.openDatabase(exporting::DatabaseTarget::sqlite(args[0]));
        } else {
            window.openLastDatabase();
        }
        window.resumeInbox();
    });
    return app.exec();
}
