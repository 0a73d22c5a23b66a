// morvex-tool's start: `record show` and the report's text against a bare QtCore program
// reading and printing the same file (bench_bare_core), and `report --pdf` beside them, paired
// rounds of CPU time (user + system) of each child process.
//
//   bench_tool [ROUNDS]     (default 40)

#include "bench_common.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    bench::printMachine();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/morvex-bench-tool-XXXXXX"));
    const QString data = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    {
        morvex::IncidentRecord r = morvex::IncidentRecord::blankForm();
        r.setField(morvex::fieldIndexOfKey("Instaladora_empresa"), QStringLiteral("Antenas Martí"));
        QFile f(data);
        if (!f.open(QIODevice::WriteOnly) || f.write(r.bytes()) != morvex::kRecordSize) return 1;
    }
    const QString here = QCoreApplication::applicationDirPath();
    const QString tool = QDir::cleanPath(here + QStringLiteral("/../tools/morvex-tool"));
    const QString bare = here + QStringLiteral("/bench_bare_core");
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    // No display: the tool as an operator's script runs it.
    const QStringList env{QStringLiteral("DISPLAY="), QStringLiteral("XDG_RUNTIME_DIR=") + dir.path()};
    auto run = [&](const QStringList& args) {
        return [&, args] { return bench::spawnAndWait(args, env, false); };
    };
    run({tool, QStringLiteral("record"), QStringLiteral("show"), data})(); // warm file cache
    run({bare, data})();
    bench::pairedCpu("morvex-tool record show against a bare QtCore program", "tool", "bare", rounds,
                     run({tool, QStringLiteral("record"), QStringLiteral("show"), data}), run({bare, data}));
    bench::pairedCpu("morvex-tool report (text) against a bare QtCore program", "report", "bare", rounds,
                     run({tool, QStringLiteral("report"), data}), run({bare, data}));
    bench::pairedCpu("morvex-tool report --pdf against record show", "pdf", "show", std::max(1, rounds / 4),
                     run({tool, QStringLiteral("report"), data, QStringLiteral("--pdf"), pdf}),
                     run({tool, QStringLiteral("record"), QStringLiteral("show"), data}));
    return 0;
}
