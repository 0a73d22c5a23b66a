#pragma once

// What the benchmarks share: starting a child process and measuring its time and peak memory,
// paired rounds (A B A B ...) with the median of the ratios, and test files.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QThread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

extern char** environ;

namespace bench {

struct Run {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
    QByteArray out; // what the child printed
};

// Starts the program and waits. Peak memory comes from GNU time when it is there (a child
// started straight from this process would carry this process's own peak), else from wait4.
inline Run spawnAndWait(const QStringList& programArgs, const QStringList& extraEnv = {}) {
    static const QString outPath = QStringLiteral("/tmp/morvex-bench-%1.out").arg(::getpid());
    static const QString peakPath = QStringLiteral("/tmp/morvex-bench-%1.peak").arg(::getpid());
    QStringList args = programArgs;
    const bool viaTime = QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable();
    if (viaTime)
        args = QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"),
                           QStringLiteral("-o"), peakPath} +
               args;
    std::vector<QByteArray> storage;
    for (const QString& a : args)
        storage.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envStorage;
    for (char** e = environ; *e; ++e)
        envStorage.emplace_back(*e);
    for (const QString& e : extraEnv)
        envStorage.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (auto& s : envStorage)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = QFile::encodeName(outPath);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.peakKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    if (viaTime) {
        QFile peak(peakPath);
        if (peak.open(QIODevice::ReadOnly)) run.peakKb = peak.readAll().trimmed().split('\n').last().toLong();
    }
    QFile o(outPath);
    if (o.open(QIODevice::ReadOnly)) run.out = o.readAll();
    return run;
}

inline Run shell(const QString& command) {
    return spawnAndWait({QStringLiteral("/bin/sh"), QStringLiteral("-c"), command});
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs a and b in turns, `rounds` times each (prepare runs before each, unmeasured), and prints
// each pair, the medians and the median of the ratios a / b.
inline double paired(const char* title, const char* nameA, const char* nameB, int rounds,
                     const std::function<Run()>& a, const std::function<Run()>& b,
                     const std::function<void()>& prepare = {}) {
    std::printf("\n%s\n%-8s %12s %12s %12s %12s %8s\n", title, "round", nameA, "peak", nameB, "peak",
                "ratio");
    std::vector<double> ta, tb, ratios;
    for (int r = 1; r <= rounds; ++r) {
        if (prepare) prepare();
        const Run ra = a();
        if (prepare) prepare();
        const Run rb = b();
        ta.push_back(ra.seconds);
        tb.push_back(rb.seconds);
        ratios.push_back(ra.seconds / rb.seconds);
        std::printf("%-8d %10.3f s %9.1f MB %10.3f s %9.1f MB %8.2f%s\n", r, ra.seconds, ra.peakKb / 1024.0,
                    rb.seconds, rb.peakKb / 1024.0, ra.seconds / rb.seconds,
                    ra.status == 0 && rb.status == 0 ? "" : "  (a step failed)");
    }
    const double ratio = median(ratios);
    std::printf("%-8s %10.3f s %12s %10.3f s %12s %8.2f   (medians; ratio: median of the paired ratios)\n",
                "median", median(ta), "", median(tb), "", ratio);
    return ratio;
}

inline void writeRandomFile(const QString& path, qint64 size, quint32 seed) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QRandomGenerator rng(seed);
    QByteArray chunk(int(std::min<qint64>(size, 1 << 20)), Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += chunk.size()) {
        rng.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        f.write(chunk.constData(), std::min<qint64>(chunk.size(), size - done));
    }
}

inline void printMachine() {
    std::printf("Machine: %d cores (QThread::idealThreadCount)\n", QThread::idealThreadCount());
    std::printf("Peak memory measured %s\n", QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable()
                                                 ? "by /usr/bin/time (the measured program alone)"
                                                 : "by wait4 (includes this process's own peak)");
}

} // namespace bench
