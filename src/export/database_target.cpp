#include "export/database_target.h"

#include <QStringList>

namespace morvex::exporting {

// Can't fail, because the path is stored without a look at it; DatabaseSink::open() checks it
// before the store opens it. The option list stays empty for this kind.
DatabaseTarget DatabaseTarget::sqlite(const QString& file) {
    DatabaseTarget t;
    t.m_kind = Kind::SQLite;
    t.m_file = file;
    return t;
}

QString ConnectionTextError::english() const {
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Address:
        return QStringLiteral("give the connection as keyword=value pairs (host=… dbname=… user=…), not as "
                              "an address");
    case Kind::NotPairs:
        return QStringLiteral("the connection text is not keyword=value pairs");
    case Kind::UnknownKeyword:
        return QStringLiteral("unknown connection keyword \"%1\"").arg(subject);
    case Kind::UnclosedQuote:
        return QStringLiteral("a quote of the connection text is not closed");
    case Kind::Semicolon:
        return QStringLiteral("the value of \"%1\" may not hold \";\"").arg(subject);
    case Kind::BadPort:
        return QStringLiteral("the port of the connection text is not a port number");
    }
    return {};
}

std::optional<DatabaseTarget> DatabaseTarget::postgres(const QString& connection, QString* error) {
    ConnectionTextError e;
    auto target = postgres(connection, &e);
    if (!target && error) *error = e.english();
    return target;
}

std::optional<DatabaseTarget> DatabaseTarget::postgres(const QString& connection,
                                                       ConnectionTextError* error) {
    using Problem = ConnectionTextError::Kind;
    auto fail = [error](Problem kind, const QString& subject = QString()) -> std::optional<DatabaseTarget> {
        if (error) *error = ConnectionTextError{kind, subject};
        return std::nullopt;
    };
    // The keywords of a libpq connection text that make sense for this program.
    static const QStringList known{"host",
                                   "hostaddr",
                                   "port",
                                   "dbname",
                                   "user",
                                   "password",
                                   "passfile",
                                   "connect_timeout",
                                   "sslmode",
                                   "sslcert",
                                   "sslkey",
                                   "sslrootcert",
                                   "sslcrl",
                                   "sslpassword",
                                   "application_name",
                                   "options",
                                   "service",
                                   "target_session_attrs",
                                   "gssencmode",
                                   "keepalives",
                                   "keepalives_idle",
                                   "keepalives_interval",
                                   "keepalives_count",
                                   "channel_binding",
                                   "require_auth"};
    DatabaseTarget t;
    t.m_kind = Kind::PostgreSQL;
    const QString& s = connection;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && s[i].isSpace())
            ++i;
    };
    if (s.startsWith(QLatin1String("postgres://")) || s.startsWith(QLatin1String("postgresql://"))) {
        return fail(Problem::Address);
    }
    for (skipBlanks(); i < s.size(); skipBlanks()) {
        const qsizetype start = i;
        while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_'))
            ++i;
        const QString keyword = s.mid(start, i - start);
        skipBlanks();
        if (keyword.isEmpty() || i >= s.size() || s[i] != u'=') {
            return fail(Problem::NotPairs);
        }
        if (!known.contains(keyword)) {
            return fail(Problem::UnknownKeyword, keyword);
        }
        ++i;
        skipBlanks();
        QString value;
        if (i < s.size() && s[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == u'\\' && i + 1 < s.size()) {
                    value += s[i + 1];
                    i += 2;
                } else if (s[i] == u'\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += s[i++];
                }
            }
            if (!closed) {
                return fail(Problem::UnclosedQuote);
            }
        } else {
            while (i < s.size() && !s[i].isSpace()) {
                if (s[i] == u'\\' && i + 1 < s.size()) ++i;
                value += s[i++];
            }
        }
        // The driver joins its options with ";": a value holding one cannot be passed intact.
        if (value.contains(QLatin1Char(';')) && keyword != QLatin1String("password")) {
            return fail(Problem::Semicolon, keyword);
        }
        if (keyword == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            if (!ok || port <= 0 || port > 65535) {
                return fail(Problem::BadPort);
            }
        }
        for (qsizetype k = 0; k < t.m_options.size(); ++k)
            if (t.m_options[k].first == keyword) t.m_options.removeAt(k--);
        t.m_options.append({keyword, value});
    }
    return t;
}

// Returns a null text for a keyword that wasn't given; isEmpty() doesn't tell that from one given
// as ''.
QString DatabaseTarget::option(const QString& keyword) const {
    for (const auto& [k, v] : m_options)
        if (k == keyword) return v;
    return {};
}

QString DatabaseTarget::describe() const {
    if (m_kind == Kind::SQLite) return QStringLiteral("\"%1\"").arg(m_file);
    const Place p = place();
    return QStringLiteral("\"%1\" on the PostgreSQL server %2:%3").arg(p.database, p.host, p.port);
}

DatabaseTarget::Place DatabaseTarget::place() const {
    if (m_kind == Kind::SQLite) return {m_file, {}, {}};
    auto pick = [&](const char* keyword, const char* variable) {
        const QString v = option(QLatin1String(keyword));
        return v.isEmpty() ? qEnvironmentVariable(variable) : v;
    };
    QString host = pick("host", "PGHOST");
    if (host.isEmpty()) host = pick("hostaddr", "PGHOSTADDR");
    // libpq on Debian: the local socket folder.
    if (host.isEmpty()) host = QStringLiteral("/var/run/postgresql");
    QString port = pick("port", "PGPORT");
    if (port.isEmpty()) port = QStringLiteral("5432");
    QString user = pick("user", "PGUSER");
    if (user.isEmpty()) user = qEnvironmentVariable("USER");
    QString db = pick("dbname", "PGDATABASE");
    if (db.isEmpty()) db = user;
    return {db, host, port};
}

} // namespace morvex::exporting
