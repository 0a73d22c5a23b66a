#include "command.h"

#include "platform/standard_streams.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace morvex::tool {

std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

} // namespace morvex::tool

namespace {

// The application the named command needs: a GUI one for those that draw (on the offscreen
// platform unless one is chosen; on Windows on its own platform, which opens no window either
// and, unlike the offscreen one there, has the system's fonts), a core one otherwise.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    const bool gui =
        argc > 1 && std::any_of(morvex::tool::commands().begin(), morvex::tool::commands().end(),
                                [&](const auto& c) { return c.needsGui && qstrcmp(c.name, argv[1]) == 0; });
    if (!gui) return std::make_unique<QCoreApplication>(argc, argv);
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    morvex::useBinaryStandardStreams();
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication& app = *application;
    QFile inFile, outFile, errFile;
    inFile.open(stdin, QIODevice::ReadOnly);
    outFile.open(stdout, QIODevice::WriteOnly);
    errFile.open(stderr, QIODevice::WriteOnly);
    QTextStream in(&inFile), out(&outFile), err(&errFile);

    auto& all = morvex::tool::commands();
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return qstrcmp(a.name, b.name) < 0; });

    QStringList args = app.arguments().mid(1);
    auto help = [&](QTextStream& s) {
        s << "morvex-tool: read and write the files Morvex produces.\n\nUsage:\n";
        for (const auto& c : all)
            s << QString::fromUtf8(c.usage) << '\n';
        s << "\nExit status: 0 on success, 1 when export skipped a file, 2 on bad input (nothing is written "
             "then).\n";
    };
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        help(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const auto& c : all)
        if (name == QLatin1String(c.name)) return c.run(args, in, out, err);
    err << "morvex-tool: unknown command \"" << name << "\"; see morvex-tool --help\n";
    return 2;
}
