#pragma once

// morvex-tool archive: list, extract and pack picture archives from the command line.

#include <QStringList>
#include <QTextStream>

namespace morvex::pictures {

inline constexpr const char* kArchiveToolUsage =
    "  archive list FILE          index, name and size of each entry; entries read; clean end\n"
    "  archive extract FILE DIR   write the pictures into DIR (created when missing)\n"
    "  archive pack DIR FILE      pack DIR's *.ico and *.jpg files, sorted by name, into FILE\n"
    "                             (exit 1: the archive is damaged, or a picture was left out\n"
    "                             or not written)";

// args: everything after "archive". Exit status 0 when all went well, 1 when it went partly
// (a damaged archive, a picture left out, refused or not written), 2 on bad input (nothing is
// written then).
int runArchiveCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// A name as it may be printed on a terminal: control characters and backslashes escaped.
QString printableName(const QString& name);

} // namespace morvex::pictures
