#include "export/export_command.h"

#include "bundle/bundle_reader.h"
#include "export/database_target.h"
#include "export/export_rows.h"
#include "export/import_run.h"
#include "export/incident_store.h"
#include "platform/file_rules.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <memory>
#include <optional>

namespace morvex::exporting {

const char* const kExportCommandUsage =
    "  morvex-tool export --csv OUT FILE...\n"
    "      Writes one CSV table (RFC 4180, UTF-8, CR LF) of the incidents given: a header row\n"
    "      (file, record_sha256, the 118 keys in file order, bundle, pictures) and one row per\n"
    "      incident, each value as the editor shows it. FILE is a data file, a bundle (.zip,\n"
    "      checked against its incidencia.json) or a folder, whose .dat and .zip files are read\n"
    "      recursively; a record met twice (a bundle and its loose data file) is one row. OUT\n"
    "      of - is standard output; a file is replaced only when the whole table is written.\n"
    "      A value that a spreadsheet would take for a formula (one that starts with =, +, -, @,\n"
    "      a tab or a CR) gets an apostrophe in front ('=HYPERLINK(...)); numbers such as -62.5,\n"
    "      -62,5 or +3 stay as they are. The databases keep every value as it is.\n"
    "  morvex-tool export --sqlite DB FILE...\n"
    "      Adds the incidents to the table \"incidents\" of the SQLite database DB (created\n"
    "      when missing): the CSV's columns up to the 118 keys, imported_at (UTC, ISO 8601) and\n"
    "      picture_count; a bundle's pictures go into the table \"pictures\". A record already\n"
    "      in the table (the same file, or a copy of it) is not added again. Each file is\n"
    "      imported on its own: one the database refuses is rolled back alone, named and\n"
    "      skipped, and the others are kept. Only a failure of the database itself (the disk\n"
    "      full, the server gone) ends the run, and then nothing of it is written.\n"
    "      The daily import: morvex-tool export --sqlite inbox.db inbox/*.dat\n"
    "  morvex-tool export --postgres CONNECTION FILE...\n"
    "      The same into the group's PostgreSQL database; CONNECTION is libpq's keyword=value\n"
    "      text (\"host=db1 dbname=morvex user=ana\"; what it leaves out comes from PG* and\n"
    "      ~/.pgpass). Messages name the server, never the connection text.\n"
    "      For all: a file's kind is read from its contents. One that begins like a ZIP archive\n"
    "      or ends with a ZIP directory is a bundle (a damaged one is skipped as such); a data\n"
    "      file must hold one whole record (4564 bytes), or it is skipped as incomplete. Limits\n"
    "      of a bundle: one picture 64 MiB, its pictures 2 GiB, the report 16 MiB; a bundle\n"
    "      beyond one is skipped, the limit named. A folder is read without following links\n"
    "      (links inside it are left out, and a file swapped for one is refused); only regular\n"
    "      files are read. A file that cannot be read, is not a regular file, is a picture\n"
    "      archive or a bundle that fails its checks is named on standard error with the\n"
    "      reason (control characters in names escaped: \\n, \\xNN) and skipped; a summary\n"
    "      line follows. Exit status 1 when a file was skipped. OUT and DB may not end in .dat,\n"
    "      the data files' name.";

// Only the first character decides whether a cell is suspect, and the number pattern then lets
// signed numbers through: "-62.5" stays, while "-1+2" becomes "'-1+2".
QString spreadsheetSafe(const QString& cell) {
    if (cell.isEmpty()) return cell;
    const QChar first = cell.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return cell;
    // A signed number, with a decimal point or comma, is a number to a spreadsheet, not a formula.
    static const QRegularExpression number(QStringLiteral("^[+-][0-9]+([.,][0-9]+)?$"));
    if (number.match(cell).hasMatch()) return cell;
    return QLatin1Char('\'') + cell;
}

// The cells a, say "hi" and =1+1 become a,"say ""hi""",'=1+1 and CR LF. An empty list gives a line
// with CR LF alone.
QString csvLine(const QStringList& cells) {
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i) line += QLatin1Char(',');
        // The apostrophe is added before the quoting test, so it lands inside the quotes: a cell
        // starting with a CR gets both.
        const QString c = spreadsheetSafe(cells[i]);
        if (c.contains(QLatin1Char(',')) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\r')) ||
            c.contains(QLatin1Char('\n'))) {
            QString q = c;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            line += QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            line += c;
        }
    }
    return line + QStringLiteral("\r\n");
}

namespace {

// Where the table goes: a file written through ReplacingFile, standard output, or the database.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool add(const ExportRow& row, const QString& file, QString* error) = 0;
    virtual bool finish(QString* error) = 0;
};

