#include "command.h"

#include "platform/file_rules.h"
#include "platform/standard_streams.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace morvex::tool {

std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

} // namespace morvex::tool

namespace {

// The application the named command needs: a GUI one for those that draw (on the offscreen
// platform unless one is chosen), a core one otherwise.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    const bool gui =
        argc > 1 && std::any_of(morvex::tool::commands().begin(), morvex::tool::commands().end(),
                                [&](const auto& c) { return c.needsGui && qstrcmp(c.name, argv[1]) == 0; });
    if (!gui) return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The tool speaks for itself on standard error; Qt's own remarks ("XDG_RUNTIME_DIR not set"
// under cron, font and platform notes) are not for its users. Only a fatal error, which ends
// the run, is still shown.
void onlyFatalMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::fprintf(stderr, "morvex-tool: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(onlyFatalMessages);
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
    // What a command wrote reaches standard output only now, when the buffers are flushed: a
    // full disk or a closed pipe shows there, and the run fails with the reason, whatever the
    // command itself answered.
    auto finish = [&](int status) {
        out.flush();
        const bool written = out.status() == QTextStream::Ok && outFile.flush() &&
                             outFile.error() == QFileDevice::NoError && std::fflush(stdout) == 0;
        if (!written) {
            const QString reason =
                outFile.error() != QFileDevice::NoError ? outFile.errorString() : morvex::systemReason(errno);
            err << "morvex-tool: cannot write to standard output: " << reason << '\n';
            status = 2;
        }
        err.flush();
        return status;
    };
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        help(args.isEmpty() ? err : out);
        return finish(args.isEmpty() ? 2 : 0);
    }
    const QString name = args.takeFirst();
    for (const auto& c : all)
        if (name == QLatin1String(c.name)) return finish(c.run(args, in, out, err));
    err << "morvex-tool: unknown command \"" << name << "\"; see morvex-tool --help\n";
    return finish(2);
}
