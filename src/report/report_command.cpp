/*
 * Carries out the report command: parse turns the arguments into an Options, DataFile reads one
 * record, composeReport builds the text, and the text goes either to out or to the print callback
 * of the context. Every problem found on the way ends in a message on err and status 2, before any
 * output starts. reportArgumentsPrint runs the same parser, so both functions agree on which
 * arguments are valid.
 */
#include "report/report_command.h"

#include "platform/file_rules.h"
#include "platform/services.h"
#include "record/data_file.h"
#include "record/incident_record.h"
#include "report/report_text.h"

#include <QFileInfo>

namespace morvex {

const char* const kReportCommandUsage =
    "  morvex-tool report FILE [--lang es|ca] [--pdf OUT] [--printer NAME]\n"
    "      The printed report of record 1 of a Morvex_datos.dat file, in Spanish (es, the\n"
    "      default) or Catalan (ca): on standard output as the editor builds it (lines ended\n"
    "      by CR LF, none after the last), or written as a PDF file OUT, or printed on the\n"
    "      printer whose device name is exactly NAME. A file of 2282 bytes or less holds no\n"
    "      report and gives the empty form's report. OUT may not end in .dat or be FILE.";

namespace {

// The flags toPdf and toPrinter are kept apart from their strings, so a flag given with an empty
// value can be told from a flag not given.
struct Options {
    QString file;
    Lang lang = Lang::Spanish;
    QString pdf;
    QString printer;
    bool toPdf = false;
    bool toPrinter = false;
};

// The message doubles as the result: *error must be empty on entry, since the last line returns
// whether it still is. The list is taken by value because parsing consumes it from the front.
bool parse(QStringList args, Options& o, QString* error) {
    auto value = [&](const QString& flag, QString& into) {
        if (args.isEmpty()) {
            *error = QStringLiteral("%1 needs a value").arg(flag);
            return false;
        }
        // The next argument is taken whatever it looks like, even if it starts with two dashes.
        into = args.takeFirst();
        return true;
    };
    bool haveFile = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--lang")) {
            QString lang;
            if (!value(a, lang)) return false;
            if (lang == QLatin1String("es"))
                o.lang = Lang::Spanish;
            else if (lang == QLatin1String("ca"))
                o.lang = Lang::Catalan;
            else {
                *error = QStringLiteral("unknown language \"%1\" (es or ca)").arg(lang);
                return false;
            }
        } else if (a == QLatin1String("--pdf")) {
            // A repeated flag overwrites the earlier value, so the last one counts.
            if (!value(a, o.pdf)) return false;
            o.toPdf = true;
        } else if (a == QLatin1String("--printer")) {
            if (!value(a, o.printer)) return false;
            o.toPrinter = true;
        } else if (a.startsWith(QLatin1String("--")) || haveFile) {
            *error = QStringLiteral("unexpected argument \"%1\"").arg(a);
            return false;
        } else {
            // Only two leading dashes mark a flag, so a name such as -x is accepted as the file.
            o.file = a;
            haveFile = true;
        }
    }
    // These checks wait for the end of the loop because flags and file may come in any order, and
    // the clash test needs both names. The first check that applies gives the message.
    if (!haveFile)
        *error = QStringLiteral("no data file given");
    else if (o.toPdf && o.toPrinter)
        *error = QStringLiteral("--pdf and --printer exclude each other");
    else if (o.toPdf && o.pdf.isEmpty())
        *error = QStringLiteral("--pdf needs a file name");
    else if (o.toPdf && outputClash(o.pdf, {o.file}) != OutputClash::None)
        *error =
            QStringLiteral("will not write the PDF into \"%1\": it would replace a data file").arg(o.pdf);
    return error->isEmpty();
}

} // namespace

bool reportArgumentsPrint(const QStringList& args) {
    Options o;
    QString error;
    // The message is dropped here; runReportCommand parses again and reports it.
    return parse(args, o, &error) && (o.toPdf || o.toPrinter);
}

int runReportCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                     const ReportCommandContext& context) {
    Options o;
    QString error;
    if (!parse(args, o, &error)) {
        err << "morvex-tool report: " << error << "; see morvex-tool --help\n";
        return 2;
    }
    IncidentRecord record;
    // Also refuses a directory. Setting error makes the next condition skip the read and share its
    // message.
    if (!QFileInfo(o.file).isFile()) error = QStringLiteral("no such file");
    if (!error.isEmpty() || !DataFile::readLoadedRecord(o.file, record, &error)) {
        err << "morvex-tool report: cannot read \"" << o.file << "\": " << error << '\n';
        return 2;
    }
    // The settings and the clock are dereferenced for every target, so neither may be null; only
    // print may be left empty.
    const QString report = composeReport(o.lang, RecordReportValues(record),
                                         reportHeaderFrom(*context.settings), context.clock->now());
    if (o.toPdf || o.toPrinter) {
        // Calling an empty std::function would throw, so this is tested first.
        if (!context.print) {
            err << "morvex-tool report: this copy of morvex-tool cannot print or write PDF files\n";
            return 2;
        }
        return context.print(report, ReportTarget{o.toPdf, o.pdf, o.printer}, err);
    }
    // No line end is added, so the output ends with the report's last character.
    out << report;
    out.flush();
    return 0;
}

} // namespace morvex
