#pragma once

// Makes every file this process writes stop growing at a given size, as on a disk that fills
// up while a file is written; whoever runs the test (root too), the write really fails with
// the system's "File too large". Lifted by lift() or at the end of the scope. Linux only:
// available() tells.

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace morvex::test {

class FileSizeLimit {
public:
    static constexpr bool available() {
#ifdef Q_OS_LINUX
        return true;
#else
        return false;
#endif
    }

    explicit FileSizeLimit([[maybe_unused]] unsigned long bytes) {
#ifdef Q_OS_LINUX
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
#endif
    }
    ~FileSizeLimit() {
        lift();
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const {
        return m_active;
    }

    void lift() {
#ifdef Q_OS_LINUX
        if (!m_active) return;
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
        m_active = false;
#endif
    }

private:
    bool m_active = false;
#ifdef Q_OS_LINUX
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
#endif
};

} // namespace morvex::test
