// morvex-tool export over many received files: time per file at 1000, 4000 and 16000 files, to
// CSV and into SQLite (a first import, then the same files again). Linear means the time per
// file stays flat as the count grows.

#include "export/export_command.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace morvex;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int counts[] = {1000, 4000, 16000};
    QStringList files;
    for (int i = 0; i < counts[2]; ++i) {
        IncidentRecord r = IncidentRecord::blankForm();
        r.setField(fieldIndexOfKey("Instaladora_empresa"), QStringLiteral("Antenas \"Norte\", %1").arg(i));
        r.setField(fieldIndexOfKey("Tecnicos_Comentario"),
                   QStringLiteral("Línea uno\r\nLínea dos %1").arg(i));
        const QString path = dir.filePath(QStringLiteral("in%1.dat").arg(i, 5, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(r.bytes()) != kRecordSize) return 1;
        files.append(path);
    }
    std::printf("%8s %14s %14s %14s\n", "files", "csv us/file", "sqlite us/file", "again us/file");
    for (int n : counts) {
        const QStringList some = files.mid(0, n);
        QString sink;
        QTextStream out(&sink), err(&sink);
        auto timed = [&](const QStringList& args) {
            QElapsedTimer t;
            t.start();
            exporting::runExportCommand(args, out, err, exporting::ExportOptions{});
            sink.clear();
            return double(t.nsecsElapsed()) / 1000.0 / n;
        };
        const QString db = dir.filePath(QStringLiteral("bench%1.db").arg(n));
        const double csv =
            timed(QStringList{QStringLiteral("--csv"), dir.filePath(QStringLiteral("o.csv"))} + some);
        const double sqlite = timed(QStringList{QStringLiteral("--sqlite"), db} + some);
        const double again = timed(QStringList{QStringLiteral("--sqlite"), db} + some);
        std::printf("%8d %14.1f %14.1f %14.1f\n", n, csv, sqlite, again);
    }
    return 0;
}
