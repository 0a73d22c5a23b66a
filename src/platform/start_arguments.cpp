#include "platform/start_arguments.h"

#include "platform/version.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace morvex {

namespace {

// What the toolkit reads from the command line of every program with windows; accepted and
// left to it.
const char* const kToolkitValueOptions[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "title",         "icon",
    "style",           "stylesheet",         "name"};
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

QString helpText(const QCommandLineParser& parser, const ProgramCommandLine& line) {
    // The parser's own text names the executable through the application object, which does
    // not exist yet: the first line is ours.
    QString text = QStringLiteral("usage: %1 %2\n%3\n").arg(line.program, line.usage, line.summary);
    QString body = parser.helpText();
    const qsizetype options = body.indexOf(QLatin1String("Options:"));
    if (options >= 0) text += QLatin1Char('\n') + body.mid(options);
    return text;
}

QString g_program;
QtMessageHandler g_previous = nullptr;

QString sessionLine(const QString& program, const QString& why) {
    return QStringLiteral("%1: needs a graphical session (%2); start it from the desktop\n")
        .arg(program, why);
}

void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        // The toolkit found no display it could open: one line, not its page of advice.
        print(stderr, sessionLine(g_program, QStringLiteral("no display could be opened")));
        std::_Exit(1);
    }
    // Its warnings on the way there ("could not connect to display") say the same.
    if (context.category && QByteArrayView(context.category).startsWith("qt.qpa")) return;
    if (g_previous)
        g_previous(type, context, message);
    else
        print(stderr, qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
}

} // namespace

std::optional<int> readCommandLine(QCommandLineParser& parser, const ProgramCommandLine& line, int argc,
                                   char** argv) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(line.summary);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and ends."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOptions(line.options);
    for (const char* name : kToolkitValueOptions) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : kToolkitFlags) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    if (!line.positionalName.isEmpty())
        parser.addPositionalArgument(line.positionalName, line.positionalHelp);

    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (!parser.parse(args)) {
        print(stderr,
              QStringLiteral("%1: %2\n%3").arg(line.program, parser.errorText(), helpText(parser, line)));
        return 2;
    }
    if (parser.isSet(help)) {
        print(stdout, helpText(parser, line));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(line.program, QString::fromLatin1(kVersionText)));
        return 0;
    }
    const qsizetype allowed = line.positionalName.isEmpty() ? 0 : 1;
    if (parser.positionalArguments().size() > allowed) {
        print(stderr,
              QStringLiteral("%1: unexpected argument \"%2\"\n%3")
                  .arg(line.program, parser.positionalArguments().value(allowed), helpText(parser, line)));
        return 2;
    }
    return std::nullopt;
}

std::optional<int> expectGraphicalSession(const QCommandLineParser& parser, const QString& program) {
    g_program = program;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QString platform = parser.isSet(QStringLiteral("platform")) ? parser.value(QStringLiteral("platform"))
                                                                : qEnvironmentVariable("QT_QPA_PLATFORM");
    platform = platform.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(';'), 0, 0);
    const bool x = platform.isEmpty() || platform == QLatin1String("xcb");
    const bool wayland = platform.isEmpty() || platform.startsWith(QLatin1String("wayland"));
    if (x || wayland) {
        const bool hasX = !qEnvironmentVariableIsEmpty("DISPLAY") || parser.isSet(QStringLiteral("display"));
        const bool hasWayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        if (!(x && hasX) && !(wayland && hasWayland)) {
            print(stderr,
                  sessionLine(program, x && !wayland ? QStringLiteral("DISPLAY is not set")
                                       : wayland && !x
                                           ? QStringLiteral("WAYLAND_DISPLAY is not set")
                                           : QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")));
            return 1;
        }
    }
#else
    Q_UNUSED(parser);
#endif
    g_previous = qInstallMessageHandler(&startupMessages);
    return std::nullopt;
}

void graphicalSessionStarted() {
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}

} // namespace morvex
