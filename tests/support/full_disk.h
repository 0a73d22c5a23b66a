#pragma once

// A real full disk: a small tmpfs mounted on a temporary folder and filled up, so a write
// there fails with the system's "No space left on device". Mounting needs an administrator
// (the CI runs the tests as root); elsewhere mount() returns false with the reason, and the
// test skips. Unmounted at the end of the scope.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace morvex::test {

class FullDisk {
public:
    FullDisk() = default;
    ~FullDisk() {
#ifdef Q_OS_LINUX
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Mounts a tmpfs of kibibytes KiB (whole pages), read-only when asked (a disk nothing can be
    // written to, whoever writes). False, with the reason, when it cannot.
    bool mount(int kibibytes, QString* whyNot, bool readOnly = false) {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0) {
            *whyNot = QStringLiteral("mounting a small tmpfs for a full disk needs root");
            return false;
        }
        const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                    options.constData()) != 0) {
            *whyNot =
                QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        m_mounted = true;
        return true;
#else
        Q_UNUSED(kibibytes);
        Q_UNUSED(readOnly);
        *whyNot = QStringLiteral("needs Linux's tmpfs");
        return false;
#endif
    }

    QString path() const {
        return m_dir.path();
    }
    QString filePath(const QString& name) const {
        return QDir(m_dir.path()).filePath(name);
    }

    // Takes every free block with a filler file; returns false when the disk did not fill up.
    bool fill() {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // The last page may still take a few bytes.
        while (filler.write("f", 1) == 1) {
        }
        return true;
    }
    // Gives back the filler's blocks.
    void drain() {
        QFile::remove(filePath(QStringLiteral("filler")));
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace morvex::test
