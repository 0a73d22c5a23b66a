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
//               An index for every column the desk sorts or filters by, each with "id" last.
//   norm_limits one row: the limits "below_norm" was judged with (re-judged by judgeAgainst()).
//   incidents_search  (SQLite) an FTS5 trigram index over "search_text", kept by triggers; on
//               PostgreSQL a pg_trgm index on "search_text" where the extension can be made.
//   pictures    "incident" (incidents.id), "name", "bytes", "sha256"; key (incident, name).
//   status      "id", "incident", "status" ('new', 'in progress', 'closed'), "changed_by",
//               "changed_at" (UTC, ISO 8601), "note". One row per change; the import writes 'new'.
//   channels    "incident", "row_number" (1 to 10), "channel", "ad_state", and per measure
//               ("level", "cber", "mer") its number and "<measure>_kind": '=' exact, '<' below,
//               '>' above, NULL when empty or unparsed. belowNormCondition() judges these rows in
//               SQL exactly as judgeChannels() does.
//
// A connection belongs to the thread that opened it (Qt's rule for QSqlDatabase).

#include "export/database_target.h"
#include "norm/norm.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace morvex::exporting {

inline constexpr int kSchemaVersion = 3;

enum class IncidentStatus { New, InProgress, Closed };
// 'new', 'in progress', 'closed': the words stored in the database.
QString statusWord(IncidentStatus s);
std::optional<IncidentStatus> statusFromWord(const QString& word);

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

    // --- The desk.
    // Records a change of status (its own transaction). when: UTC, ISO 8601.
    bool setStatus(qint64 incident, IncidentStatus status, const QString& note, const QString& when,
                   QString* error);
    std::optional<StoredIncident> incident(qint64 id, QString* error) const;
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
    bool exec(const QString& sql, QString* error);
    enum class Shape { Current, Older, Empty, ExportTable, Failed };
    Shape inspect(QString* error);
    bool upgradeFrom(int version, QString* error);
    bool createOrUpgrade(QString* error);
    bool createSchema(QString* error);
    bool upgradeExportTable(QString* error);
    bool prepareImport(QString* error);
    Added insert(const Incoming& incident, const QString& importedAt, QString* storedAs, QString* error);
    // AlreadyThere with *storedAs when the record is stored, Added when it is not, or Failed.
    Added lookUp(const QString& recordSha256, QString* storedAs, QString* error);

    DatabaseTarget m_target;
    QString m_connection;
    QSqlDatabase m_db;
    QString m_user;
    bool createVersion3(QString* error);
    bool readJudgedLimits(QString* error);
    void findTextIndex();

    std::unique_ptr<Statements> m_statements;
    bool m_inTransaction = false;
    int m_foundVersion = 0;
    norm::NormLimits m_judged;
    bool m_textIndex = false; // an FTS5 table (SQLite) or a trigram index (PostgreSQL)
    QString m_textNote;
};

} // namespace morvex::exporting
