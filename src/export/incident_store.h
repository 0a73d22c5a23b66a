#pragma once

// The operator's database: every received incident, its pictures and its status history, in
// an SQLite file or the group's PostgreSQL database. One code path for both, bound values only.
//
// Schema (version kSchemaVersion, kept in "morvex_schema"; created in an empty database,
// upgraded from older Morvex versions, anything else refused as "not a Morvex database"):
//
//   incidents   id (integer key), then the columns of exportColumns(): "file" (the data file
//               or bundle it came from), "record_sha256" (unique: one row per distinct record 1),
//               the 118 keys in file order, all TEXT as the editor shows them; then
//               "imported_at" (UTC, ISO 8601), "picture_count" (export --csv calls it
//               "pictures"), and values derived on import for the desk's table and map:
//               "measured_on" (the measurement date as YYYY-MM-DD, or NULL),
//               "latitude"/"longitude" (parsed from the coordinates box, or NULL),
//               "channel_count" (rows with a channel number), "worst_mer" (see worstMer(), or
//               NULL), "search_text" (what textCondition() searches: since version 2),
//               "current_status" (the last entry of "status"); since version 3 the worst values
//               of the judged rows, from which any limits judge the incident without its channel
//               rows (see belowNormCondition()): "level_low"/"level_high" (lowest and highest
//               exact level), "level_under" (lowest "<" level), "level_over" (highest ">"
//               level), "mer_low", "mer_under", "cber_high", "cber_over" (NULL when no row has
//               one), and "below_norm" (1 or 0: the verdict for the limits in "norm_limits").
//               The group's work on it: "assigned_to" (a database user or a name of
//               "assignees", '' for nobody) and "priority" ('low', 'normal', 'high', 'urgent').
//               An index for every column the desk sorts or filters by, each with "id" last;
//               "incidents_near" (since version 4) finds the incidents near a place and date.
//   with_duplicates  "incident": the incidents some other incident may be the same as (see
//               Duplicate), since version 4. Each import adds the incidents it stored and those
//               already there that they are near or share a picture with.
//   norm_limits one row: the limits "below_norm" was judged with (re-judged by judgeAgainst()).
//   incidents_search  (SQLite) an FTS5 trigram index over "search_text", kept by triggers; on
//               PostgreSQL a pg_trgm index on "search_text" where the extension can be made.
//   search_pieces  (PostgreSQL, since version 4) "piece": every one or two characters that
//               stand in some "search_text" (the trigram index cannot look those up). Added
//               by each import; a text is never changed or removed, so none is ever stale.
//   pictures    "incident" (incidents.id), "name", "bytes", "sha256"; key (incident, name).
//   status      "id", "incident", "status" ('new', 'in progress', 'closed'), "changed_by",
//               "changed_at" (UTC, ISO 8601), "note". One row per change; the import writes 'new'.
//   channels    "incident", "row_number" (1 to 10), "channel", "ad_state", and per measure
//               ("level", "cber", "mer") its number and "<measure>_kind": '=' exact, '<' below,
//               '>' above, NULL when empty or unparsed. belowNormCondition() judges these rows in
//               SQL exactly as judgeChannels() does.
//   assignees   "name": the names incidents may be assigned to besides the database's users.
//   comments    "id", "incident", "written_by", "written_at" (UTC, ISO 8601), "text": the
//               group's thread on an incident, apart from the notes of status changes.
//   import_failures  the inbox's memory of the files it could not import (since version 3):
//               "path" (key), "size", "modified" (ms since 1970, UTC), "sha256" of the whole
//               file, "reason", "failed_at" (UTC, ISO 8601). A file is not read again while
//               it is the same; a file that imports is forgotten.
//
// A connection belongs to the thread that opened it (Qt's rule for QSqlDatabase).

#include "export/database_target.h"
#include "norm/norm.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QSqlQuery;
struct sqlite3_stmt;
#include <memory>
#include <optional>

