#pragma once

// The commands of morvex-tool. Each command's source file registers itself with one
// MORVEX_TOOL_COMMAND line, so adding a command touches no other file.

#include <QStringList>
#include <QTextStream>

#include <vector>

namespace morvex::tool {

struct Command {
    const char* name;
    const char* usage; // lines for --help
    // args: everything after the command's name. Returns the exit status.
    int (*run)(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err);
    // Fonts, PDF files and printers need a GUI application; without a display it runs on the
    // offscreen platform.
    bool needsGui = false;
};

std::vector<Command>& commands();

struct Registration {
    explicit Registration(Command c) { commands().push_back(c); }
};

} // namespace morvex::tool

#define MORVEX_TOOL_COMMAND(id, ...)                                                                         \
    static const ::morvex::tool::Registration id##_registration {                                            \
        { __VA_ARGS__ }                                                                                      \
    }
