#pragma once

// What the benchmarks share: starting a child process and measuring its time and peak memory,
// paired rounds (A B A B ...) with the median of the ratios, and test files.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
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
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

extern char** environ;

namespace bench {

#ifdef MORVEX_PG_CLUSTER_SCRIPT
// A throw-away PostgreSQL server made by the tests' own script, its description written to
// `env`; stopped when this goes.
class OwnCluster {
public:
    explicit OwnCluster(const QString& env) : m_env(env) {
        QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(MORVEX_PG_CLUSTER_SCRIPT), QStringLiteral("start"), m_env});
        QFile f(m_env);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray all = f.readAll();
        for (const QByteArray& line : all.split('\n'))
            if (line.startsWith("MORVEX_TEST_PG_DIR="))
                m_socket = QString::fromUtf8(line.mid(19)).remove(QLatin1Char('\''));
        if (m_socket.isEmpty()) m_why = QString::fromUtf8(all).trimmed();
    }
    ~OwnCluster() {
        QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(MORVEX_PG_CLUSTER_SCRIPT), QStringLiteral("stop"), m_env});
    }
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;
    // The server's socket folder, empty when it did not start (then why() says what the script said).
    const QString& socket() const { return m_socket; }
    const QString& why() const { return m_why; }

private:
    QString m_env, m_socket, m_why;
};
#endif

struct Run {
    double seconds = 0;
    double cpuSeconds = 0; // user + system, of the child and everything it waited for
    long peakKb = 0;
    int status = -1;
    QByteArray out; // what the child printed
};

// A folder of this process's own for the children's output, removed when the process ends.
inline const QString& scratchFolder() {
    static const QString folder = [] {
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/morvex-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        return made ? QFile::decodeName(made) : QDir::tempPath();
    }();
    return folder;
}

inline void removeScratch() {
    if (scratchFolder() != QDir::tempPath()) QDir(scratchFolder()).removeRecursively();
}

// Starts the program and waits. Peak memory comes from GNU time when it is there (a child
// started straight from this process would carry this process's own peak), else from wait4.
// peakByTime false: the child is started straight (its CPU time without GNU time's, for very
// short programs; the peak then carries this process's own).
inline Run spawnAndWait(const QStringList& programArgs, const QStringList& extraEnv = {},
                        bool peakByTime = true) {
    // The folder is made before the clean-up is registered, so that it still exists when the
    // clean-up runs (at exit, in the reverse order of registration).
    static const bool cleanAtExit = [] {
        scratchFolder();
        return std::atexit(&removeScratch) == 0;
    }();
    (void)cleanAtExit;
    const QString outPath = scratchFolder() + QStringLiteral("/child.out");
    const QString peakPath = scratchFolder() + QStringLiteral("/child.peak");
    QStringList args = programArgs;
    const bool viaTime = peakByTime && QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable();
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
    auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpuSeconds = secs(usage.ru_utime) + secs(usage.ru_stime);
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
// each pair, the medians and the median of the ratios a / b, of wall time or of CPU time.
enum class Measure { Wall, Cpu };
inline double pairedBy(Measure measure, const char* title, const char* nameA, const char* nameB, int rounds,
                       const std::function<Run()>& a, const std::function<Run()>& b,
                       const std::function<void()>& prepare = {}) {
    const char* unit = measure == Measure::Cpu ? "CPU s" : "s";
    std::printf("\n%s (%s)\n%-8s %12s %12s %12s %12s %8s\n", title,
                measure == Measure::Cpu ? "CPU time, user + system" : "wall time", "round", nameA, "peak",
                nameB, "peak", "ratio");
    std::vector<double> ta, tb, ratios;
    for (int r = 1; r <= rounds; ++r) {
        if (prepare) prepare();
        const Run ra = a();
        if (prepare) prepare();
        const Run rb = b();
        const double va = measure == Measure::Cpu ? ra.cpuSeconds : ra.seconds;
        const double vb = measure == Measure::Cpu ? rb.cpuSeconds : rb.seconds;
        ta.push_back(va);
        tb.push_back(vb);
        ratios.push_back(va / vb);
        auto peak = [](const Run& run) {
            return run.peakKb > 0 ? QByteArray::number(run.peakKb / 1024.0, 'f', 1) + " MB" : QByteArray("-");
        };
        std::printf("%-8d %8.3f %-5s %10s %8.3f %-5s %10s %8.2f%s\n", r, va, unit, peak(ra).constData(), vb,
                    unit, peak(rb).constData(), va / vb,
                    ra.status == 0 && rb.status == 0 ? "" : "  (a step failed)");
    }
    const double ratio = median(ratios);
    std::printf(
        "%-8s %8.3f %-5s %10s %8.3f %-5s %10s %8.2f   (medians; ratio: median of the paired ratios)\n",
        "median", median(ta), unit, "", median(tb), unit, "", ratio);
    return ratio;
}

inline double paired(const char* title, const char* nameA, const char* nameB, int rounds,
                     const std::function<Run()>& a, const std::function<Run()>& b,
                     const std::function<void()>& prepare = {}) {
    return pairedBy(Measure::Wall, title, nameA, nameB, rounds, a, b, prepare);
}

inline double pairedCpu(const char* title, const char* nameA, const char* nameB, int rounds,
                        const std::function<Run()>& a, const std::function<Run()>& b,
                        const std::function<void()>& prepare = {}) {
    return pairedBy(Measure::Cpu, title, nameA, nameB, rounds, a, b, prepare);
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
