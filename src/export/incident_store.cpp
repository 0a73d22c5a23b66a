#include "export/incident_store.h"

#include "export/coordinates.h"
#include "export/export_rows.h"
#include "export/import_row.h"
#include "platform/system_services.h"
#include "record/field_catalogue.h"

#include <QCryptographicHash>
#include <QDate>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <charconv>
#include <iterator>

namespace morvex::exporting {

// These words are stored in the database and repeated in the CHECK constraints of createSchema(),
// so a change here needs the same change there and an upgrade of the rows already stored.
QString statusWord(IncidentStatus s) {
    switch (s) {
    case IncidentStatus::New:
        return QStringLiteral("new");
    case IncidentStatus::InProgress:
        return QStringLiteral("in progress");
    case IncidentStatus::Closed:
        return QStringLiteral("closed");
    }
    // Reached only by a value outside the enumeration; the result is a null string.
    return {};
}

// Goes through statusWord() so that both directions share one spelling. The match is exact, so
// "Closed" with a capital gives nullopt. A new status has to be added to this list as well, or its
// word would not be read back.
std::optional<IncidentStatus> statusFromWord(const QString& word) {
    for (IncidentStatus s : {IncidentStatus::New, IncidentStatus::InProgress, IncidentStatus::Closed})
        if (statusWord(s) == word) return s;
    return std::nullopt;
}

namespace {

constexpr auto kApplication = "Morvex";
// The most of a picture's bytes in one statement on PostgreSQL.
constexpr qsizetype kPicturePiece = 4 * 1024 * 1024;
// Serialises schema creation and upgrades of concurrent programs on one PostgreSQL database.
constexpr qint64 kSchemaLockKey = 0x4d6f7276;
// Serialises the duplicates' marking of concurrent imports, from it to their commit.
constexpr qint64 kDuplicatesLockKey = 0x4d6f7277;

// Column names come from the field catalogue and this file, never from outside input; they are
// quoted because some hold letters such as "ñ".
QString quoted(const QString& name) {
    QString q = name;
    // A quote inside the name is doubled, as SQL asks: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString reasonOf(const QSqlError& e) {
    // The server's or SQLite's own words come first; text() is the fallback, as it also carries
    // the driver's generic wording.
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    // libpq's messages run over several lines ("server closed the connection unexpectedly\n\tThis
    // probably means ..."): one line for ours.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The line break before the tab is already a space, so "unexpectedly\n\tThis" becomes
    // "unexpectedly This"; simplified() then folds the spaces that remain.
    text.replace(QLatin1Char('\t'), QString());
    text = text.simplified();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// Whose fault an SQLite result code is.
IncidentStore::Failure liteFailure(int code) {
    const int primary = code & 0xff;
    // SQLITE_TOOBIG, SQLITE_CONSTRAINT, SQLITE_MISMATCH, SQLITE_RANGE: the values of this file.
    if (primary == SQLITE_TOOBIG || primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH ||
        primary == SQLITE_RANGE)
        return IncidentStore::Failure::File;
    return IncidentStore::Failure::Database;
}

// Whose fault a failed statement is. SQLite gives its result code, PostgreSQL its SQLSTATE.
IncidentStore::Failure failureOf(const QSqlError& e, bool postgres) {
    const QString code = e.nativeErrorCode();
    if (postgres) return IncidentStore::postgresFailure(code);
    bool ok = false;
    const int result = code.toInt(&ok);
    return ok ? liteFailure(result) : IncidentStore::Failure::Database;
}

// SQLITE_NOTADB: an SQLite connection to a file of something else.
bool notADatabase(const QSqlError& e) {
    // The native code is a text, so it is compared as one. PostgreSQL's codes have five characters
    // and cannot equal "26", which is why no caller has to ask for the engine first.
    return e.nativeErrorCode() == QLatin1String("26");
}

QString notMorvex(const QSqlError& e) {
    return QStringLiteral("not a Morvex database (%1)").arg(reasonOf(e));
}

// The cells of exportColumns(): file, record_sha256, the values; "imported_at" after them.
constexpr qsizetype kExportCells = 2 + kKeyedFieldCount;
constexpr std::size_t kImportedAt = kExportCells;

// The worst values of an incident's judged rows (version 3), as ImportRow holds them.
const char* const kWorstColumns[] = {"level_low", "level_high", "level_under", "level_over",
                                     "mer_low",   "mer_under",  "cber_high",   "cber_over"};

bool sameLimits(const norm::NormLimits& a, const norm::NormLimits& b) {
    return a.levelMin == b.levelMin && a.levelMax == b.levelMax && a.merMin == b.merMin &&
           a.cberMax == b.cberMax;
}

// A text as the column takes it: an empty text, not NULL (the text columns are NOT NULL, and Qt
// binds a null QString as NULL); for PostgreSQL, whose texts cannot hold the character U+0000, a
// NUL byte of a field that was never fully written becomes U+FFFD, the replacement character.
// (The record's SHA-256 still tells the stored record apart.)
QString text(const QString& s, bool postgres) {
    if (s.isNull()) return QStringLiteral("");
    if (postgres && s.contains(QChar(0)))
        return QString(s).replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return s;
}

} // namespace

namespace {

// An SQLite statement on the connection's own handle, finalized with its owner.
struct LiteStatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using LiteStatement = std::unique_ptr<sqlite3_stmt, LiteStatementDeleter>;

// "(?, ?, ...)" of n placeholders, rows times over.
QString tuples(qsizetype n, int rows) {
    QString one = QStringLiteral("(?");
    for (qsizetype i = 1; i < n; ++i)
        one += QStringLiteral(", ?");
    one += QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all.append(one);
    return all.join(QStringLiteral(", "));
}

QString columnList(const QStringList& names) {
    QStringList q;
    for (const QString& n : names)
        q.append(quoted(n));
    return q.join(QStringLiteral(", "));
}

QString channelInsert(int rows) {
    return QStringLiteral("INSERT INTO \"channels\" (") + columnList(channelColumns()) +
           QStringLiteral(") VALUES ") + tuples(channelColumns().size(), rows);
}

} // namespace

// The import's statements, prepared once for the run. On SQLite the incident's own rows (its
// look-up, its row, its status, its channel rows) go through the connection's sqlite3 handle,
// bound from the ImportRow's values as they are; PostgreSQL binds the same values through QtSql.
// Pictures and their count go through QtSql on both.
struct IncidentStore::Statements {
    explicit Statements(const QSqlDatabase& db)
        : db(db), insertIncident(db), lookup(db), insertPicture(db), insertStatus(db), setPictureCount(db),
          appendPicture(db) {}
    QSqlDatabase db;
    QSqlQuery insertIncident, lookup, insertPicture, insertStatus, setPictureCount, appendPicture;
    QStringList placeholders; // of insertIncident (PostgreSQL), in column order
    // The channel rows of one incident in one statement (one round trip to a server), by the
    // number of rows; prepared when first needed.
    std::array<std::unique_ptr<QSqlQuery>, 11> insertChannels;

    // SQLite.
    sqlite3* handle = nullptr;
    LiteStatement liteIncident, liteLookup, liteStatus, liteSavepoint, liteRelease, liteRollbackTo;
    std::array<LiteStatement, 11> liteChannels;
    QByteArray user, importedAt; // UTF-8, for the status rows

