#pragma once

// The desk's questions answered from a script: passwords in order (then "cancel"); the notes,
// assignees, comments and export files of the work on incidents each from a script of their
// own, in order, where a question beyond its script fails the test; the file and folder
// questions cancelled. Each password request records the server it names, each other scripted
// question what it asked.

#include "desk/desk_prompts.h"
#include "norm/norm.h"

#include <QString>
#include <QStringList>
#include <QTest>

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

    QList<std::optional<QString>> notes, assignees, comments;
    QStringList exportFiles;
    QStringList asked; // "note 3 Cerrada", "assignee 3 a|b", "comment 2", "file <title>"
    std::optional<QString> statusNote(QWidget*, int count, const QString& status) override {
        asked.append(QStringLiteral("note %1 %2").arg(count).arg(status));
        return next(notes, "status note");
    }
    std::optional<QString> assignee(QWidget*, int count, const QStringList& names) override {
        asked.append(QStringLiteral("assignee %1 %2").arg(count).arg(names.join(QLatin1Char('|'))));
        return next(assignees, "assignee");
    }
    std::optional<QString> comment(QWidget*, int count) override {
        asked.append(QStringLiteral("comment %1").arg(count));
        return next(comments, "comment");
    }
    QString exportFile(QWidget*, const QString& title, const QString&, const QString&) override {
        asked.append(QStringLiteral("file ") + title);
        if (exportFiles.isEmpty()) {
            QTest::qFail("an export file was asked for beyond the script", __FILE__, __LINE__);
            return {};
        }
        return exportFiles.takeFirst();
    }

private:
    static std::optional<QString> next(QList<std::optional<QString>>& script, const char* what) {
        if (script.isEmpty()) {
            QTest::qFail(
                qPrintable(QStringLiteral("a %1 was asked for beyond the script").arg(QLatin1String(what))),
                __FILE__, __LINE__);
            return std::nullopt;
        }
        return script.takeFirst();
    }
};

} // namespace morvex::test
