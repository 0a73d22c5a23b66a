// morvex-tool bundle FOLDER [--out FILE] [--lang es|ca]: the bundle of a program folder, with
// the report drawn as a PDF file (see tools/bundle_command.cpp for the command's other half).

#include "../bundle_usage.h"
#include "../command.h"

#include "bundle/bundle_writer.h"
#include "lang/lang.h"
#include "pictures/picture_archive.h"
#include "platform/file_rules.h"
#include "platform/settings_store.h"
#include "platform/system_services.h"
#include "record/data_file.h"
#include "report/report_printing.h"
#include "report/report_text.h"

#include <QFileInfo>

namespace {

using namespace morvex;

const char* const kUsage = kBundleUsage;

int usage(QTextStream& err) {
    err << "usage:\n" << kUsage << '\n';
    return 2;
}

// Works in stages, each ending the run with status 2 on failure: arguments, then the folder and
// output path, then the record, then the report drawn in memory. writeBundle comes last, so a
// record that cannot be read or a report that cannot be drawn stops the run before any bundle is
// started.
int make(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString folder, target;
    Lang lang = Lang::Spanish;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--out") || a == QLatin1String("--lang")) {
            if (i + 1 >= args.size()) {
                err << "morvex-tool bundle: " << a << " needs a value\n";
                return 2;
            }
            // Moving i on here keeps the value from being read as an argument of its own: in "F
            // --out b --lang ca", i goes from 1 to 2 for "b", and the loop resumes at 3. The value
            // is taken as it stands, even when it begins with "--".
            const QString v = args[++i];
            if (a == QLatin1String("--out")) {
                target = v;
            } else if (v == QLatin1String("es")) {
                lang = Lang::Spanish;
            } else if (v == QLatin1String("ca")) {
                lang = Lang::Catalan;
            } else {
                err << "morvex-tool bundle: unknown language \"" << v << "\" (es or ca)\n";
                return 2;
            }
        } else if (a.startsWith(QLatin1String("--")) || !folder.isEmpty()) {
            // A second folder ends up here too, since folder is already filled by the first.
            err << "morvex-tool bundle: unexpected argument \"" << a << "\"\n";
            return usage(err);
        } else {
            folder = a;
        }
    }
    if (folder.isEmpty()) return usage(err);
    if (!QFileInfo(folder).isDir()) {
        err << "morvex-tool bundle: \"" << folder << "\" is not a folder\n";
        return 2;
    }
    bundle::BundleInput input;
    input.dataFile = DataFile::pathIn(folder);
    const QString pictures = pictures::archivePathIn(folder);
    // A link that leads nowhere is a picture archive that vanished, not one that never was.
    if (QFileInfo(pictures).exists() || QFileInfo(pictures).isSymLink()) input.pictureArchive = pictures;
    // Must come before writeBundle, while the incident's files are still untouched. Without --out
    // there is no path to compare yet, and writeBundle receives the empty target.
    if (!target.isEmpty() &&
        outputClash(target, {input.dataFile, input.pictureArchive}) != OutputClash::None) {
        err << "morvex-tool bundle: will not write the bundle into \"" << target
            << "\": it would replace one of the incident's files\n";
        return 2;
    }

    IncidentRecord record;
    QString error;
    // When isFile fails, the reader is never called and error stays empty, which is how the
    // message below knows to say "no such file".
    if (!QFileInfo(input.dataFile).isFile() || !DataFile::readLoadedRecord(input.dataFile, record, &error)) {
        err << "morvex-tool bundle: cannot read \"" << input.dataFile
            << "\": " << (error.isEmpty() ? QStringLiteral("no such file") : error) << '\n';
        return 2;
    }
    const SettingsStore settings(SettingsStore::defaultFolder(), SettingsStore::defaultBacking());
    const SystemClock clock;
    // The clock is read once, so the report and the bundle input carry the same moment.
    input.now = clock.now();
    input.reportPdf = reportPdf(
        composeReport(lang, RecordReportValues(record), reportHeaderFrom(settings), input.now), &error);
    // An empty result is the sign that drawing failed; error then holds the reason.
    if (input.reportPdf.isEmpty()) {
        err << "morvex-tool bundle: the report could not be drawn: " << error << '\n';
        return 2;
    }
    const bundle::BundleOutcome outcome = bundle::writeBundle(input, target);
    if (!outcome.written) {
        err << "morvex-tool bundle: no bundle written: " << outcome.error << '\n';
        return 2;
    }
    // The path comes from the outcome because target may be empty.
    out << "Bundle written: " << outcome.path << '\n';
    for (const bundle::ManifestMember& member : outcome.manifest.members)
        out << "  " << member.name << "  " << member.size << " bytes\n";
    return 0;
}

int runBundle(const QStringList& args, QTextStream&, QTextStream& out, QTextStream& err) {
    return make(args, out, err);
}

} // namespace

MORVEX_TOOL_DRAWING_COMMAND(bundle_cmd, "bundle", kUsage, &runBundle);