    QSqlQuery* channelStatement(int rows, QString* error) {
        std::unique_ptr<QSqlQuery>& q = insertChannels[std::size_t(rows)];
        if (q) return q.get();
        q = std::make_unique<QSqlQuery>(db);
        if (q->prepare(channelInsert(rows))) return q.get();
        *error = reasonOf(q->lastError());
        q.reset();
        return nullptr;
    }
    sqlite3_stmt* liteChannelStatement(int rows, QString* error) {
        LiteStatement& s = liteChannels[std::size_t(rows)];
        if (!s && !prepareLite(&s, channelInsert(rows), error)) return nullptr;
        return s.get();
    }
    bool prepareLite(LiteStatement* s, const QString& sql, QString* error) {
        sqlite3_stmt* made = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v3(handle, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &made,
                               nullptr) == SQLITE_OK) {
            s->reset(made);
            return true;
        }
        sqlite3_finalize(made);
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
};

namespace {

// Binds one value of the row at SQLite's position (from 1); the row's texts outlive the step.
int bindLite(sqlite3_stmt* s, int position, const ImportRow& row, const ImportRow::Value& v) {
    switch (v.kind) {
    case ImportRow::Kind::Null:
        break;
    case ImportRow::Kind::Integer:
        return sqlite3_bind_int64(s, position, v.integer);
    case ImportRow::Kind::Real:
        return sqlite3_bind_double(s, position, v.real);
    case ImportRow::Kind::Text:
        return sqlite3_bind_text(s, position, row.texts.constData() + v.at, int(v.size), SQLITE_STATIC);
    }
    return sqlite3_bind_null(s, position);
}

int bindLiteText(sqlite3_stmt* s, int position, const QByteArray& utf8) {
    return sqlite3_bind_text(s, position, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

// The handle under Qt's SQLite connection (the same libsqlite3 this program links: checked when
// it is built).
sqlite3* liteHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

} // namespace

IncidentStore::IncidentStore() {
    // Qt keeps connections in one registry for the whole program, by name, and adding a name again
    // replaces the earlier connection. The counter gives each store its own name, the first being
    // "morvex_store_1"; it is atomic so that stores made in different threads do not share a
    // number.
    static std::atomic<int> serial{0};
    m_connection = QStringLiteral("morvex_store_%1").arg(++serial);
}

IncidentStore::~IncidentStore() {
    close();
}

bool IncidentStore::isOpen() const {
    return m_db.isValid() && m_db.isOpen();
}

// The order matters: statements, rollback, connection, handle, registry entry. It may be called on
// a store that is not open, where it only resets the members, and open() relies on that for its
// own first step.
void IncidentStore::close() {
    m_statements.reset();
    if (m_db.isValid()) {
        // Nothing can be reported from here, so the outcome of the rollback is ignored.
        if (m_inTransaction) exec(QStringLiteral("ROLLBACK"), nullptr);
        m_db.close();
        // Assigning an invalid handle gives up our reference; removeDatabase() complains about a
        // connection that is still in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_inTransaction = false;
}

// For statements without values to bind. error may be null where the caller has nothing to do
// about a failure, and then an earlier message in the caller's *error is kept.
bool IncidentStore::exec(const QString& sql, QString* error) {
    QSqlQuery q(m_db);
    if (q.exec(sql)) return true;
    // SQLite opens a file without reading it, so a file of something else shows up only at the
    // first statement that touches it, and that may be one run from here.
    if (error) *error = notADatabase(q.lastError()) ? notMorvex(q.lastError()) : reasonOf(q.lastError());
    return false;
}

bool IncidentStore::open(const DatabaseTarget& target, QString* error) {
    close();
    m_target = target;
    const bool pg = isPostgres();
    const QString driver = pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *error =
            pg ? QStringLiteral("Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql)")
               : QStringLiteral("Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite)");
        return false;
    }
    m_db = QSqlDatabase::addDatabase(driver, m_connection);
    if (pg) {
        QStringList options;
        bool timeout = false;
        for (const auto& [keyword, value] : target.postgresOptions()) {
            if (keyword == QLatin1String("host"))
                m_db.setHostName(value);
            else if (keyword == QLatin1String("port"))
                m_db.setPort(value.toInt());
            else if (keyword == QLatin1String("dbname"))
                m_db.setDatabaseName(value);
            else if (keyword == QLatin1String("user"))
                m_db.setUserName(value);
            else if (keyword == QLatin1String("password"))
                m_db.setPassword(value);
            else {
                QString v = value;
                v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                    .replace(QLatin1Char('\''), QStringLiteral("\\'"));
                options.append(keyword + QStringLiteral("='") + v + QLatin1Char('\''));
                timeout |= keyword == QLatin1String("connect_timeout");
            }
        }
        // A server that does not answer is reported, not waited for without end.
        if (!timeout && qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
            options.append(QStringLiteral("connect_timeout=10"));
        // How the server's activity list names the connection, unless the user named it.
        if (target.option(QStringLiteral("application_name")).isEmpty() &&
            qEnvironmentVariableIsEmpty("PGAPPNAME"))
            options.append(QStringLiteral("application_name=morvex"));
        m_db.setConnectOptions(options.join(QLatin1Char(';')));
    } else {
        m_db.setDatabaseName(target.sqliteFile());
        // Another import, or the desk, may hold the write lock for a moment.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    }
    m_textIndex = false;
    m_textNote.clear();
    if (!m_db.open()) {
        *error = reasonOf(m_db.lastError());
        close();
        return false;
    }
    if (pg) {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT current_user")) || !q.next()) {
            *error = reasonOf(q.lastError());
            close();
            return false;
        }
        m_user = q.value(0).toString();
    } else {
        m_user = systemUserName();
        if (!exec(QStringLiteral("PRAGMA foreign_keys = ON"), error)) {
            close();
            return false;
        }
    }
    if (!createOrUpgrade(error) || !readJudgedLimits(error)) {
        close();
        return false;
    }
    findTextIndex();
    // Write-ahead log: the desk's table reads while an import writes, and neither waits for the
    // other. Only once the file is known to be ours (the mode is kept in the file); a file that
    // cannot be written stays as it is and is read all the same.
    if (!pg) exec(QStringLiteral("PRAGMA journal_mode = WAL"), nullptr);
    return true;
}

// What a database holds, looked at inside a transaction.
IncidentStore::Shape IncidentStore::inspect(QString* error) {
    // Only reads, and must run inside the caller's transaction. Failed comes with *error set;
    // Older also leaves the version in m_foundVersion for upgradeFrom().
    const bool pg = isPostgres();
    QSqlQuery q(m_db);
    // Only the current schema counts on PostgreSQL. On SQLite its internal tables are left out;
    // the underscore is escaped because LIKE otherwise takes it for any one character. Views count
    // too, so a file holding just a view is not taken for an empty one.
    const QString tablesSql =
        pg ? QStringLiteral(
                 "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()")
           : QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE "
                 "'sqlite\\_%' ESCAPE '\\'");
    if (!q.exec(tablesSql)) {
        *error = notADatabase(q.lastError()) ? notMorvex(q.lastError()) : reasonOf(q.lastError());
        return Shape::Failed;
    }
    QSet<QString> tables;
    while (q.next())
        tables.insert(q.value(0).toString());
    // Ends the result before the query is used again and before the caller ends the transaction.
    q.finish();

    if (tables.contains(QStringLiteral("morvex_schema"))) {
        // The table name alone proves nothing, so the application and the version are checked too.
        // A version that is no number reads as 0 and is refused with the rest below 1.
        if (!q.exec(QStringLiteral("SELECT application, version FROM morvex_schema")) || !q.next() ||
            q.value(0).toString() != QLatin1String(kApplication) || q.value(1).toInt() < 1) {
            *error = QStringLiteral("not a Morvex database");
            return Shape::Failed;
        }
        const int version = q.value(1).toInt();
        q.finish();
        // A newer schema may hold things this program would not keep up to date, so it is refused
        // rather than opened.
        if (version > kSchemaVersion) {
            *error =
                QStringLiteral("the database was made by a newer Morvex (schema version %1; this program "
                               "knows up to version %2)")
                    .arg(version)
                    .arg(kSchemaVersion);
            return Shape::Failed;
        }
        if (version < kSchemaVersion) {
            m_foundVersion = version;
            return Shape::Older;
        }
        return Shape::Current;
    }
    // From here on there is no "morvex_schema". Only an empty database or the exact old export
    // table is accepted; a database with other tables is refused, so that nothing is created among
    // somebody else's data.
    if (tables.isEmpty()) return Shape::Empty;
    if (tables == QSet<QString>{QStringLiteral("incidents")}) {
        // The table of export --sqlite before the schema had a version: its columns exactly.
        QStringList columns;
        const QString columnsSql =
            pg ? QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                "current_schema() AND table_name = 'incidents' ORDER BY ordinal_position")
               : QStringLiteral("SELECT name FROM pragma_table_info('incidents') ORDER BY cid");
        if (!q.exec(columnsSql)) {
            *error = reasonOf(q.lastError());
            return Shape::Failed;
        }
        while (q.next())
            columns.append(q.value(0).toString());
        // Compares names and order together, since upgradeExportTable() goes by these names and
        // treats the last one as the import time.
        if (columns == exportColumns() + QStringList{QStringLiteral("imported_at")})
            return Shape::ExportTable;
    }
    *error = QStringLiteral("not a Morvex database");
    return Shape::Failed;
}

bool IncidentStore::createOrUpgrade(QString* error) {
    const bool pg = isPostgres();
    // Ends the transaction and clears the flag. The rollback runs without an error target, so the
    // message that led here survives.
    auto fail = [&] {
        exec(QStringLiteral("ROLLBACK"), nullptr);
        m_inTransaction = false;
        return false;
    };
    // A look first, without taking the write lock: a current database opens without a write (a
    // read-only file, an account that may only read).
    if (!exec(QStringLiteral("BEGIN"), error)) return false;
    m_inTransaction = true;
    Shape shape = inspect(error);
    // Used only to end the look; its result says nothing about the shape.
    fail();
    if (shape == Shape::Current) return true;
    if (shape == Shape::Failed) return false;

    // Then again under the write lock: another program may have created it in the meantime.
    if (!exec(pg ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), error)) return false;
    m_inTransaction = true;
    QSqlQuery lock(m_db);
    // This lock belongs to the transaction: COMMIT and ROLLBACK both release it, so there is no
    // unlock to forget.
    if (pg && !lock.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaLockKey))) {
        *error = reasonOf(lock.lastError());
        return fail();
    }
    lock.finish();
    // Only this second look decides. If two programs both saw an empty database, the one that
    // waited finds it Current here and creates nothing.
    shape = inspect(error);
    bool ok = false;
    switch (shape) {
    case Shape::Current:
        ok = true;
        break;
    case Shape::Empty:
        ok = createSchema(error);
        break;
    case Shape::ExportTable:
        ok = upgradeExportTable(error);
        break;
    case Shape::Older:
        ok = upgradeFrom(m_foundVersion, error);
        break;
    case Shape::Failed:
        break;
    }
    // Both engines undo table changes on rollback, so a creation or upgrade that fails halfway, or
    // at COMMIT, leaves the database as it was found.
    if (!ok || !exec(QStringLiteral("COMMIT"), error)) return fail();
    m_inTransaction = false;
    return true;
}