namespace morvex::exporting {

struct ImportRow;

inline constexpr int kSchemaVersion = 4;

enum class IncidentStatus { New, InProgress, Closed };
// 'new', 'in progress', 'closed': the words stored in the database.
QString statusWord(IncidentStatus s);
std::optional<IncidentStatus> statusFromWord(const QString& word);

enum class Priority { Low, Normal, High, Urgent };
// 'low', 'normal', 'high', 'urgent': the words stored in the database.
QString priorityWord(Priority p);
std::optional<Priority> priorityFromWord(const QString& word);

struct Comment {
    QString writtenBy;
    QString writtenAt; // UTC, ISO 8601
    QString text;
};

// Another incident that may be the same one: it has a picture of the same bytes, or it was
// measured within kDuplicateMetres and kDuplicateDays of this one.
inline constexpr double kDuplicateMetres = 100;
inline constexpr int kDuplicateDays = 30;
struct Duplicate {
    qint64 id = 0;
    QString company, town, measuredOn; // measuredOn: YYYY-MM-DD or empty
    QString samePicture;               // the picture both have (its name here); empty: none
    std::optional<double> metres;      // how far apart, when they are near
    std::optional<int> days;
};

struct StatusChange {
    IncidentStatus status = IncidentStatus::New;
    QString changedBy;
    QString changedAt; // UTC, ISO 8601
    QString note;
};

struct StoredPicture {
    QString name;
    qint64 size = 0;
    QString sha256; // lowercase hexadecimal
};

// One incident as stored: what the desk's detail pane shows.
struct StoredIncident {
    qint64 id = 0;
    QString file;
    QString recordSha256;
    QStringList values; // the 118 values in catalogue order
    QString importedAt;
    QList<StoredPicture> pictures;
    QList<StatusChange> history; // oldest first
    QString assignedTo;          // empty: nobody
    Priority priority = Priority::Normal;
    QList<Comment> comments; // oldest first
};

class IncidentStore {
public:
    IncidentStore();
    ~IncidentStore();
    IncidentStore(const IncidentStore&) = delete;
    IncidentStore& operator=(const IncidentStore&) = delete;

    // Connects; creates the schema in an empty database, upgrades an older Morvex one, refuses a
    // newer one and anything else ("not a Morvex database"). On failure *error says why (the
    // caller names the database with target.describe()); nothing is changed then.
    bool open(const DatabaseTarget& target, QString* error);
    void close();
    bool isOpen() const;
    const DatabaseTarget& target() const { return m_target; }
    // The open connection, for the desk's query models. Valid until close().
    QSqlDatabase database() const { return m_db; }
    bool isPostgres() const { return m_target.kind() == DatabaseTarget::Kind::PostgreSQL; }
    // Who changes things: the database user for PostgreSQL, the system login for SQLite.
    const QString& actingUser() const { return m_user; }

    // --- Import: everything from beginImport() to commitImport() is one transaction. On SQLite
    // it takes the write lock at once (BEGIN IMMEDIATE) and waits up to 30 s for another
    // writer; on PostgreSQL concurrent imports run side by side. An import that fails, or is
    // not committed, adds nothing.
    bool beginImport(QString* error);

    struct Picture {
        QString name;
        QByteArray bytes;
    };
    struct Incoming {
        QStringList cells; // one row of exportColumns(): file, record_sha256, the 118 values
        QList<Picture> pictures;
    };
    enum class Added { Added, AlreadyThere, Refused, Failed };
    // importedAt: UTC, ISO 8601. AlreadyThere: the record is stored (from an earlier import or
    // earlier in this one); *storedAs names the file it came from, and its pictures are kept as
    // they are. Refused: the incident cannot be stored as given (two pictures of one name, a row
    // of the wrong length); *error says why, and the import goes on. Failed: the database
    // failed, the transaction is lost; call rollbackImport().
    Added add(const Incoming& incident, const QString& importedAt, QString* storedAs, QString* error);
    // The same, for a caller that has the record's SHA-256 before its values: a record already
    // stored costs one indexed look-up, and make() is called only for a new one.
    Added add(const QString& recordSha256, const std::function<Incoming()>& make, const QString& importedAt,
              QString* storedAs, QString* error);
    bool commitImport(QString* error);
    void rollbackImport();

    // --- One received file inside an import, step by step (the import pipeline's use): a
    // savepoint per file, so a file that fails is undone alone and the import goes on.
    bool beginFile(QString* error);
    // keep: release the savepoint; otherwise roll back to it. False when the database refused
    // even that (the import's transaction is lost then).
    bool endFile(bool keep, QString* error);
    // The incident's row, its status and channel rows, without pictures. Added with *id, or
    // AlreadyThere with *storedAs, Refused (a row of the wrong length) or Failed (*error). A
    // record already stored is found by its SHA-256 alone: cells() is called for a new one only.
    Added addIncident(const QString& recordSha256, const std::function<QStringList()>& cells,
                      const QString& importedAt, qint64* id, QString* storedAs, QString* error);
    // The same from the bytes of record 1 as the file holds them (kRecordSize of them; any other
    // length is Refused), decoded straight into the statement's values.
    Added addIncident(const QString& recordSha256, const QString& file, QByteArrayView record,
                      const QString& importedAt, qint64* id, QString* storedAs, QString* error);
    // One picture of the incident just added; pictureCount is set once all are in.
    bool addPicture(qint64 incident, const QString& name, const QByteArray& bytes, QString* error);
    bool setPictureCount(qint64 incident, int count, QString* error);
    // What kind of failure the last failed step was: the file's own (a value the database will
    // not take: too big, a constraint), worth trying again (PostgreSQL's deadlock and
    // serialization failures), or the database's (the server gone, a full disk), which ends
    // the import.
    enum class Failure { File, Retry, Database };
    Failure lastFailure() const { return m_lastFailure; }

