#pragma once

// The command line of a program with windows (morvex, morvex-desk), read before anything opens:
// --help and --version print and end the program at once (exit 0), with no display, no lock and
// no settings file; an option the program does not know, or one argument too many, ends it with
// its usage on standard error (exit 2). Where no display can be had, one line says that the
// program needs a graphical session (exit 1), in place of the toolkit's own messages and abort.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <optional>

namespace morvex {

struct ProgramCommandLine {
    QString program;                   // "morvex-desk"
    QString summary;                   // what it is, one line
    QString usage;                     // what follows the name: "[DATABASE.db | --postgres CONNECTION]"
    QList<QCommandLineOption> options; // its own, beside --help and --version
    QString positionalName;            // the one plain argument it may take ("DATABASE.db"), or empty
    QString positionalHelp;
};

// Reads argv (before any application object exists) into parser. Returns the exit status when
// the program ends here; nullopt when it goes on (then parser holds the options and arguments,
// the toolkit's own, such as -platform, among them).
std::optional<int> readCommandLine(QCommandLineParser& parser, const ProgramCommandLine& line, int argc,
                                   char** argv);

// Call just before the application object is made: returns an exit status when there is no
// display to open (the line said), and from then until graphicalSessionStarted() a toolkit that
// cannot open its display ends the program with that one line (exit 1), not with an abort.
std::optional<int> expectGraphicalSession(const QCommandLineParser& parser, const QString& program);
void graphicalSessionStarted();

} // namespace morvex