bool IncidentStore::createSchema(QString* error) {
    const bool pg = isPostgres();
    const QString key = pg ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                           : QStringLiteral("INTEGER PRIMARY KEY");
    const QString real = pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    const QString blob = pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    const QString statusCheck = QStringLiteral(" IN ('new', 'in progress', 'closed')");

    QStringList incidentColumns{QStringLiteral("\"id\" ") + key};
    for (const QString& c : exportColumns())
        incidentColumns.append(quoted(c) + (c == QLatin1String("record_sha256")
                                                ? QStringLiteral(" TEXT NOT NULL UNIQUE")
                                                : QStringLiteral(" TEXT NOT NULL")));
    incidentColumns += QStringList{
        QStringLiteral("\"imported_at\" TEXT NOT NULL"),
        QStringLiteral("\"picture_count\" INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("\"measured_on\" TEXT"),
        QStringLiteral("\"latitude\" ") + real,
        QStringLiteral("\"longitude\" ") + real,
        QStringLiteral("\"channel_count\" INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("\"worst_mer\" ") + real,
        QStringLiteral("\"current_status\" TEXT NOT NULL DEFAULT 'new' CHECK (\"current_status\"") +
            statusCheck + QLatin1Char(')'),
        // Last, where version 2's upgrade adds it to a version 1 table.
        QStringLiteral("\"search_text\" TEXT NOT NULL DEFAULT ''"),
        // Version 3: who works on it, and how urgently (indexed in workSchema()).
        QStringLiteral("\"assigned_to\" TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("\"priority\" TEXT NOT NULL DEFAULT 'normal' CHECK (\"priority\" IN ('low', 'normal', "
                       "'high', 'urgent'))"),
    };
    const QString refersToIncident =
        QStringLiteral("\"incident\" BIGINT NOT NULL REFERENCES \"incidents\" (\"id\") ON DELETE CASCADE");
    const QStringList statements{
        QStringLiteral(
            "CREATE TABLE \"morvex_schema\" (\"application\" TEXT NOT NULL, \"version\" INTEGER NOT NULL)"),
        QStringLiteral("INSERT INTO \"morvex_schema\" (\"application\", \"version\") VALUES ('%1', %2)")
            .arg(QLatin1String(kApplication))
            .arg(kSchemaVersion),
        QStringLiteral("CREATE TABLE \"incidents\" (") + incidentColumns.join(QStringLiteral(", ")) +
            QLatin1Char(')'),
        QStringLiteral("CREATE INDEX \"incidents_measured_on\" ON \"incidents\" (\"measured_on\")"),
        QStringLiteral("CREATE INDEX \"incidents_imported_at\" ON \"incidents\" (\"imported_at\")"),
        QStringLiteral("CREATE INDEX \"incidents_current_status\" ON \"incidents\" (\"current_status\")"),
        QStringLiteral("CREATE TABLE \"pictures\" (") + refersToIncident +
            QStringLiteral(", \"name\" TEXT NOT NULL, \"bytes\" ") + blob +
            QStringLiteral(" NOT NULL, \"sha256\" TEXT NOT NULL, PRIMARY KEY (\"incident\", \"name\"))"),
        QStringLiteral("CREATE TABLE \"status\" (\"id\" ") + key + QStringLiteral(", ") + refersToIncident +
            QStringLiteral(", \"status\" TEXT NOT NULL CHECK (\"status\"") + statusCheck +
            QStringLiteral("), \"changed_by\" TEXT NOT NULL, \"changed_at\" TEXT NOT NULL, \"note\" TEXT NOT "
                           "NULL DEFAULT '')"),
        QStringLiteral("CREATE INDEX \"status_incident\" ON \"status\" (\"incident\", \"id\")"),
        QStringLiteral("CREATE TABLE \"channels\" (") + refersToIncident +
            QStringLiteral(
                ", \"row_number\" INTEGER NOT NULL, \"channel\" TEXT NOT NULL, \"ad_state\" TEXT NOT "
                "NULL, \"level\" %1, \"level_kind\" TEXT, \"cber\" %1, \"cber_kind\" TEXT, \"mer\" %1, "
                "\"mer_kind\" TEXT, PRIMARY KEY (\"incident\", \"row_number\"))")
                .arg(real),
    };
    for (const QString& sql : statements + workSchema(false))
        if (!exec(sql, error)) return false;
    return createVersion3(error) && createVersion4(error);
}

namespace {

// The columns the desk's table sorts by and filters on, each with an index ending in "id" (the
// tie-breaker of every order), so that a page is a walk along one index.
const char* const kIndexedColumns[] = {"measured_on",           "imported_at",
                                       "Instaladora_empresa",   "Instaladora_provincia",
                                       "Instaladora_localidad", "Ubicacion_SeñalRecibe",
                                       "channel_count",         "worst_mer",
                                       "current_status",        "below_norm"};

QString indexName(const QString& column) {
    QString n;
    for (QChar c : column.toLower())
        n += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_');
    return QStringLiteral("incidents_by_") + n;
}

} // namespace

// Version 3, from a database of version 2 (or the tables createSchema() just made): the worst
// values and verdict of each incident, the limits of that verdict, an index for every column
// the desk sorts or filters by, the text index.
bool IncidentStore::createVersion3(QString* error) {
    const bool pg = isPostgres();
    const QString real = pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    QStringList statements;
    for (const char* c : kWorstColumns)
        statements.append(
            QStringLiteral("ALTER TABLE \"incidents\" ADD COLUMN \"%1\" %2").arg(QLatin1String(c), real));
    statements.append(
        QStringLiteral("ALTER TABLE \"incidents\" ADD COLUMN \"below_norm\" INTEGER NOT NULL DEFAULT 0"));
    // The coordinates boxes the parser does not read, for the desk's list of them.
    statements.append(QStringLiteral(
        "ALTER TABLE \"incidents\" ADD COLUMN \"coordinates_unparsed\" INTEGER NOT NULL DEFAULT 0"));
    statements.append(
        QStringLiteral("UPDATE \"incidents\" SET \"coordinates_unparsed\" = 1 WHERE \"latitude\" "
                       "IS NULL AND \"Instaladora_observaciones\" <> ''"));
    // The inbox's memory of the files that failed.
    statements.append(QStringLiteral(
        "CREATE TABLE \"import_failures\" (\"path\" TEXT PRIMARY KEY, \"size\" BIGINT NOT NULL, "
        "\"modified\" BIGINT NOT NULL, \"sha256\" TEXT NOT NULL, \"reason\" TEXT NOT NULL, "
        "\"failed_at\" TEXT NOT NULL)"));
    const norm::NormLimits defaults;
    statements.append(QStringLiteral("CREATE TABLE \"norm_limits\" (\"level_min\" %1 NOT NULL, "
                                     "\"level_max\" %1 NOT NULL, \"mer_min\" %1 NOT NULL, \"cber_max\" %1 "
                                     "NOT NULL)")
                          .arg(real));
    // The worst values of the rows stored so far, in one pass over the channel rows.
    statements.append(QStringLiteral(
        "UPDATE \"incidents\" SET \"level_low\" = w.a, \"level_high\" = w.b, \"level_under\" = w.c, "
        "\"level_over\" = w.d, \"mer_low\" = w.e, \"mer_under\" = w.f, \"cber_high\" = w.g, "
        "\"cber_over\" = w.h FROM (SELECT \"incident\", "
        "MIN(CASE WHEN \"level_kind\" = '=' THEN \"level\" END) AS a, "
        "MAX(CASE WHEN \"level_kind\" = '=' THEN \"level\" END) AS b, "
        "MIN(CASE WHEN \"level_kind\" = '<' THEN \"level\" END) AS c, "
        "MAX(CASE WHEN \"level_kind\" = '>' THEN \"level\" END) AS d, "
        "MIN(CASE WHEN \"mer_kind\" = '=' THEN \"mer\" END) AS e, "
        "MIN(CASE WHEN \"mer_kind\" = '<' THEN \"mer\" END) AS f, "
        "MAX(CASE WHEN \"cber_kind\" = '=' THEN \"cber\" END) AS g, "
        "MAX(CASE WHEN \"cber_kind\" = '>' THEN \"cber\" END) AS h "
        "FROM \"channels\" WHERE \"ad_state\" <> '0' GROUP BY \"incident\") AS w "
        "WHERE w.\"incident\" = \"incidents\".\"id\""));
    // Version 2's indexes had no "id" at their end.
    for (const char* old : {"incidents_measured_on", "incidents_imported_at", "incidents_current_status"})
        statements.append(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(QLatin1String(old)));
    for (const char* c : kIndexedColumns) {
        const QString column = QString::fromUtf8(c);
        statements.append(QStringLiteral("CREATE INDEX \"%1\" ON \"incidents\" (%2, \"id\")")
                              .arg(indexName(column), quoted(column)));
    }
    statements.append(QStringLiteral("CREATE INDEX \"incidents_by_coordinates_unparsed\" ON \"incidents\" "
                                     "(\"coordinates_unparsed\", \"id\")"));
    // The map's dots from one index, without a read of the table.
    statements.append(QStringLiteral("CREATE INDEX \"incidents_map\" ON \"incidents\" (\"latitude\", "
                                     "\"longitude\", \"current_status\", \"below_norm\", \"worst_mer\")"));
    for (const QString& sql : statements)
        if (!exec(sql, error)) return false;

    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO \"norm_limits\" (\"level_min\", \"level_max\", \"mer_min\", "
                             "\"cber_max\") VALUES (?, ?, ?, ?)"));
    for (double v : {defaults.levelMin, defaults.levelMax, defaults.merMin, defaults.cberMax})
        q.addBindValue(v);
    QVariantList binds;
    QSqlQuery judge(m_db);
    judge.prepare(QStringLiteral("UPDATE \"incidents\" SET \"below_norm\" = 1 WHERE ") +
                  belowNormCondition(defaults, &binds));
    for (const QVariant& v : binds)
        judge.addBindValue(v);
    if (!q.exec() || !judge.exec()) {
        *error = reasonOf(q.lastError().isValid() ? q.lastError() : judge.lastError());
        return false;
    }

    // The text index, where this engine has one; without it a search reads the table.
    const QString savepoint = QStringLiteral("SAVEPOINT \"text_index\"");
    if (!exec(savepoint, error)) return false;
    QString why;
    const QStringList index =
        pg ? QStringList{QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
                         QStringLiteral("CREATE INDEX \"incidents_search_trgm\" ON \"incidents\" USING gin "
                                        "(\"search_text\" gin_trgm_ops)")}
           : QStringList{
                 QStringLiteral(
                     "CREATE VIRTUAL TABLE \"incidents_search\" USING fts5(\"search_text\", "
                     "content='incidents', content_rowid='id', tokenize='trigram case_sensitive 1')"),
                 // Each text is indexed with two line ends after it, so that every one or two
                 // characters of it begin a trigram of the index (see textCondition()).
                 QStringLiteral(
                     "CREATE TRIGGER \"incidents_search_insert\" AFTER INSERT ON \"incidents\" BEGIN "
                     "INSERT INTO \"incidents_search\" (rowid, \"search_text\") VALUES (new.\"id\", "
                     "new.\"search_text\" || char(10, 10)); END"),
                 QStringLiteral(
                     "CREATE TRIGGER \"incidents_search_delete\" AFTER DELETE ON \"incidents\" BEGIN "
                     "INSERT INTO \"incidents_search\" (\"incidents_search\", rowid, \"search_text\") "
                     "VALUES ('delete', old.\"id\", old.\"search_text\" || char(10, 10)); END"),
                 QStringLiteral(
                     "CREATE TRIGGER \"incidents_search_update\" AFTER UPDATE OF \"search_text\" ON "
                     "\"incidents\" BEGIN INSERT INTO \"incidents_search\" (\"incidents_search\", rowid, "
                     "\"search_text\") VALUES ('delete', old.\"id\", old.\"search_text\" || char(10, 10)); "
                     "INSERT INTO \"incidents_search\" (rowid, \"search_text\") VALUES (new.\"id\", "
                     "new.\"search_text\" || char(10, 10)); END"),
                 QStringLiteral("INSERT INTO \"incidents_search\" (rowid, \"search_text\") SELECT \"id\", "
                                "\"search_text\" || char(10, 10) FROM \"incidents\"")};
    bool made = true;
    for (const QString& sql : index)
        if (!exec(sql, &why)) {
            made = false;
            break;
        }
    if (!exec(made ? QStringLiteral("RELEASE SAVEPOINT \"text_index\"")
                   : QStringLiteral("ROLLBACK TO SAVEPOINT \"text_index\""),
              error))
        return false;
    if (!made) m_textNote = why;
    return true;
}

