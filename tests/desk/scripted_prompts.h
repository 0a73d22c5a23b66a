#pragma once

// The desk's questions answered from a script, one list per question, each answer in the order
// asked. Like the standard dialogs, each question runs a nested event loop before it is answered.
// Strict, as the services' doubles are: a question with no answer left fails the test (and is
// cancelled), and answers left unused when the double goes fail it too. Each password request
// records the server it names.

#include "desk/desk_prompts.h"
#include "norm/norm.h"
#include "test_services.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace morvex::test {

class ScriptedPrompts final : public desk::DeskPrompts {
public:
    QStringList sqliteFiles;                           // an empty text cancels
    QList<std::optional<QString>> connections;         // nullopt cancels
    QList<std::optional<QString>> passwords;           // nullopt cancels
    QList<QStringList> imports;                        // an empty list cancels
    QStringList inboxFolders;                          // an empty text cancels
    QList<std::optional<norm::NormLimits>> normLimits; // nullopt cancels
    QStringList passwordRequests;

    ~ScriptedPrompts() override {
        failOnUnusedScript(sqliteFiles.size(), QStringLiteral("SQLite file answer(s)"));
        failOnUnusedScript(connections.size(), QStringLiteral("connection answer(s)"));
        failOnUnusedScript(passwords.size(), QStringLiteral("password answer(s)"));
        failOnUnusedScript(imports.size(), QStringLiteral("import file answer(s)"));
        failOnUnusedScript(inboxFolders.size(), QStringLiteral("inbox folder answer(s)"));
        failOnUnusedScript(normLimits.size(), QStringLiteral("norm limits answer(s)"));
    }

    QString sqliteFile(QWidget*, const QString& start) override {
        return next(sqliteFiles, QStringLiteral("SQLite file (start folder %1)").arg(start), QString());
    }
    std::optional<QString> connection(QWidget*, const QString& previous) override {
        return next(connections, QStringLiteral("connection (previous \"%1\")").arg(previous), {});
    }
    std::optional<QString> password(QWidget*, const QString& server) override {
        passwordRequests.append(server);
        return next(passwords, QStringLiteral("password for %1").arg(server), {});
    }
    QStringList filesToImport(QWidget*, const QString& start) override {
        return next(imports, QStringLiteral("files to import (start folder %1)").arg(start), QStringList());
    }
    QString inboxFolder(QWidget*, const QString& previous) override {
        return next(inboxFolders, QStringLiteral("inbox folder (previous %1)").arg(previous), QString());
    }
    std::optional<norm::NormLimits> limits(QWidget*, const norm::NormLimits&) override {
        return next(normLimits, QStringLiteral("norm limits"), {});
    }

private:
    template <class T> T next(QList<T>& script, const QString& question, T cancelled) {
        if (script.isEmpty()) {
            failFromDouble(QStringLiteral("Unexpected question (no scripted answer left): %1").arg(question));
            return cancelled;
        }
        T answer = script.takeFirst();
        runModalLoop(kScriptedAnswerMs, [] {});
        return answer;
    }
};

} // namespace morvex::test
