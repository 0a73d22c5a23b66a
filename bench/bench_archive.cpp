// Archive benchmark: packing 40 pictures of 5 MB against cat + sync of the output, and
// extracting 4000 pictures of 50 KB against tar -xf + sync. Each measured step runs in a child
// process of its own.
//
//   bench_archive [WORK_FOLDER [pack|extract]]   (default: a temporary folder under /tmp, removed
//                                                at the end; both parts)

#include "bench_common.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_extractor.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace morvex::pictures;
using bench::Run;

// Serves as both driver and measured step. The driver starts its own executable again with
// pack-child or extract-child and two paths, so that spawnAndWait times that single call in a
// fresh process. The child modes return before the QCoreApplication is built, which keeps its
// start-up out of their figures.
int main(int argc, char** argv) {
    if (argc >= 4 && qstrcmp(argv[1], "pack-child") == 0) {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        return packArchive(dir, listPictureFiles(dir), QString::fromLocal8Bit(argv[3])).written ? 0 : 1;
    }
    if (argc >= 4 && qstrcmp(argv[1], "extract-child") == 0) {
        const ExtractOutcome o =
            extractArchive(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        // An extraction that writes nothing counts as failed even when no picture is listed as
        // failed. The exit status is all the driver learns of it: anything but 0 makes the round's
        // line end in "(a step failed)".
        return o.failed.isEmpty() && !o.written.isEmpty() ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp(QStringLiteral("/tmp/morvex-bench-archive-XXXXXX"));
    // An empty first argument also selects the temporary folder, so one part can be chosen without
    // naming a folder: bench_archive "" pack.
    const QString work = argc >= 2 && argv[1][0] ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    // Any word other than pack or extract runs both parts.
    const QByteArray only = argc >= 3 ? QByteArray(argv[2]) : QByteArray();
    const QString self = QCoreApplication::applicationFilePath();
    bench::printMachine();

    // Both parts use this path. Packing removes its archive at the end, and extraction builds a
    // new one from the small pictures.
    const QString packed = work + QStringLiteral("/Morvex_picture.dat");
    if (only != "extract") {
        // Packing.
        const QString pics = work + QStringLiteral("/pics");
        QDir().mkpath(pics);
        std::printf("Preparing 40 pictures of 5 MB in %s ...\n", qPrintable(work));
        QString catFiles;
        for (int i = 0; i < 40; ++i) {
            const QString path = pics + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            // The index is the seed, so the pictures differ from one another but are the same in
            // every run.
            bench::writeRandomFile(path, 5 * 1000 * 1000, quint32(i));
            catFiles += QLatin1Char(' ') + path;
        }
        const QString copied = work + QStringLiteral("/cat.out");
        bench::shell(
            QStringLiteral("cat%1 > %2 && sync").arg(catFiles, copied)); // file cache warm, disk quiet
        // The clean-up runs before each side of each round, so neither pack nor cat finds an
        // output left by an earlier step.
        bench::paired(
            "pack 40 x 5 MB (200 MB) against cat + sync of the output", "pack", "cat+sync", 5,
            [&] {
                return bench::spawnAndWait({self, QStringLiteral("pack-child"), pics, packed});
            },
            [&] { return bench::shell(QStringLiteral("cat%1 > %2 && sync %2").arg(catFiles, copied)); },
            [&] {
                QFile::remove(packed);
                QFile::remove(copied);
            });
        // Packs once more, unmeasured: the last round's clean-up ran before its cat step and
        // removed the archive whose size is wanted here.
        bench::spawnAndWait({self, QStringLiteral("pack-child"), pics, packed});
        // Comes to 4 + 40 * 5000019 = 200000764 bytes. The 7 matches the length of names such as
        // p00.jpg, so changing the name pattern or the picture size changes this sum. The figure
        // is only printed for comparison.
        const qint64 expected = 4 + 40 * (12 + 7 + 5000000);
        std::printf("archive %lld bytes (expected %lld)\n", QFileInfo(packed).size(), expected);
        QDir(pics).removeRecursively();
        QFile::remove(packed);
        QFile::remove(copied);
    }
    if (only == "pack") return 0;

    // Extraction.
    const QString small = work + QStringLiteral("/small");
    QDir().mkpath(small);
    std::printf("\nPreparing 4000 pictures of 50 KB ...\n");
    for (int i = 0; i < 4000; ++i)
        bench::writeRandomFile(small + QStringLiteral("/s%1.jpg").arg(i, 4, 10, QLatin1Char('0')), 50 * 1000,
                               quint32(1000 + i));
    packArchive(small, listPictureFiles(small), packed);
    const QString tarFile = work + QStringLiteral("/small.tar");
    // Changing into the folder and packing "." keeps the stored paths relative, so -C later puts
    // the pictures straight into tar_out. The sync keeps these writes from running on into the
    // first round.
    bench::shell(QStringLiteral("cd %1 && tar -cf %2 . && sync").arg(small, tarFile));
    // The sources may go only now, since both the archive and the tar file are made from them.
    QDir(small).removeRecursively();
    const QString outA = work + QStringLiteral("/Morvex_capturas");
    const QString outB = work + QStringLiteral("/tar_out");
    bench::paired(
        "extract 4000 x 50 KB against tar -xf + sync", "extract", "tar+sync", 5,
        [&] {
            return bench::spawnAndWait({self, QStringLiteral("extract-child"), packed, outA});
        },
        [&] {
            return bench::shell(QStringLiteral("mkdir -p %1 && tar -xf %2 -C %1 && sync").arg(outB, tarFile));
        },
        [&] {
            QDir(outA).removeRecursively();
            QDir(outB).removeRecursively();
            // Flushes the deletions of up to 4000 files outside the measured time, so that the
            // next step does not pay for them.
            bench::shell(QStringLiteral("sync"));
        });
    // The extract side is the same as above, but tar now ends without a sync, so its time no
    // longer includes waiting for the disk.
    bench::paired(
        "extract 4000 x 50 KB against plain tar -xf", "extract", "tar", 3,
        [&] {
            return bench::spawnAndWait({self, QStringLiteral("extract-child"), packed, outA});
        },
        [&] { return bench::shell(QStringLiteral("mkdir -p %1 && tar -xf %2 -C %1").arg(outB, tarFile)); },
        [&] {
            QDir(outA).removeRecursively();
            QDir(outB).removeRecursively();
            bench::shell(QStringLiteral("sync"));
        });
    // Everything made here goes, also in a work folder given by hand.
    QDir(outA).removeRecursively();
    // The last round's tar step runs after the last clean-up, so its output is still here.
    QDir(outB).removeRecursively();
    QFile::remove(packed);
    QFile::remove(tarFile);
    return 0;
}