// The table of export --sqlite before the schema had a version: the same columns, no key, no
// pictures. Its rows move into the new tables in the order they were imported.
bool IncidentStore::upgradeExportTable(QString* error) {
    if (!exec(QStringLiteral("ALTER TABLE \"incidents\" RENAME TO \"incidents_before_version_1\""), error))
        return false;
    if (!createSchema(error) || !prepareImport(error)) return false;
    QSqlQuery old(m_db);
    // SQLite reads the old rows as they are written into the new table; PostgreSQL's driver
    // streams a forward-only result, and the inserts would end it, so there it reads them all
    // first.
    old.setForwardOnly(!isPostgres());
    QStringList names;
    for (const QString& c : exportColumns() + QStringList{QStringLiteral("imported_at")})
        names.append(quoted(c));
    const QString order = isPostgres() ? QStringLiteral("ctid") : QStringLiteral("rowid");
    if (!old.exec(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM \"incidents_before_version_1\" ORDER BY ") + order)) {
        *error = reasonOf(old.lastError());
        return false;
    }
    const int n = int(names.size());
    while (old.next()) {
        QStringList cells;
        for (int i = 0; i < n - 1; ++i)
            cells.append(old.value(i).toString());
        QString storedAs;
        const Added added = insert({cells, {}}, old.value(n - 1).toString(), &storedAs, error);
        if (added == Added::Failed || added == Added::Refused) return false;
    }
    old.finish();
    m_statements.reset();
    // What an import does at its commit: the text index, the duplicates, the pieces.
    QSqlQuery search(m_db);
    m_textTable =
        !isPostgres() &&
        search.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'incidents_search'")) &&
        search.next();
    search.finish();
    return indexTexts(0, error) && markDuplicates(0, error) && (!isPostgres() || notePieces(0, error)) &&
           exec(QStringLiteral("DROP TABLE \"incidents_before_version_1\""), error);
}

// One step per version, each in the transaction of the open that found the older version.
bool IncidentStore::upgradeFrom(int version, QString* error) {
    if (version < 2) {
        // Version 2: the desk's text search looks in one column.
        if (!exec(QStringLiteral(
                      "ALTER TABLE \"incidents\" ADD COLUMN \"search_text\" TEXT NOT NULL DEFAULT ''"),
                  error))
            return false;
        QStringList names{QStringLiteral("\"id\""), QStringLiteral("\"file\"")};
        for (const char* key : kSearchedFields)
            names.append(quoted(QString::fromUtf8(key)));
        QSqlQuery rows(m_db);
        // As in upgradeExportTable(): PostgreSQL reads the rows first.
        rows.setForwardOnly(!isPostgres());
        if (!rows.exec(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM \"incidents\""))) {
            *error = reasonOf(rows.lastError());
            return false;
        }
        QSqlQuery update(m_db);
        if (!update.prepare(
                QStringLiteral("UPDATE \"incidents\" SET \"search_text\" = ? WHERE \"id\" = ?"))) {
            *error = reasonOf(update.lastError());
            return false;
        }
        while (rows.next()) {
            QStringList values(kKeyedFieldCount);
            int k = 2;
            for (const char* key : kSearchedFields)
                values[exportValueIndex(key)] = rows.value(k++).toString();
            update.bindValue(0, text(searchTextOf(rows.value(1).toString(), values), isPostgres()));
            update.bindValue(1, rows.value(0));
            if (!update.exec()) {
                *error = reasonOf(update.lastError());
                return false;
            }
        }
    }
    if (version < 3) {
        if (!createVersion3(error)) return false;
        // And the group's work: assignee, priority, comments.
        for (const QString& sql : workSchema(true))
            if (!exec(sql, error)) return false;
    }
    if (version < 4 && !createVersion4(error)) return false;
    QSqlQuery set(m_db);
    set.prepare(QStringLiteral("UPDATE \"morvex_schema\" SET \"version\" = ?"));
    set.addBindValue(kSchemaVersion);
    if (set.exec()) return true;
    *error = reasonOf(set.lastError());
    return false;
}

