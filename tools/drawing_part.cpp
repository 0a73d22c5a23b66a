// Where the tool finds its drawing part (see command.h).

#include "command.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

#ifdef MORVEX_TOOL_DRAWING_BUILT_IN
extern "C" int morvexToolDrawingMain(int argc, char** argv);
#endif

namespace morvex::tool {

#ifdef MORVEX_TOOL_DRAWING_BUILT_IN

// The entry point is linked into the tool here, so there is nothing to search for or load.
int runDrawingPart(int argc, char** argv) {
    return morvexToolDrawingMain(argc, argv);
}

#else

int runDrawingPart(int argc, char** argv) {
    // Beside the tool (the build folder), then in the library folder of its installation.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // The canonical path is empty when /proc/self/exe cannot be resolved; argv[0] then stands in,
    // and a relative one is taken from the current directory.
    const QString folder = QFileInfo(self.isEmpty() ? QString::fromLocal8Bit(argv[0]) : self).absolutePath();
    const QString name = QStringLiteral("morvex-tool-drawing.so");
    const QStringList places{folder,
                             QDir::cleanPath(folder + QStringLiteral("/../" MORVEX_TOOL_DRAWING_FOLDER))};
    QLibrary part;
    QString reason;
    // A copy that exists but fails to load does not end the search. Its reason is kept, and is
    // still the one reported if the second place has no file.
    for (const QString& place : places) {
        const QString path = place + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path)) continue;
        part.setFileName(path);
        if (part.load()) break;
        reason = part.errorString();
    }
    using Entry = int (*)(int, char**);
    // Looked up by its plain name, which works because the drawing part declares the function
    // extern "C"; the signature there must match Entry.
    const auto entry =
        part.isLoaded() ? reinterpret_cast<Entry>(part.resolve("morvexToolDrawingMain")) : nullptr;
    if (!entry) {
        // Loaded but without the entry point: the failed lookup's reason replaces that of an
        // earlier load.
        if (part.isLoaded()) reason = part.errorString();
        if (reason.isEmpty()) reason = QStringLiteral("it is in neither %1 nor %2").arg(places[0], places[1]);
        std::fprintf(stderr, "morvex-tool: cannot write PDF files or print: its part %s did not load (%s)\n",
                     qPrintable(name), qPrintable(reason));
        return 2;
    }
    return entry(argc, argv);
}

#endif

} // namespace morvex::tool
