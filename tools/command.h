#pragma once

// The commands of morvex-tool. Each command's source file registers itself with one
// MORVEX_TOOL_COMMAND line, so adding a command touches no other file.
//
// The tool itself starts only what QtCore needs. A command run that draws (the report as a PDF
// file or on a printer: fonts, Qt's printing) goes to the tool's drawing part, which registers
// its commands with MORVEX_TOOL_DRAWING_COMMAND (tools/drawing/) and starts a GUI application
// on the offscreen platform unless one is chosen. On Linux the drawing part is a module loaded
// for such runs (morvex-tool-drawing.so), so the other commands never load QtGui, fontconfig or
// a platform plug-in; on Windows it is part of the executable.

#include <QStringList>
#include <QTextStream>

#include <vector>

namespace morvex::tool {

struct Command {
    const char* name;
    const char* usage; // lines for --help
    // args: everything after the command's name. Returns the exit status.
    int (*run)(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err);
    // Whether these arguments make the command draw: the run then goes to the drawing part's
    // command of the same name. Null: the command never draws.
    bool (*draws)(const QStringList& args) = nullptr;
};

std::vector<Command>& commands();
std::vector<Command>& drawingCommands();

struct Registration {
    explicit Registration(Command c) { commands().push_back(c); }
};
struct DrawingRegistration {
    explicit DrawingRegistration(Command c) { drawingCommands().push_back(c); }
};

// The drawing part: runs argv[1]'s drawing command with a GUI application. The exit status.
int runDrawingPart(int argc, char** argv);

} // namespace morvex::tool

#define MORVEX_TOOL_COMMAND(id, ...)                                                                         \
    static const ::morvex::tool::Registration id##_registration {                                            \
        { __VA_ARGS__ }                                                                                      \
    }

#define MORVEX_TOOL_DRAWING_COMMAND(id, ...)                                                                 \
    static const ::morvex::tool::DrawingRegistration id##_drawing_registration {                             \
        { __VA_ARGS__ }                                                                                      \
    }
