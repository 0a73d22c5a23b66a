#pragma once

// The throw-away PostgreSQL cluster of the test run (tests/support/pg_cluster.sh, started and
// stopped by CTest around the tests that need it). Tests learn its socket folder from the file
// that MORVEX_TEST_PG_ENV names, and skip with the reason when there is none.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include <atomic>

class PgTestCluster {
public:
    // The cluster of the test run.
    PgTestCluster() : PgTestCluster(qEnvironmentVariable("MORVEX_TEST_PG_ENV")) {}

    explicit PgTestCluster(const QString& envFile) : m_envFile(envFile) {
        if (envFile.isEmpty()) {
            m_reason =
                QStringLiteral("MORVEX_TEST_PG_ENV is not set: run the tests through ctest (bash build.sh "
                               "test), which starts the PostgreSQL test cluster");
            return;
        }
        QFile f(envFile);
        if (!f.open(QIODevice::ReadOnly)) {
            m_reason = QStringLiteral("the PostgreSQL test cluster did not leave %1").arg(envFile);
            return;
        }
        for (const QByteArray& line : f.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq < 0) continue;
            QByteArray value = line.mid(eq + 1);
            if (value.startsWith('\'') && value.endsWith('\'')) value = value.mid(1, value.size() - 2);
            const QByteArray key = line.left(eq);
            if (key == "MORVEX_TEST_PG_UNAVAILABLE")
                m_reason = QString::fromUtf8(value);
            else if (key == "MORVEX_TEST_PG_DIR")
                m_socketDir = QString::fromUtf8(value);
            else if (key == "MORVEX_TEST_PG_PASSWORD")
                m_password = QString::fromUtf8(value);
        }
        if (m_reason.isEmpty() && m_socketDir.isEmpty())
            m_reason = QStringLiteral("%1 names no cluster").arg(envFile);
    }

    // A cluster of the test's own, for a test that stops its server. Stopped and removed with
    // the object.
    static PgTestCluster* startPrivate(QTemporaryDir& dir) {
        const QString env = dir.filePath(QStringLiteral("private-cluster.env"));
        run({QStringLiteral("start"), env});
        auto* c = new PgTestCluster(env);
        c->m_private = true;
        return c;
    }
    ~PgTestCluster() {
        if (m_private) run({QStringLiteral("stop"), m_envFile});
    }
    PgTestCluster(const PgTestCluster&) = delete;
    PgTestCluster& operator=(const PgTestCluster&) = delete;

    bool available() const { return m_reason.isEmpty(); }
    const QString& reason() const { return m_reason; }
    const QString& socketDir() const { return m_socketDir; }
    const QString& installerPassword() const { return m_password; }

    // A connection text for export --postgres and DatabaseTarget::postgres().
    QString connection(const QString& dbname, const QString& user = QStringLiteral("morvex")) const {
        return QStringLiteral("host=%1 dbname=%2 user=%3").arg(m_socketDir, dbname, user);
    }

    // A fresh, empty database; its name. owner: who may create tables in it.
    QString createDatabase(const QString& owner = QStringLiteral("morvex")) {
        static std::atomic<int> serial{0};
        const QString name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        const QString error = execAsSuperuser(QStringLiteral("postgres"),
                                              QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, owner));
        if (!error.isEmpty()) qWarning("CREATE DATABASE: %s", qPrintable(error));
        return name;
    }

    // Runs statements as the superuser; empty on success, else the error.
    QString execAsSuperuser(const QString& dbname, const QString& sql) const {
        const QString connectionName = QStringLiteral("pg_test_cluster_admin");
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
            db.setHostName(m_socketDir);
            db.setDatabaseName(dbname);
            db.setUserName(QStringLiteral("morvex"));
            if (!db.open()) {
                error = db.lastError().text();
            } else {
                QSqlQuery q(db);
                if (!q.exec(sql)) error = q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connectionName);
        return error;
    }

    // The server stops at once, as in a crash or a pulled cable; resume() starts it again.
    bool halt() const { return run({QStringLiteral("halt"), m_envFile}); }
    bool resume() const { return run({QStringLiteral("resume"), m_envFile}); }

private:
    static bool run(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral(MORVEX_PG_CLUSTER_SCRIPT)} + args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString m_envFile;
    QString m_reason;
    QString m_socketDir;
    QString m_password;
    bool m_private = false;
};
