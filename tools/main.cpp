#include "command.h"

#include "platform/file_rules.h"
#include "platform/standard_streams.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace morvex::tool {

std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

} // namespace morvex::tool

namespace {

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
    // A run that draws goes to the drawing part before anything of Qt is started here.
    if (argc > 1) {
        QStringList rest;
        for (int i = 2; i < argc; ++i)
            rest.append(QString::fromLocal8Bit(argv[i]));
        for (const auto& c : morvex::tool::commands())
            if (qstrcmp(c.name, argv[1]) == 0 && c.draws && c.draws(rest))
                return morvex::tool::runDrawingPart(argc, argv);
    }
    QCoreApplication app(argc, argv);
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