class CsvFileSink final : public Sink {
public:
    explicit CsvFileSink(const QString& path) : m_file(path) {}
    bool open(QString* error) { return m_file.open(error) && write(csvColumns(), error); }
    bool add(const ExportRow& row, const QString& file, QString* error) override {
        return write(row.csvCells(file), error);
    }
    bool finish(QString* error) override { return m_file.write(m_pending, error) && m_file.commit(error); }

private:
    // Rows go down in pieces of 64 KiB or so, not one system call each.
    bool write(const QStringList& cells, QString* error) {
        m_pending += csvLine(cells).toUtf8();
        if (m_pending.size() < 64 * 1024) return true;
        // This piece may be larger than 64 KiB by up to one row, as the size is tested after the
        // row is appended.
        const bool ok = m_file.write(m_pending, error);
        m_pending.clear();
        return ok;
    }
    ReplacingFile m_file;
    QByteArray m_pending;
};

class CsvStreamSink final : public Sink {
public:
    explicit CsvStreamSink(QTextStream& out) : m_out(out) { m_out << csvLine(csvColumns()); }
    bool add(const ExportRow& row, const QString& file, QString* error) override {
        m_out << csvLine(row.csvCells(file));
        return ok(error);
    }
    bool finish(QString* error) override {
        m_out.flush();
        return ok(error);
    }

private:
    bool ok(QString* error) {
        if (m_out.status() == QTextStream::Ok) return true;
        *error = QStringLiteral("standard output cannot be written");
        return false;
    }
    // Held by reference: the stream has to outlive the sink.
    QTextStream& m_out;
};

// "n/total files" on one line of a terminal, redrawn at most ten times a second; cleared before
// any other message, so messages and the summary stand on lines of their own.
class Progress {
public:
    Progress(QTextStream& err, bool enabled, qsizetype total)
        : m_err(err), m_enabled(enabled), m_total(total) {
        m_sinceDrawn.start();
    }
    void step(qsizetype done) {
        // The last file is drawn even within the 100 ms, so the count ends at total/total.
        if (!m_enabled || (m_sinceDrawn.elapsed() < 100 && done != m_total)) return;
        clear();
        const QString text = QStringLiteral("export: %1/%2 files").arg(done).arg(m_total);
        m_err << text;
        m_err.flush();
        m_shown = text.size();
        m_sinceDrawn.restart();
    }
    void clear() {
        if (!m_shown) return;
        // Blanks overwrite the old text before the cursor returns to the line start: "export:
        // 12/340 files" takes 20 of them. Without this a shorter message would leave the tail of
        // the old one visible.
        m_err << '\r' << QString(m_shown, QLatin1Char(' ')) << '\r';
        m_shown = 0;
    }

private:
    QTextStream& m_err;
    bool m_enabled;
    qsizetype m_total;
    // Length of the text now on the line; 0 means there is nothing to clear, which makes clear()
    // harmless when progress is off.
    qsizetype m_shown = 0;
    QElapsedTimer m_sinceDrawn;
};

int usage(QTextStream& err) {
    err << "usage:\n" << kExportCommandUsage << '\n';
    return 2;
}

} // namespace

int runExportCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                     const ExportOptions& options) {
    if (args.size() < 3) return usage(err);
    const QString kind = args[0];
    const bool csv = kind == QLatin1String("--csv");
    const bool postgres = kind == QLatin1String("--postgres");
    if (!csv && !postgres && kind != QLatin1String("--sqlite")) return usage(err);
    const QString target = args[1];
    const QList<bundle::ReceivedPath> received = bundle::receivedPaths(args.mid(2));
    QStringList files;
    for (const bundle::ReceivedPath& p : received)
        files.append(p.path);
    const bool toStdout = csv && target == QLatin1String("-");
    // An empty connection text is allowed: libpq then takes everything from PG* variables.
    if ((target.isEmpty() && !postgres) || (!csv && target == QLatin1String("-"))) return usage(err);

    // A forgotten OUT makes the first data file the output: refuse to write over a data file.
    if (!toStdout && !postgres) {
        const OutputClash clash = outputClash(target, files);
        if (clash == OutputClash::DataFileName) {
            err << "morvex-tool: will not write the export into \"" << bundle::shownName(target)
                << "\": .dat is the name of the data files (the output comes first: export " << kind
                << " OUT FILE...)\n";
            return 2;
        }
        if (clash == OutputClash::AnInput) {
            err << "morvex-tool: \"" << bundle::shownName(target)
                << "\" is both the output and one of the files to export\n";
            return 2;
        }
    }

    QString error;
    Progress progress(err, options.progress, files.size());
    // What became of each file, in the same words for the table and the databases.
    auto tell = [&](const FileOutcome& o) {
        switch (o.result) {
        case FileOutcome::Result::Added:
            return;
        case FileOutcome::Result::AlreadyThere:
            progress.clear();
            if (csv)
                err << "morvex-tool: \"" << bundle::shownName(o.file) << "\" holds the same incident as \""
                    << bundle::shownName(o.detail) << "\", not written again\n";
            else
                err << "morvex-tool: \"" << bundle::shownName(o.file)
                    << "\" is already in the database (imported from \"" << bundle::shownName(o.detail)
                    << "\"), not added again\n";
            return;
        case FileOutcome::Result::Skipped:
            progress.clear();
            err << "morvex-tool: skipped \"" << bundle::shownName(o.file)
                << "\": " << bundle::shownName(o.detail) << '\n';
            return;
        }
    };
    auto done = [&](qsizetype read) {
        progress.step(read);
        if (options.fileDone) options.fileDone(read, files.size());
    };
    ImportSummary summary;
    summary.total = files.size();
    // How messages name the output: the file, or the server (never the connection text, which may
    // hold a password).
    QString name = QStringLiteral("\"%1\"").arg(bundle::shownName(target));

    if (csv) {
        std::unique_ptr<Sink> sink;
        if (toStdout) {
            sink = std::make_unique<CsvStreamSink>(out);
        } else {
            auto file = std::make_unique<CsvFileSink>(target);
            if (!file->open(&error)) {
                err << "morvex-tool: cannot write " << name << ": " << error << '\n';
                return 2;
            }
            sink = std::move(file);
        }
        QHash<QString, QString> seen; // record_sha256 to the first file that had it
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString& f = files[i];
            // A table only counts the pictures a bundle carries.
            const ExportRow row = readExportRow(received[i], false);
            FileOutcome o{i, f, FileOutcome::Result::Added, {}};
            if (!row.ok) {
                o = {i, f, FileOutcome::Result::Skipped, row.reason};
                ++summary.skipped;
            } else if (seen.contains(row.sha256)) {
                // The bundle and the loose data file of one incident, or two copies: one row.
                o = {i, f, FileOutcome::Result::AlreadyThere, seen.value(row.sha256)};
                ++summary.already;
            } else {
                seen.insert(row.sha256, f);
                if (!sink->add(row, f, &error)) {
                    progress.clear();
                    err << "morvex-tool: cannot write " << name << ": " << error << "; nothing was written\n";
                    return 2;
                }
                ++summary.added;
            }
            ++summary.read;
            tell(o);
            done(summary.read);
        }
        progress.clear();
        if (!sink->finish(&error)) {
            err << "morvex-tool: cannot write " << name << ": " << error << "; nothing was written\n";
            return 2;
        }
    } else {
        std::optional<DatabaseTarget> database = DatabaseTarget::sqlite(target);
        if (postgres) {
            database = DatabaseTarget::postgres(target, &error);
            if (!database) {
                err << "morvex-tool: cannot use the PostgreSQL connection: " << error << '\n';
                return 2;
            }
        }
        name = database->describe();
        // A database file is an output like any other: no link, nothing read-only (root too).
        if (!postgres)
            if (const QString refusal = writeRefusal(database->sqliteFile()); !refusal.isEmpty()) {
                err << "morvex-tool: cannot open the database " << name << ": " << refusal << '\n';
                return 2;
            }
        IncidentStore store;
        if (!store.open(*database, &error)) {
            err << "morvex-tool: cannot open the database " << name << ": " << error << '\n';
            return 2;
        }
        const QDateTime now = options.now.isValid() ? options.now : QDateTime::currentDateTimeUtc();
        ImportHooks hooks;
        hooks.outcome = tell;
        hooks.progress = [&](qsizetype read, qsizetype) { done(read); };
        summary = importFiles(store, received, now.toUTC().toString(Qt::ISODate), hooks);
        progress.clear();
        if (summary.failed) {
            err << "morvex-tool: cannot write " << name << ": " << summary.error << "; nothing was written\n";
            return 2;
        }
    }
    const qsizetype read = summary.read, written = summary.added, skipped = summary.skipped,
                    already = summary.already;
    err << "morvex-tool export: " << read << (read == 1 ? " file read, " : " files read, ") << written
        << (written == 1 ? " row written, " : " rows written, ") << skipped << " skipped";
    if (!csv) err << ", " << already << " already in the database";
    if (csv && already) err << ", " << already << " the same incident as an earlier file";
    err << '\n';
    return skipped ? 1 : 0;
}

} // namespace morvex::exporting
