#pragma once

// The desk's questions answered from a script: passwords in order (then "cancel"), every other
// question cancelled; each password request records the server it names.

#include "desk/desk_prompts.h"
#include "norm/norm.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace morvex::test {

class ScriptedPrompts final : public desk::DeskPrompts {
public:
    QStringList passwords;
    QStringList passwordRequests;
    QString sqliteFile(QWidget*, const QString&) override { return {}; }
    std::optional<QString> connection(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QString> password(QWidget*, const QString& server) override {
        passwordRequests.append(server);
        if (passwords.isEmpty()) return std::nullopt;
        return passwords.takeFirst();
    }
    QStringList filesToImport(QWidget*, const QString&) override { return {}; }
    QString inboxFolder(QWidget*, const QString&) override { return {}; }
    std::optional<norm::NormLimits> limits(QWidget*, const norm::NormLimits&) override {
        return std::nullopt;
    }
};

} // namespace morvex::test