namespace {

// More matches than this and a page is found sooner by walking the order's index and looking at
// each row's text; fewer, and the index's matches are fetched and sorted.
constexpr int kManyMatches = 10000;
// The trigrams that begin with one or two characters, looked at most.
constexpr int kMostTrigrams = 4;

QString ftsString(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString likeCondition(const QString& needle, QVariantList* binds) {
    QString pattern = QStringLiteral("%");
    for (QChar c : needle) {
        if (c == u'%' || c == u'_' || c == u'\\') pattern += QLatin1Char('\\');
        pattern += c;
    }
    *binds << pattern + QLatin1Char('%');
    return QStringLiteral("\"search_text\" LIKE ? ESCAPE '\\'");
}

} // namespace

QString IncidentStore::textCondition(const QString& typed, QVariantList* binds, TextUse use) const {
    const QString needle = typed.trimmed().toLower();
    // One or two characters on PostgreSQL, which its trigram index cannot look up: none of the
    // texts holds them when they are not among the pieces of the texts ("search_pieces").
    if (isPostgres() && !needle.isEmpty() && needle.toUcs4().size() <= 2) {
        QSqlQuery probe(m_db);
        probe.setForwardOnly(true);
        if (probe.prepare(QStringLiteral("SELECT 1 FROM \"search_pieces\" WHERE \"piece\" = ?"))) {
            probe.addBindValue(needle);
            if (probe.exec() && !probe.next() && !probe.lastError().isValid()) return QStringLiteral("0 = 1");
        }
    }
    // On PostgreSQL a LIKE, for which the planner takes the trigram index (three characters or
    // more) where there is one; without the index, and for a text of two lines, a LIKE too.
    if (!m_textIndex || isPostgres() || needle.contains(QLatin1Char('\n')))
        return likeCondition(needle, binds);
    // The phrase of a text's trigrams is exactly the text (the index is case-sensitive over
    // texts that are both lowercased here).
    QString match;
    if (needle.toUcs4().size() >= 3) {
        match = ftsString(needle);
        if (use == TextUse::Page) {
            QSqlQuery probe(m_db);
            probe.prepare(QStringLiteral("SELECT COUNT(*) FROM (SELECT rowid FROM \"incidents_search\" WHERE "
                                         "\"incidents_search\" MATCH ? LIMIT %1)")
                              .arg(kManyMatches + 1));
            probe.addBindValue(match);
            if (!probe.exec() || !probe.next() || probe.value(0).toInt() > kManyMatches)
                return likeCondition(needle, binds);
        }
    } else {
        // One or two characters: every place they stand begins a trigram of the index (each
        // text is indexed with two line ends after it), so the trigrams that begin with them
        // find exactly the texts that hold them. None: nothing matches.
        QSqlQuery terms(m_db);
        terms.prepare(
            QStringLiteral("SELECT term, doc FROM temp.\"incidents_search_terms\" WHERE term >= ? AND "
                           "term < ? LIMIT %1")
                .arg(kMostTrigrams + 1));
        terms.addBindValue(needle);
        terms.addBindValue(needle + QString::fromUcs4(U"\U0010FFFF"));
        if (!terms.exec()) return likeCondition(needle, binds);
        QStringList any;
        qint64 documents = 0;
        while (terms.next()) {
            any.append(ftsString(terms.value(0).toString()));
            documents += terms.value(1).toLongLong();
        }
        if (any.isEmpty()) return QStringLiteral("0 = 1");
        if (any.size() > kMostTrigrams || (use == TextUse::Page && documents > kManyMatches))
            return likeCondition(needle, binds);
        match = any.join(QStringLiteral(" OR "));
    }
    *binds << match;
    return textMatchCondition();
}

const QString& IncidentStore::textMatchCondition() {
    static const QString condition = QStringLiteral(
        "\"id\" IN (SELECT rowid FROM \"incidents_search\" WHERE \"incidents_search\" MATCH ?)");
    return condition;
}

void IncidentStore::findTextIndex() {
    QSqlQuery q(m_db);
    if (isPostgres()) {
        m_textIndex =
            q.exec(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND "
                                  "indexname = 'incidents_search_trgm'")) &&
            q.next();
    } else {
        // A database made where SQLite had FTS5, opened where it has not, searches without it.
        m_textTable =
            q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'incidents_search'")) && q.next();
        if (m_textTable) {
            q.finish();
            // The index's trigrams, listed by a table of this connection only (nothing written).
            m_textIndex =
                q.exec(QStringLiteral("SELECT rowid FROM \"incidents_search\" WHERE 0")) &&
                q.exec(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.\"incidents_search_terms\" "
                                      "USING fts5vocab(main, 'incidents_search', 'row')"));
            if (!m_textIndex) m_textNote = reasonOf(q.lastError());
        }
    }
    const QString engine = isPostgres() ? QStringLiteral("pg_trgm") : QStringLiteral("FTS5 trigram");
    m_textNote =
        m_textIndex ? QStringLiteral("text search by its %1 index").arg(engine)
        : m_textNote.isEmpty()
            ? QStringLiteral("text search reads the table (no %1 index in this database)").arg(engine)
            : QStringLiteral("text search reads the table (no %1 index: %2)").arg(engine, m_textNote);
}

bool IncidentStore::readJudgedLimits(QString* error) {
    QSqlQuery q(m_db);
    // An import on PostgreSQL judges with the limits it read; a re-judging waits for it to end.
    const QString lock = m_inTransaction && isPostgres() ? QStringLiteral(" FOR SHARE") : QString();
    if (!q.exec(QStringLiteral("SELECT \"level_min\", \"level_max\", \"mer_min\", \"cber_max\" FROM "
                               "\"norm_limits\"") +
                lock) ||
        !q.next()) {
        *error =
            q.lastError().isValid() ? reasonOf(q.lastError()) : QStringLiteral("the norm limits are missing");
        return false;
    }
    m_judged = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
    return true;
}

QString IncidentStore::belowNormTest(const norm::NormLimits& limits, QVariantList* binds) const {
    if (sameLimits(limits, m_judged)) return QStringLiteral("\"below_norm\" = 1");
    return belowNormCondition(limits, binds);
}

bool IncidentStore::judgeAgainst(const norm::NormLimits& limits, QString* error) {
    if (!isOpen() || m_inTransaction) {
        *error = isOpen() ? QStringLiteral("an import is running on this connection")
                          : QStringLiteral("the database is not open");
        return false;
    }
    // Mostly they are: a look without a lock, so a database this user may only read opens too.
    if (!readJudgedLimits(error)) return false;
    if (sameLimits(limits, m_judged)) return true;
    const bool pg = isPostgres();
    // An import running beside the desk holds the lock; the window does not wait for it (its
    // queries judge for these limits themselves meanwhile).
    if (!pg) exec(QStringLiteral("PRAGMA busy_timeout = 0"), nullptr);
    const bool begun = exec(pg ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), error);
    if (!pg) exec(QStringLiteral("PRAGMA busy_timeout = 30000"), nullptr);
    if (!begun) return false;
    m_inTransaction = true;
    auto end = [&](bool ok) {
        if (ok) ok = exec(QStringLiteral("COMMIT"), error);
        if (!ok) exec(QStringLiteral("ROLLBACK"), nullptr);
        m_inTransaction = false;
        return ok;
    };
    QSqlQuery q(m_db);
    // The row of the limits first (an import holds it shared while it runs), then the verdicts.
    if (!q.exec(QStringLiteral("SELECT \"level_min\", \"level_max\", \"mer_min\", \"cber_max\" FROM "
                               "\"norm_limits\"") +
                (pg ? QStringLiteral(" FOR UPDATE NOWAIT") : QString())) ||
        !q.next()) {
        *error = reasonOf(q.lastError());
        return end(false);
    }
    m_judged = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
    q.finish();
    if (sameLimits(limits, m_judged)) return end(true);
    QVariantList binds;
    const QString verdict = QStringLiteral("CASE WHEN (") + belowNormCondition(limits, &binds) +
                            QStringLiteral(") THEN 1 ELSE 0 END");
    const QVariantList once = binds;
    binds += once;
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral("UPDATE \"incidents\" SET \"below_norm\" = ") + verdict +
                   QStringLiteral(" WHERE \"below_norm\" <> ") + verdict);
    for (const QVariant& v : binds)
        update.addBindValue(v);
    QSqlQuery set(m_db);
    set.prepare(QStringLiteral("UPDATE \"norm_limits\" SET \"level_min\" = ?, \"level_max\" = ?, "
                               "\"mer_min\" = ?, \"cber_max\" = ?"));
    for (double v : {limits.levelMin, limits.levelMax, limits.merMin, limits.cberMax})
        set.addBindValue(v);
    if (!update.exec() || !set.exec()) {
        *error = reasonOf(update.lastError().isValid() ? update.lastError() : set.lastError());
        return end(false);
    }
    const norm::NormLimits before = m_judged;
    m_judged = limits;
    if (end(true)) return true;
    m_judged = before;
    return false;
}

std::optional<QStringList> IncidentStore::provinces(QString* error) const {
    // The next province after the last one, by the index: one seek each.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "WITH RECURSIVE p(v) AS (SELECT MIN(\"Instaladora_provincia\") FROM \"incidents\" WHERE "
            "\"Instaladora_provincia\" > '' UNION ALL SELECT (SELECT MIN(\"Instaladora_provincia\") FROM "
            "\"incidents\" WHERE \"Instaladora_provincia\" > p.v) FROM p WHERE p.v IS NOT NULL) "
            "SELECT v FROM p WHERE v IS NOT NULL"))) {
        *error = reasonOf(q.lastError());
        return std::nullopt;
    }
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