    // --- Many new incidents at once, through PostgreSQL's COPY (the batch writer's use,
    // export/postgres_batch.h), inside the running import.
    struct CopyStatements {
        QByteArray lookUp; // $1 a text[] of record SHA-256s: "record_sha256", "file" of those stored
        QByteArray ids;    // $1 a count: that many new ids of "incidents", from its own sequence
        // COPY ... FROM STDIN in COPY's text format, for the rows of copyRows().
        QByteArray incidents, status, channels;
    };
    static const CopyStatements& copyStatements();
    // The values addIncident() stores for these record bytes; none for a record of the wrong size.
    std::optional<ImportRow> batchRow(const QString& file, const QString& recordSha256, QByteArrayView record,
                                      const QString& importedAt) const;
    // The rows of one new incident in COPY's text format, appended: its incident row with this
    // id, its status row ('new', by the acting user) and its channel rows.
    void copyRows(qint64 id, const ImportRow& row, QByteArray* incidents, QByteArray* status,
                  QByteArray* channels) const;
    // What kind of failure a PostgreSQL SQLSTATE is (see lastFailure()).
    static Failure postgresFailure(const QString& sqlState);

    // --- The inbox's memory of the files that failed (inside an import, or on its own).
    struct FailedFile {
        QString path;
        qint64 size = 0;
        qint64 modified = 0; // ms since 1970, UTC
        QString sha256;      // of the whole file
        QString reason;
        QString failedAt; // UTC, ISO 8601
    };
    bool rememberFailure(const FailedFile& file, QString* error);
    bool forgetFailure(const QString& path, QString* error);
    std::optional<QList<FailedFile>> failedFiles(QString* error) const;

    // --- The desk.
    // Records a change of status (its own transaction). when: UTC, ISO 8601.
    bool setStatus(qint64 incident, IncidentStatus status, const QString& note, const QString& when,
                   QString* error);
    // The same change for several incidents in one transaction: one history row each, all or
    // none. An incident that is not there fails the whole change.
    bool setStatus(const QList<qint64>& incidents, IncidentStatus status, const QString& note,
                   const QString& when, QString* error);
    // Assigns incidents to someone (empty: to nobody); a name that is neither a database user
    // nor in "assignees" joins the list. One transaction.
    bool assign(const QList<qint64>& incidents, const QString& to, QString* error);
    bool setPriority(const QList<qint64>& incidents, Priority priority, QString* error);
    // The names to assign to: the database's users who may log in (PostgreSQL) or the one
    // acting user (SQLite), and the names of "assignees"; sorted, no repeats.
    std::optional<QStringList> assignableNames(QString* error) const;
    // The same comment on each incident, in one transaction.
    bool addComment(const QList<qint64>& incidents, const QString& text, const QString& when, QString* error);
    std::optional<QList<Duplicate>> duplicatesOf(qint64 incident, QString* error) const;
    // Those of the incidents that have some duplicate (the table's flag, as stored by the
    // imports: one indexed look per incident).
    static std::optional<QSet<qint64>> withDuplicates(const QSqlDatabase& db, const QList<qint64>& incidents,
                                                      QString* error);
    std::optional<StoredIncident> incident(qint64 id, QString* error) const;

    // One incident of a list given out of the desk (export, printed list).
    struct Listed {
        qint64 id = 0;
        QStringList cells; // file, record_sha256, the 118 values
        QString importedAt, measuredOn, status, assignedTo, priority;
        int pictureCount = 0;
        std::optional<double> worstMer;
        bool belowNorm = false;
    };
    // Every incident the condition lets through, in this order (an ORDER BY without the words),
    // one at a time to `each` (which may stop the walk by returning false). where, order and
    // their values as export/incident_list.h makes them; the below-norm flag for these limits.
    bool list(const QString& where, const QVariantList& whereBinds, const QString& order,
              const QVariantList& orderBinds, const norm::NormLimits& limits,
              const std::function<bool(const Listed&)>& each, QString* error) const;
    std::optional<QByteArray> pictureBytes(qint64 incident, const QString& name, QString* error) const;

    // An SQL condition on "incidents" (the table's own name must be in scope, no alias) that
    // holds when some channel row is certainly below norm for these limits, from the worst
    // values stored per incident (exactly what judgeChannels() says of its rows); its values
    // are appended to *binds in order, for positional "?" placeholders.
    static QString belowNormCondition(const norm::NormLimits& limits, QVariantList* binds);
    // The same verdict, from the stored "below_norm" column (one index) when these are the
    // limits it was judged with, else belowNormCondition().
    QString belowNormTest(const norm::NormLimits& limits, QVariantList* binds) const;
    // The limits "below_norm" holds the verdict for.
    const norm::NormLimits& judgedLimits() const { return m_judged; }
    // Judges every incident again for these limits when they are not those of "below_norm"
    // (one UPDATE, in a transaction of its own); false with the reason when it could not (a
    // database this user may only read: belowNormTest() then judges in the query).
    bool judgeAgainst(const norm::NormLimits& limits, QString* error);

