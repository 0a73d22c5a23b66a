#pragma once

// Opening the desk's database, apart from the window: the password a server wants is asked for
// as often as the server refuses for want of it, and lives in memory only; the database of the
// last run is remembered in the settings by its file, or by its connection text without the
// password.

#include "export/database_target.h"
#include "export/incident_store.h"
#include "lang/lang.h"
#include "platform/services.h"

#include <memory>
#include <optional>

class QWidget;

namespace morvex::desk {

class DeskPrompts;

class StoreOpener {
public:
    StoreOpener(Lang lang, const Services& services, DeskPrompts& prompts);

    // The store open on the target (asking `parent`'s user for a password when the server wants
    // one); nullptr when it failed or the question was cancelled, and *error the sentence that
    // says so in the user's language, naming the database.
    std::unique_ptr<exporting::IncidentStore> open(QWidget* parent, const exporting::DatabaseTarget& target,
                                                   QString* error);

    // Remembers the target as the last database (a file by its absolute path).
    void remember(const exporting::DatabaseTarget& target);
    // The last database remembered; nullopt when there is none or its text is no longer one.
    std::optional<exporting::DatabaseTarget> last() const;
    // Where the question for a file starts: the last file's folder, else the home folder.
    QString lastFolder() const;
    // The last server's connection text (no password), for the connection question; or empty.
    QString lastConnection() const;

    // A server's connection text, with or without its password, each value quoted.
    static QString connectionText(const exporting::DatabaseTarget& target, bool withPassword);

private:
    Lang m_lang;
    Services m_services;
    DeskPrompts& m_prompts;
};

} // namespace morvex::desk