bool IncidentStore::prepareImport(QString* error) {
    // The verdicts of this import are for the limits stored now.
    if (!readJudgedLimits(error)) return false;
    m_statements = std::make_unique<Statements>(m_db);
    Statements& s = *m_statements;
    const QString columns = columnList(incidentColumns());
    const QString lookup = QStringLiteral("SELECT \"file\" FROM \"incidents\" WHERE \"record_sha256\" = ?");
    const QString status = QStringLiteral("INSERT INTO \"status\" (\"incident\", \"status\", \"changed_by\", "
                                          "\"changed_at\", \"note\") VALUES (?, ?, ?, ?, ?)");
    const struct {
        QSqlQuery* query;
        QString sql;
    } both[] = {
        {&s.insertPicture,
         QStringLiteral("INSERT INTO \"pictures\" (\"incident\", \"name\", \"bytes\", \"sha256\") "
                        "VALUES (?, ?, ?, ?)")},
        {&s.setPictureCount,
         QStringLiteral("UPDATE \"incidents\" SET \"picture_count\" = ? WHERE \"id\" = ?")},
        {&s.appendPicture, QStringLiteral("UPDATE \"pictures\" SET \"bytes\" = \"bytes\" || ? WHERE "
                                          "\"incident\" = ? AND \"name\" = ?")},
    };
    auto fail = [&](const QString& why) {
        *error = why;
        m_statements.reset();
        return false;
    };
    for (const auto& [query, sql] : both) {
        query->setForwardOnly(true);
        if (!query->prepare(sql)) return fail(reasonOf(query->lastError()));
    }
    s.user = text(m_user, false).toUtf8();
    if (!isPostgres()) {
        s.handle = liteHandle(m_db);
        if (!s.handle) return fail(QStringLiteral("Qt's SQLite driver gives no connection handle"));
        QString why;
        // A record stored earlier in this run (or beside it) is no change: no RETURNING needed.
        if (!s.prepareLite(&s.liteIncident,
                           QStringLiteral("INSERT INTO \"incidents\" (") + columns +
                               QStringLiteral(") VALUES ") + tuples(incidentColumns().size(), 1) +
                               QStringLiteral(" ON CONFLICT (\"record_sha256\") DO NOTHING"),
                           &why) ||
            !s.prepareLite(&s.liteLookup, lookup, &why) || !s.prepareLite(&s.liteStatus, status, &why) ||
            !s.prepareLite(&s.liteSavepoint, QStringLiteral("SAVEPOINT \"morvex_file\""), &why) ||
            !s.prepareLite(&s.liteRelease, QStringLiteral("RELEASE SAVEPOINT \"morvex_file\""), &why) ||
            !s.prepareLite(&s.liteRollbackTo, QStringLiteral("ROLLBACK TO SAVEPOINT \"morvex_file\""), &why))
            return fail(why);
        return true;
    }
    // PostgreSQL: named placeholders for the wide insert (Qt binds a name with one look-up, a
    // position by first making its name).
    for (qsizetype i = 0; i < incidentColumns().size(); ++i)
        s.placeholders.append(QStringLiteral(":v") + QString::number(i));
    const struct {
        QSqlQuery* query;
        QString sql;
    } postgres[] = {
        {&s.insertIncident,
         QStringLiteral("INSERT INTO \"incidents\" (") + columns + QStringLiteral(") VALUES (") +
             s.placeholders.join(QStringLiteral(", ")) +
             QStringLiteral(") ON CONFLICT (\"record_sha256\") DO NOTHING RETURNING \"id\"")},
        {&s.lookup, lookup},
        {&s.insertStatus, status},
    };
    for (const auto& [query, sql] : postgres) {
        query->setForwardOnly(true);
        if (!query->prepare(sql)) return fail(reasonOf(query->lastError()));
    }
    return true;
}

bool IncidentStore::beginImport(QString* error) {
    if (!isOpen()) {
        *error = QStringLiteral("the database is not open");
        return false;
    }
    if (m_inTransaction) {
        *error = QStringLiteral("an import is already running on this connection");
        return false;
    }
    // Each file's savepoint keeps the pages it changes in a journal of its own: in memory while
    // an import runs, not in a temporary file (the setting drops this connection's temporary
    // tables, made again when the import ends).
    if (!isPostgres()) exec(QStringLiteral("PRAGMA temp_store = MEMORY"), nullptr);
    if (!exec(isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), error)) {
        endImportSettings();
        return false;
    }
    m_inTransaction = true;
    // The incidents this import adds are those above the highest id now (a PostgreSQL sequence
    // gives out higher ids only; SQLite's writer is alone).
    QSqlQuery highest(m_db);
    if (!highest.exec(QStringLiteral("SELECT MAX(\"id\") FROM \"incidents\"")) || !highest.next()) {
        *error = reasonOf(highest.lastError());
        rollbackImport();
        return false;
    }
    m_idsBefore = highest.value(0).toLongLong();
    highest.finish();
    if (!prepareImport(error)) {
        rollbackImport();
        return false;
    }
    return true;
}

IncidentStore::Added IncidentStore::add(const Incoming& incident, const QString& importedAt,
                                        QString* storedAs, QString* error) {
    if (!m_inTransaction || !m_statements) {
        *error = QStringLiteral("no import has begun");
        return Added::Failed;
    }
    // Cell 1 is "record_sha256"; cell 0 is the file. value() gives an empty text for a list that
    // is too short, and insert() then refuses it by its size. The lambda may capture by reference
    // because it is used before this call returns.
    return add(
        incident.cells.value(1), [&] { return incident; }, importedAt, storedAs, error);
}

IncidentStore::Added IncidentStore::add(const QString& recordSha256, const std::function<Incoming()>& make,
                                        const QString& importedAt, QString* storedAs, QString* error) {
    if (!m_inTransaction || !m_statements) {
        *error = QStringLiteral("no import has begun");
        return Added::Failed;
    }
    const Added known = lookUp(recordSha256, storedAs, error);
    // From lookUp(), Added means "not stored yet". Any other answer goes back as it is, and make()
    // is not called, which spares building a record that is already there.
    if (known != Added::Added) return known;
    return insert(make(), importedAt, storedAs, error);
}

IncidentStore::Added IncidentStore::lookUp(const QString& recordSha256, QString* storedAs, QString* error) {
    Statements& s = *m_statements;
    if (s.handle) {
        sqlite3_stmt* q = s.liteLookup.get();
        const QByteArray sha = recordSha256.toUtf8();
        bindLiteText(q, 1, sha);
        const int rc = sqlite3_step(q);
        if (rc == SQLITE_ROW)
            *storedAs = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)),
                                          sqlite3_column_bytes(q, 0));
        sqlite3_reset(q);
        if (rc == SQLITE_ROW) return Added::AlreadyThere;
        if (rc == SQLITE_DONE) return Added::Added;
        failedLite(rc, error);
        return Added::Failed;
    }
    QSqlQuery& q = s.lookup;
    q.bindValue(0, recordSha256);
    if (!q.exec()) {
        failed(q, error);
        return Added::Failed;
    }
    const bool known = q.next();
    if (known) *storedAs = q.value(0).toString();
    q.finish();
    return known ? Added::AlreadyThere : Added::Added;
}

IncidentStore::Added IncidentStore::insert(const Incoming& incident, const QString& importedAt,
                                           QString* storedAs, QString* error) {
    QSet<QString> names;
    for (const Picture& p : incident.pictures) {
        if (names.contains(p.name)) {
            *error = QStringLiteral("two pictures are named \"%1\"").arg(p.name);
            return Added::Refused;
        }
        names.insert(p.name);
    }
    qint64 id = 0;
    const Added added =
        insertRow(incident.cells, importedAt, int(incident.pictures.size()), &id, storedAs, error);
    if (added != Added::Added) return added;
    for (const Picture& p : incident.pictures)
        if (!addPicture(id, p.name, p.bytes, error)) return Added::Failed;
    return Added::Added;
}

bool IncidentStore::failed(const QSqlQuery& q, QString* error) {
    m_lastFailure = failureOf(q.lastError(), isPostgres());
    *error = reasonOf(q.lastError());
    return false;
}

bool IncidentStore::failedLite(int result, QString* error) {
    sqlite3* handle = m_statements->handle;
    // The step's own code; a statement's error may be told by the connection's extended code.
    const int code =
        sqlite3_extended_errcode(handle) != SQLITE_OK ? sqlite3_extended_errcode(handle) : result;
    m_lastFailure = liteFailure(code);
    QString reason = QString::fromUtf8(sqlite3_errmsg(handle)).simplified();
    *error = reason.isEmpty() ? QStringLiteral("unknown database error") : reason;
    return false;
}

IncidentStore::Added IncidentStore::addIncident(const QString& recordSha256,
                                                const std::function<QStringList()>& cells,
                                                const QString& importedAt, qint64* id, QString* storedAs,
                                                QString* error) {
    if (!m_inTransaction || !m_statements) {
        *error = QStringLiteral("no import has begun");
        m_lastFailure = Failure::Database;
        return Added::Failed;
    }
    const Added known = lookUp(recordSha256, storedAs, error);
    if (known != Added::Added) return known;
    return insertRow(cells(), importedAt, 0, id, storedAs, error);
}

IncidentStore::Added IncidentStore::addIncident(const QString& recordSha256, const QString& file,
                                                QByteArrayView record, const QString& importedAt, qint64* id,
                                                QString* storedAs, QString* error) {
    if (!m_inTransaction || !m_statements) {
        *error = QStringLiteral("no import has begun");
        m_lastFailure = Failure::Database;
        return Added::Failed;
    }
    const Added known = lookUp(recordSha256, storedAs, error);
    if (known != Added::Added) return known;
    if (record.size() != kRecordSize) {
        *error = QStringLiteral("a record of %1 bytes, not %2").arg(record.size()).arg(kRecordSize);
        return Added::Refused;
    }
    return insertValues(importRow(file, recordSha256, record, importedAt, 0, m_judged, isPostgres()), id,
                        storedAs, error);
}

IncidentStore::Added IncidentStore::insertRow(const QStringList& cells, const QString& importedAt,
                                              int pictureCount, qint64* idOut, QString* storedAs,
                                              QString* error) {
    if (cells.size() != kExportCells) {
        *error = QStringLiteral("an incident of %1 values, not %2").arg(cells.size()).arg(kExportCells);
        return Added::Refused;
    }
    return insertValues(importRow(cells, importedAt, pictureCount, m_judged, isPostgres()), idOut, storedAs,
                        error);
}

