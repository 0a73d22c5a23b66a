#pragma once

// A real X session for the benchmarks that measure the program as a user runs it: an Xvfb
// server on a display it picks itself (-displayfd, never a fixed number) and the openbox window
// manager on it. Both end with the object.

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

namespace bench {

class XSession {
public:
    // width x height x 24 bits. Check ok() before use.
    explicit XSession(int width = 1600, int height = 1000) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_problem = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
            return;
        }
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // Xvfb writes the display's number on the descriptor once it accepts clients.
        QByteArray number;
        QElapsedTimer waited;
        waited.start();
        while (!number.contains('\n') && waited.elapsed() < 20000 &&
               m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n')) {
            m_problem = QStringLiteral("Xvfb did not start");
            return;
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) {
            m_problem = QStringLiteral("openbox is not installed (Debian package openbox)");
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_wm.setProcessEnvironment(env);
        m_wm.setStandardOutputFile(QProcess::nullDevice());
        m_wm.setStandardErrorFile(QProcess::nullDevice());
        m_wm.start(openbox, {QStringLiteral("--sm-disable")});
        if (!m_wm.waitForStarted(10000)) {
            m_problem = QStringLiteral("openbox did not start");
            return;
        }
        QThread::msleep(500); // openbox takes over the screen
    }
    ~XSession() {
        for (QProcess* p : {&m_wm, &m_server}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }
    // ":N", for DISPLAY.
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_wm;
    QString m_display;
    QString m_problem;
};

} // namespace bench
