#pragma once

// The commands that read a data file refuse the incident's other files by their contents: a
// picture archive or a bundle read as a record would print (or be overwritten with) garbage.

#include "bundle/file_kind.h"

#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace morvex::tool {

// Empty when path may be read as a data file; otherwise the message (exit status 2).
inline QString notADataFile(const QString& path) {
    switch (bundle::fileKind(path)) {
    case bundle::FileKind::PictureArchive:
        return bundle::pictureArchiveNotDataFile(path);
    case bundle::FileKind::Bundle:
        return QStringLiteral("\"%1\" is a bundle, not a data file (morvex-tool bundle check lists it)")
            .arg(QFileInfo(path).fileName());
    case bundle::FileKind::DataFile:
        break;
    }
    return QString();
}

// The arguments that are not flags, skipping the values of the flags that take one.
inline QStringList positionalArguments(const QStringList& args, const QStringList& flagsWithValue) {
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (flagsWithValue.contains(args[i]))
            ++i;
        else if (!args[i].startsWith(QLatin1String("--")))
            positional.append(args[i]);
    }
    return positional;
}

} // namespace morvex::tool