IncidentStore::Added IncidentStore::insertValues(const ImportRow& row, qint64* idOut, QString* storedAs,
                                                 QString* error) {
    Statements& s = *m_statements;
    auto sha = [&] { return QString::fromUtf8(row.text(row.incident[1])); };
    if (s.handle) return insertLite(row, idOut, storedAs, error);

    for (std::size_t i = 0; i < row.incident.size(); ++i)
        s.insertIncident.bindValue(s.placeholders[qsizetype(i)], row.variant(row.incident[i]));
    if (!s.insertIncident.exec()) {
        failed(s.insertIncident, error);
        return Added::Failed;
    }
    if (!s.insertIncident.next()) {
        // Stored meanwhile by an import running beside this one.
        s.insertIncident.finish();
        return lookUp(sha(), storedAs, error) == Added::Failed ? Added::Failed : Added::AlreadyThere;
    }
    const qint64 id = s.insertIncident.value(0).toLongLong();
    s.insertIncident.finish();

    auto run = [&](QSqlQuery& q, const QVariantList& values) {
        for (int k = 0; k < values.size(); ++k)
            q.bindValue(k, values[k]);
        if (q.exec()) return true;
        return failed(q, error);
    };
    if (!run(s.insertStatus, {id, statusWord(IncidentStatus::New), text(m_user, true),
                              row.variant(row.incident[kImportedAt]), QStringLiteral("")}))
        return Added::Failed;
    if (!row.channels.empty()) {
        QSqlQuery* channels = s.channelStatement(int(row.channels.size()), error);
        if (!channels) {
            m_lastFailure = Failure::Database;
            return Added::Failed;
        }
        QVariantList values;
        for (const ImportRow::ChannelValues& c : row.channels) {
            values << id;
            for (const ImportRow::Value& v : c)
                values << row.variant(v);
        }
        if (!run(*channels, values)) return Added::Failed;
    }
    *idOut = id;
    return Added::Added;
}

IncidentStore::Added IncidentStore::insertLite(const ImportRow& row, qint64* idOut, QString* storedAs,
                                               QString* error) {
    Statements& s = *m_statements;
    // Every parameter is bound before each step: no value of an earlier row is left behind.
    auto step = [&](sqlite3_stmt* q) {
        const int rc = sqlite3_step(q);
        sqlite3_reset(q);
        return rc == SQLITE_DONE || failedLite(rc, error);
    };
    sqlite3_stmt* q = s.liteIncident.get();
    int position = 0;
    for (const ImportRow::Value& v : row.incident)
        bindLite(q, ++position, row, v);
    if (!step(q)) return Added::Failed;
    if (sqlite3_changes(s.handle) == 0) {
        // Stored meanwhile by an import running beside this one.
        const QString sha = QString::fromUtf8(row.text(row.incident[1]));
        return lookUp(sha, storedAs, error) == Added::Failed ? Added::Failed : Added::AlreadyThere;
    }
    const qint64 id = sqlite3_last_insert_rowid(s.handle);

    static const QByteArray kNew = statusWord(IncidentStatus::New).toUtf8();
    static const QByteArray kNoNote("");
    q = s.liteStatus.get();
    sqlite3_bind_int64(q, 1, id);
    bindLiteText(q, 2, kNew);
    bindLiteText(q, 3, s.user);
    bindLite(q, 4, row, row.incident[kImportedAt]);
    bindLiteText(q, 5, kNoNote);
    if (!step(q)) return Added::Failed;

    if (!row.channels.empty()) {
        q = s.liteChannelStatement(int(row.channels.size()), error);
        if (!q) {
            m_lastFailure = Failure::Database;
            return Added::Failed;
        }
        position = 0;
        for (const ImportRow::ChannelValues& c : row.channels) {
            sqlite3_bind_int64(q, ++position, id);
            for (const ImportRow::Value& v : c)
                bindLite(q, ++position, row, v);
        }
        if (!step(q)) return Added::Failed;
    }
    *idOut = id;
    return Added::Added;
}

namespace {

// COPY's text format (PostgreSQL): the UTF-8 bytes with their backslashes, tabs and line ends
// escaped. (ImportRow's texts for PostgreSQL hold no U+0000.)
void copyText(QByteArray* out, QByteArrayView utf8) {
    qsizetype from = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const char* escaped = c == '\\'   ? "\\\\"
                              : c == '\t' ? "\\t"
                              : c == '\n' ? "\\n"
                              : c == '\r' ? "\\r"
                                          : nullptr;
        if (!escaped) continue;
        out->append(utf8.sliced(from, i - from));
        out->append(escaped, 2);
        from = i + 1;
    }
    out->append(utf8.sliced(from));
}

void copyValue(QByteArray* out, const ImportRow& row, const ImportRow::Value& v) {
    switch (v.kind) {
    case ImportRow::Kind::Null:
        out->append("\\N", 2);
        break;
    case ImportRow::Kind::Integer:
        out->append(QByteArray::number(v.integer));
        break;
    case ImportRow::Kind::Real: {
        // The shortest text that reads back as the same double.
        char digits[32];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), v.real).ptr;
        out->append(digits, end - digits);
        break;
    }
    case ImportRow::Kind::Text:
        copyText(out, row.text(v));
        break;
    }
}

} // namespace

IncidentStore::Failure IncidentStore::postgresFailure(const QString& code) {
    // 40001 serialization failure, 40P01 deadlock detected: the transaction may be tried again.
    if (code == QLatin1String("40001") || code == QLatin1String("40P01")) return Failure::Retry;
    // 22 data exceptions (a text the server's encoding cannot hold), 23 constraints, 54 a
    // program limit (a value too large), P0001 a rule of the operator's own (a trigger's
    // RAISE): this file's values.
    if (code.startsWith(QLatin1String("22")) || code.startsWith(QLatin1String("23")) ||
        code.startsWith(QLatin1String("54")) || code == QLatin1String("P0001"))
        return Failure::File;
    return Failure::Database;
}

const IncidentStore::CopyStatements& IncidentStore::copyStatements() {
    static const CopyStatements s = [] {
        QStringList incident{quoted(QStringLiteral("id"))}, channel;
        for (const QString& c : incidentColumns())
            incident.append(quoted(c));
        for (const QString& c : channelColumns())
            channel.append(quoted(c));
        CopyStatements made;
        made.lookUp = "SELECT \"record_sha256\", \"file\" FROM \"incidents\" WHERE \"record_sha256\" = ANY "
                      "($1::text[])";
        made.ids = "SELECT nextval(pg_get_serial_sequence('\"incidents\"', 'id')) FROM generate_series(1, "
                   "$1::integer)";
        made.incidents = QStringLiteral("COPY \"incidents\" (%1) FROM STDIN")
                             .arg(incident.join(QStringLiteral(", ")))
                             .toUtf8();
        made.status =
            "COPY \"status\" (\"incident\", \"status\", \"changed_by\", \"changed_at\", \"note\") FROM STDIN";
        made.channels = QStringLiteral("COPY \"channels\" (%1) FROM STDIN")
                            .arg(channel.join(QStringLiteral(", ")))
                            .toUtf8();
        return made;
    }();
    return s;
}

std::optional<ImportRow> IncidentStore::batchRow(const QString& file, const QString& recordSha256,
                                                 QByteArrayView record, const QString& importedAt) const {
    if (record.size() != kRecordSize) return std::nullopt;
    return importRow(file, recordSha256, record, importedAt, 0, m_judged, true);
}

void IncidentStore::copyRows(qint64 id, const ImportRow& row, QByteArray* incidents, QByteArray* status,
                             QByteArray* channels) const {
    const QByteArray number = QByteArray::number(id);
    incidents->append(number);
    for (const ImportRow::Value& v : row.incident) {
        incidents->append('\t');
        copyValue(incidents, row, v);
    }
    incidents->append('\n');

    static const QByteArray kNew = statusWord(IncidentStatus::New).toUtf8();
    status->append(number);
    status->append('\t');
    status->append(kNew);
    status->append('\t');
    copyText(status, m_user.toUtf8());
    status->append('\t');
    copyValue(status, row, row.incident[kImportedAt]);
    status->append("\t\n");

    for (const ImportRow::ChannelValues& c : row.channels) {
        channels->append(number);
        for (const ImportRow::Value& v : c) {
            channels->append('\t');
            copyValue(channels, row, v);
        }
        channels->append('\n');
    }
}

bool IncidentStore::addPicture(qint64 incident, const QString& name, const QByteArray& bytes,
                               QString* error) {
    if (!m_inTransaction || !m_statements) {
        *error = QStringLiteral("no import has begun");
        m_lastFailure = Failure::Database;
        return false;
    }
    QSqlQuery& q = m_statements->insertPicture;
    const bool pg = isPostgres();
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    // PostgreSQL's driver writes a value into the statement's text, escaped (four bytes of text
    // for each byte of a picture, twice over): a large picture goes in pieces, so the import
    // holds a few times a piece, not a few times the picture.
    const qsizetype first = pg ? std::min<qsizetype>(bytes.size(), kPicturePiece) : bytes.size();
    q.bindValue(0, incident);
    q.bindValue(1, text(name, pg));
    q.bindValue(2, QByteArray::fromRawData(bytes.constData(), first));
    q.bindValue(3, sha);
    bool ok = q.exec();
    // The statement keeps its last values: a picture's bytes are not held past their row.
    q.bindValue(2, QByteArray());
    if (!ok) return failed(q, error);
    q.finish();
    QSqlQuery& append = m_statements->appendPicture;
    for (qsizetype at = first; at < bytes.size(); at += kPicturePiece) {
        append.bindValue(0, QByteArray::fromRawData(bytes.constData() + at,
                                                    std::min<qsizetype>(kPicturePiece, bytes.size() - at)));
        append.bindValue(1, incident);
        append.bindValue(2, text(name, pg));
        ok = append.exec();
        append.bindValue(0, QByteArray());
        if (!ok) return failed(append, error);
        append.finish();
    }
    return true;
}

