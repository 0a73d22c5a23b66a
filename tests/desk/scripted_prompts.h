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
#include <QTest>

#include <optional>

namespace morvex::test {

class ScriptedPrompts final : public desk::DeskPrompts {
public:
    QStringList sqliteFiles;                           // an empty text cancels
    QList<std::optional<QString>> connections;         // nullopt cancels
    QList<std::optional<QString>> passwords;           // nullopt cancels
    QList<QStringList> imports;                        // an empty list cancels
    QStringList inboxFolders;                          // an empty text cancels
    QStringList importFolders;                         // an empty text cancels
    QList<std::optional<norm::NormLimits>> normLimits; // nullopt cancels
    QStringList passwordRequests;
    // The work on incidents: a status change's note, whom to assign to, a comment, a file to
    // write; each records what it asked ("note 3 Cerrada", "assignee 3 a|b", "comment 2",
    // "file <title>").
    QList<std::optional<QString>> notes, assignees, comments; // nullopt cancels
    QStringList exportFiles;                                  // an empty text cancels
    QStringList asked;

    ~ScriptedPrompts() override {
        failOnUnusedScript(sqliteFiles.size(), QStringLiteral("SQLite file answer(s)"));
        failOnUnusedScript(connections.size(), QStringLiteral("connection answer(s)"));
        failOnUnusedScript(passwords.size(), QStringLiteral("password answer(s)"));
        failOnUnusedScript(imports.size(), QStringLiteral("import file answer(s)"));
        failOnUnusedScript(inboxFolders.size(), QStringLiteral("inbox folder answer(s)"));
        failOnUnusedScript(importFolders.size(), QStringLiteral("import folder answer(s)"));
        failOnUnusedScript(normLimits.size(), QStringLiteral("norm limits answer(s)"));
        failOnUnusedScript(notes.size(), QStringLiteral("status note answer(s)"));
        failOnUnusedScript(assignees.size(), QStringLiteral("assignee answer(s)"));
        failOnUnusedScript(comments.size(), QStringLiteral("comment answer(s)"));
        failOnUnusedScript(exportFiles.size(), QStringLiteral("export file answer(s)"));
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
    QString folderToImport(QWidget*, const QString& start) override {
        return next(importFolders, QStringLiteral("folder to import (start folder %1)").arg(start),
                    QString());
    }
    QString inboxFolder(QWidget*, const QString& previous) override {
        return next(inboxFolders, QStringLiteral("inbox folder (previous %1)").arg(previous), QString());
    }
    std::optional<norm::NormLimits> limits(QWidget*, const norm::NormLimits&) override {
        return next(normLimits, QStringLiteral("norm limits"), {});
    }
    std::optional<QString> statusNote(QWidget*, int count, const QString& status) override {
        asked.append(QStringLiteral("note %1 %2").arg(count).arg(status));
        return next(notes, QStringLiteral("status note for %1 (%2)").arg(count).arg(status), {});
    }
    std::optional<QString> assignee(QWidget*, int count, const QStringList& names) override {
        asked.append(QStringLiteral("assignee %1 %2").arg(count).arg(names.join(QLatin1Char('|'))));
        return next(assignees, QStringLiteral("assignee for %1").arg(count), {});
    }
    std::optional<QString> comment(QWidget*, int count) override {
        asked.append(QStringLiteral("comment %1").arg(count));
        return next(comments, QStringLiteral("comment for %1").arg(count), {});
    }
    QString exportFile(QWidget*, const QString& title, const QString&, const QString&) override {
        asked.append(QStringLiteral("file ") + title);
        return next(exportFiles, QStringLiteral("file to write (%1)").arg(title), QString());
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
