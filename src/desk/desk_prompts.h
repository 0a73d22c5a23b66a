#pragma once

// The questions the desk asks through standard dialogs: which file, which server, the password,
// which folder, which limits. Behind an interface, as the services are, so that the window runs
// in tests with scripted answers (tests/desk) and with the real dialogs in the program.

#include "lang/lang.h"
#include "norm/norm.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace morvex::desk {

class DeskPrompts {
public:
    virtual ~DeskPrompts() = default;
    // An SQLite file to open or create; empty when the user cancels.
    virtual QString sqliteFile(QWidget* parent, const QString& startFolder) = 0;
    // A libpq connection text; nullopt when the user cancels.
    virtual std::optional<QString> connection(QWidget* parent, const QString& previous) = 0;
    // The password for a server, asked when the server wants one; never stored.
    virtual std::optional<QString> password(QWidget* parent, const QString& server) = 0;
    // Files to import (bundles and data files first in the dialog's filter); empty: cancelled.
    virtual QStringList filesToImport(QWidget* parent, const QString& startFolder) = 0;
    // A folder to import (walked for bundles and data files); empty: cancelled.
    virtual QString folderToImport(QWidget* parent, const QString& startFolder) = 0;
    virtual QString inboxFolder(QWidget* parent, const QString& previous) = 0;
    virtual std::optional<norm::NormLimits> limits(QWidget* parent, const norm::NormLimits& current) = 0;
    // The note for a change of status of `count` incidents to `status` (may be empty); nullopt
    // when the user cancels.
    virtual std::optional<QString> statusNote(QWidget* parent, int count, const QString& status) = 0;
    // Whom to assign `count` incidents to: one of names, a new name, or "" for nobody.
    virtual std::optional<QString> assignee(QWidget* parent, int count, const QStringList& names) = 0;
    // A comment for `count` incidents; nullopt (or empty) when the user cancels.
    virtual std::optional<QString> comment(QWidget* parent, int count) = 0;
    // A file to write (an existing one is replaced after asking); empty when the user cancels.
    virtual QString exportFile(QWidget* parent, const QString& title, const QString& filter,
                               const QString& suggested) = 0;
};

// The standard dialogs, in the window's language.
class DialogPrompts final : public DeskPrompts {
public:
    explicit DialogPrompts(Lang lang) : m_lang(lang) {}
    QString sqliteFile(QWidget* parent, const QString& startFolder) override;
    std::optional<QString> connection(QWidget* parent, const QString& previous) override;
    std::optional<QString> password(QWidget* parent, const QString& server) override;
    QStringList filesToImport(QWidget* parent, const QString& startFolder) override;
    QString folderToImport(QWidget* parent, const QString& startFolder) override;
    QString inboxFolder(QWidget* parent, const QString& previous) override;
    std::optional<norm::NormLimits> limits(QWidget* parent, const norm::NormLimits& current) override;
    std::optional<QString> statusNote(QWidget* parent, int count, const QString& status) override;
    std::optional<QString> assignee(QWidget* parent, int count, const QStringList& names) override;
    std::optional<QString> comment(QWidget* parent, int count) override;
    QString exportFile(QWidget* parent, const QString& title, const QString& filter,
                       const QString& suggested) override;

private:
    Lang m_lang;
};

} // namespace morvex::desk