bool IncidentStore::setPictureCount(qint64 incident, int count, QString* error) {
    QSqlQuery& q = m_statements->setPictureCount;
    q.bindValue(0, count);
    q.bindValue(1, incident);
    if (!q.exec()) return failed(q, error);
    return true;
}

bool IncidentStore::fileStep(sqlite3_stmt* prepared, const QString& sql, QString* error) {
    if (prepared) {
        const int rc = sqlite3_step(prepared);
        sqlite3_reset(prepared);
        if (rc == SQLITE_DONE) return true;
        failedLite(rc, error);
    } else if (exec(sql, error)) {
        return true;
    }
    m_lastFailure = Failure::Database;
    return false;
}

bool IncidentStore::beginFile(QString* error) {
    return fileStep(m_statements ? m_statements->liteSavepoint.get() : nullptr,
                    QStringLiteral("SAVEPOINT \"morvex_file\""), error);
}

bool IncidentStore::endFile(bool keep, QString* error) {
    sqlite3_stmt* rollback = m_statements ? m_statements->liteRollbackTo.get() : nullptr;
    sqlite3_stmt* release = m_statements ? m_statements->liteRelease.get() : nullptr;
    if (!keep && !fileStep(rollback, QStringLiteral("ROLLBACK TO SAVEPOINT \"morvex_file\""), error))
        return false;
    return fileStep(release, QStringLiteral("RELEASE SAVEPOINT \"morvex_file\""), error);
}

bool IncidentStore::write(const std::function<bool(QString*)>& step, QString* error) {
    if (!isOpen()) {
        *error = QStringLiteral("the database is not open");
        return false;
    }
    if (m_inTransaction) return step(error);
    if (!exec(isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    m_inTransaction = true;
    bool ok = step(error) && exec(QStringLiteral("COMMIT"), error);
    if (!ok) exec(QStringLiteral("ROLLBACK"), nullptr);
    m_inTransaction = false;
    return ok;
}

bool IncidentStore::rememberFailure(const FailedFile& file, QString* error) {
    return write(
        [&](QString* e) {
            const bool pg = isPostgres();
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("DELETE FROM \"import_failures\" WHERE \"path\" = ?"));
            q.addBindValue(text(file.path, pg));
            if (!q.exec()) return failed(q, e);
            q.prepare(QStringLiteral("INSERT INTO \"import_failures\" (\"path\", \"size\", \"modified\", "
                                     "\"sha256\", \"reason\", \"failed_at\") VALUES (?, ?, ?, ?, ?, ?)"));
            for (const QVariant& v :
                 QVariantList{text(file.path, pg), file.size, file.modified, text(file.sha256, pg),
                              text(file.reason, pg), text(file.failedAt, pg)})
                q.addBindValue(v);
            return q.exec() || failed(q, e);
        },
        error);
}

bool IncidentStore::forgetFailure(const QString& path, QString* error) {
    return write(
        [&](QString* e) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("DELETE FROM \"import_failures\" WHERE \"path\" = ?"));
            q.addBindValue(text(path, isPostgres()));
            return q.exec() || failed(q, e);
        },
        error);
}

std::optional<QList<IncidentStore::FailedFile>> IncidentStore::failedFiles(QString* error) const {
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT \"path\", \"size\", \"modified\", \"sha256\", \"reason\", "
                               "\"failed_at\" FROM \"import_failures\" ORDER BY \"path\""))) {
        *error = reasonOf(q.lastError());
        return std::nullopt;
    }
    QList<FailedFile> files;
    while (q.next())
        files.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                      q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    return files;
}

bool IncidentStore::commitImport(QString* error) {
    m_statements.reset();
    if (!m_inTransaction) {
        *error = QStringLiteral("no import has begun");
        return false;
    }
    // The duplicates of what this import added. On PostgreSQL one import at a time, each seeing
    // the incidents of those committed before it: of two imports of near incidents, the later
    // one flags both.
    QSqlQuery lock(m_db);
    if (isPostgres() &&
        !lock.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kDuplicatesLockKey))) {
        failed(lock, error);
        rollbackImport();
        return false;
    }
    lock.finish();
    if (!indexTexts(m_idsBefore, error) || !markDuplicates(m_idsBefore, error) ||
        (isPostgres() && !notePieces(m_idsBefore, error))) {
        m_lastFailure = Failure::Database;
        rollbackImport();
        return false;
    }
    if (!exec(QStringLiteral("COMMIT"), error)) {
        rollbackImport();
        return false;
    }
    m_inTransaction = false;
    endImportSettings();
    return true;
}

void IncidentStore::endImportSettings() {
    if (isPostgres() || !isOpen()) return;
    exec(QStringLiteral("PRAGMA temp_store = DEFAULT"), nullptr);
    findTextIndex();
}

bool IncidentStore::indexTexts(qint64 after, QString* error) {
    // SQLite's text index (PostgreSQL's trigram index keeps itself); each text with two line
    // ends after it, as textCondition() expects.
    if (isPostgres() || !m_textTable) return true;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO \"incidents_search\" (rowid, \"search_text\") SELECT \"id\", "
                             "\"search_text\" || char(10, 10) FROM \"incidents\" WHERE \"id\" > ?"));
    q.addBindValue(after);
    return q.exec() || failed(q, error);
}

void IncidentStore::rollbackImport() {
    m_statements.reset();
    const bool running = m_inTransaction;
    if (m_inTransaction && isOpen()) exec(QStringLiteral("ROLLBACK"), nullptr);
    m_inTransaction = false;
    if (running) endImportSettings();
}

bool IncidentStore::setStatus(qint64 incident, IncidentStatus status, const QString& note,
                              const QString& when, QString* error) {
    return setStatus(QList<qint64>{incident}, status, note, when, error);
}

std::optional<StoredIncident> IncidentStore::incident(qint64 id, QString* error) const {
    QStringList names;
    for (const QString& c : exportColumns() + QStringList{QStringLiteral("imported_at")})
        names.append(quoted(c));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
              QStringLiteral(" FROM \"incidents\" WHERE \"id\" = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        *error = reasonOf(q.lastError());
        return std::nullopt;
    }
    if (!q.next()) {
        *error = QStringLiteral("there is no incident %1").arg(id);
        return std::nullopt;
    }
    StoredIncident s;
    s.id = id;
    s.file = q.value(0).toString();
    s.recordSha256 = q.value(1).toString();
    for (int i = 2; i < names.size() - 1; ++i)
        s.values.append(q.value(i).toString());
    s.importedAt = q.value(int(names.size()) - 1).toString();
    q.finish();

    q.prepare(
        QStringLiteral("SELECT \"name\", length(\"bytes\"), \"sha256\" FROM \"pictures\" WHERE \"incident\" "
                       "= ? ORDER BY \"name\""));
    q.addBindValue(id);
    if (!q.exec()) {
        *error = reasonOf(q.lastError());
        return std::nullopt;
    }
    while (q.next())
        s.pictures.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString()});
    q.finish();

    q.prepare(
        QStringLiteral("SELECT \"status\", \"changed_by\", \"changed_at\", \"note\" FROM \"status\" WHERE "
                       "\"incident\" = ? ORDER BY \"id\""));
    q.addBindValue(id);
    if (!q.exec()) {
        *error = reasonOf(q.lastError());
        return std::nullopt;
    }
    while (q.next())
        s.history.append({statusFromWord(q.value(0).toString()).value_or(IncidentStatus::New),
                          q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    q.finish();
    if (!readWork(&s, error)) return std::nullopt;
    return s;
}

// Tells a missing picture from an empty one: the first gives nullopt with *error set, the second
// an empty array.
std::optional<QByteArray> IncidentStore::pictureBytes(qint64 incident, const QString& name,
                                                      QString* error) const {
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT \"bytes\" FROM \"pictures\" WHERE \"incident\" = ? AND \"name\" = ?"));
    q.addBindValue(incident);
    q.addBindValue(name);
    if (!q.exec()) {
        *error = reasonOf(q.lastError());
        return std::nullopt;
    }
    if (!q.next()) {
        *error = QStringLiteral("incident %1 has no picture \"%2\"").arg(incident).arg(name);
        return std::nullopt;
    }
    return q.value(0).toByteArray();
}

QString IncidentStore::belowNormCondition(const norm::NormLimits& limits, QVariantList* binds) {
    // Exactly the verdicts of judgeChannels(): some judged (not analogue) row with an exact value
    // outside the limits, or a bound that puts the value certainly outside ("<47" for a level,
    // ">1E-3" for CBER). The worst value of each kind decides whether such a row exists; a
    // column without a value (NULL) decides nothing.
    *binds << limits.levelMin << limits.levelMax << limits.levelMin << limits.levelMax << limits.merMin
           << limits.merMin << limits.cberMax << limits.cberMax;
    return QStringLiteral(
        "(\"level_low\" < ? OR \"level_high\" > ? OR \"level_under\" <= ? OR \"level_over\" >= ? OR "
        "\"mer_low\" < ? OR \"mer_under\" <= ? OR \"cber_high\" > ? OR \"cber_over\" >= ?)");
}

} // namespace morvex::exporting