    // An SQL condition on "incidents" that holds when the typed text (blanks around it ignored)
    // stands in the company, town, province, signal type, transmitter site or file, whatever
    // its case ("peña" finds "PEÑA" in both engines); "%", "_" and "\\" are plain characters. Its
    // values are appended to *binds. Three characters or more are looked up in the text index
    // where there is one.
    // Page: for a page of rows in some order (where a text matches very many incidents, a
    // LIKE found along the order's index is sooner); Count: for counting them all.
    enum class TextUse { Page, Count };
    QString textCondition(const QString& typed, QVariantList* binds, TextUse use = TextUse::Page) const;
    // The form textCondition() gives when the text index answers: the incidents among its
    // matches (its one value an FTS5 query).
    static const QString& textMatchCondition();
    // How the text search is done on this database, for the log: the index, or why none.
    const QString& textSearchNote() const { return m_textNote; }

    // The provinces of the stored incidents, sorted, without the empty one (one index seek per
    // province, not a read of the table).
    std::optional<QStringList> provinces(QString* error) const;

private:
    struct Statements;
    // Version 3's tables and indexes for the group's work, and (upgrade) its new columns.
    QStringList workSchema(bool upgrade) const;
    // The assignee, priority and comments of an incident being read.
    bool readWork(StoredIncident* incident, QString* error) const;
    bool exec(const QString& sql, QString* error);
    enum class Shape { Current, Older, Empty, ExportTable, Failed };
    Shape inspect(QString* error);
    bool upgradeFrom(int version, QString* error);
    bool createOrUpgrade(QString* error);
    bool createSchema(QString* error);
    bool upgradeExportTable(QString* error);
    bool prepareImport(QString* error);
    Added insert(const Incoming& incident, const QString& importedAt, QString* storedAs, QString* error);
    Added insertRow(const QStringList& cells, const QString& importedAt, int pictureCount, qint64* id,
                    QString* storedAs, QString* error);
    // The incident's row, its status and its channel rows.
    Added insertValues(const ImportRow& row, qint64* id, QString* storedAs, QString* error);
    Added insertLite(const ImportRow& row, qint64* id, QString* storedAs, QString* error);
    // Notes the failure of an SQLite step of the import (result: its code); false.
    bool failedLite(int result, QString* error);
    // A file's savepoint step: the prepared statement (SQLite) or the SQL; a failure is the
    // database's.
    bool fileStep(sqlite3_stmt* prepared, const QString& sql, QString* error);
    // Notes the failure of q (its kind, its reason in *error); false.
    bool failed(const QSqlQuery& q, QString* error);
    // Runs step inside the running import, or in a transaction of its own.
    bool write(const std::function<bool(QString*)>& step, QString* error);
    // AlreadyThere with *storedAs when the record is stored, Added when it is not, or Failed.
    Added lookUp(const QString& recordSha256, QString* storedAs, QString* error);

    DatabaseTarget m_target;
    QString m_connection;
    QSqlDatabase m_db;
    QString m_user;
    bool createVersion3(QString* error);
    // Version 4: "with_duplicates" and the index of places and dates, filled for the incidents
    // already stored.
    bool createVersion4(QString* error);
    // Adds to "search_pieces" (PostgreSQL) the pieces of the texts of the incidents with an id
    // above `after`.
    bool notePieces(qint64 after, QString* error);
    // Adds to "with_duplicates" the incidents with an id above `after` that have a duplicate,
    // and those duplicates.
    bool markDuplicates(qint64 after, QString* error);
    bool readJudgedLimits(QString* error);
    void findTextIndex();

    std::unique_ptr<Statements> m_statements;
    bool m_inTransaction = false;
    int m_foundVersion = 0;
    qint64 m_idsBefore = 0; // the highest id stored when the running import began
    Failure m_lastFailure = Failure::Database;
    norm::NormLimits m_judged;
    bool m_textIndex = false; // an FTS5 table (SQLite) or a trigram index (PostgreSQL)
    bool m_textTable = false; // SQLite: the database has the FTS5 table, which the import fills
    // The texts of the incidents above `after` into SQLite's text index (the import's, at its
    // commit).
    bool indexTexts(qint64 after, QString* error);
    // After an import on SQLite: temporary storage as it was, this connection's temporary tables
    // made again.
    void endImportSettings();
    QString m_textNote;
};

} // namespace morvex::exporting
