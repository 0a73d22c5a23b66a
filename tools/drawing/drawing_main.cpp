// The drawing part of morvex-tool: the runs that need fonts, PDF files or printers, with a GUI
// application on the offscreen platform unless QT_QPA_PLATFORM chooses one (so it needs no
// display). On Linux a module of its own, loaded by the tool only for such runs. On Windows on
// Windows' own platform, which opens no window either and, unlike the offscreen one there, has
// the system's fonts.

#include "../command.h"

#include <QFile>
#include <QGuiApplication>

namespace morvex::tool {

std::vector<Command>& drawingCommands() {
    static std::vector<Command> all;
    return all;
}

} // namespace morvex::tool

extern "C" Q_DECL_EXPORT int morvexToolDrawingMain(int argc, char** argv) {
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QGuiApplication app(argc, argv);
    QFile inFile, outFile, errFile;
    inFile.open(stdin, QIODevice::ReadOnly);
    outFile.open(stdout, QIODevice::WriteOnly);
    errFile.open(stderr, QIODevice::WriteOnly);
    QTextStream in(&inFile), out(&outFile), err(&errFile);
    QStringList args = app.arguments().mid(1);
    const QString name = args.isEmpty() ? QString() : args.takeFirst();
    for (const auto& c : morvex::tool::drawingCommands())
        if (name == QLatin1String(c.name)) return c.run(args, in, out, err);
    err << "morvex-tool: \"" << name << "\" draws nothing\n";
    return 2;
}
