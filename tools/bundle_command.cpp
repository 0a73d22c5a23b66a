// morvex-tool bundle FOLDER [--out FILE] [--lang es|ca] | bundle check FILE: the incident as the
// one file an installer sends, made from a program folder (in the drawing part,
// tools/drawing/bundle_drawing.cpp, for its report is a PDF file), and checked as the operator
// gets it.

#include "bundle_usage.h"
#include "command.h"

#include "bundle/bundle_reader.h"
#include "bundle/file_kind.h"
#include "lang/lang.h"
#include "pictures/picture_archive.h"
#include "platform/file_rules.h"
#include "platform/settings_store.h"
#include "platform/system_services.h"
#include "record/data_file.h"
#include "record/record_commands.h"
#include "report/report_text.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace morvex;

const char* const kUsage = kBundleUsage;

int usage(QTextStream& err) {
    err << "usage:\n" << kUsage << '\n';
    return 2;
}

QString shown(const QString& value) {
    return escapedLineBreaks(value);
}

int check(const QString& path, QTextStream& out, QTextStream& err) {
    const QString name = bundle::shownName(path);
    // The kind by the contents, as the export decides it: what looks like a ZIP archive at
    // either end is checked as a bundle (and a damaged one is named so).
    if (QFileInfo(path).isFile() && bundle::fileKind(path) != bundle::FileKind::Bundle) {
        err << "morvex-tool bundle check: \"" << name << "\" is not a bundle (not a ZIP archive)\n";
        return 2;
    }
    const bundle::ReceivedFile received = bundle::readReceivedFile(path);
    if (!received.ok) {
        err << "morvex-tool bundle check: \"" << name << "\": " << received.reason << '\n';
        return 2;
    }
    const bundle::ReceivedIncident& incident = received.incident;
    const bundle::Manifest& m = incident.manifest;
    out << "Bundle: " << bundle::shownName(incident.bundleName) << '\n'
        << "Program version: " << shown(m.programVersion) << '\n'
        << "Measurement date: " << shown(m.measurementDate) << '\n'
        << "Company: " << shown(m.company) << '\n'
        << "Record SHA-256: " << m.recordSha256 << '\n'
        << "Members:\n";
    for (const bundle::ManifestMember& member : m.members) {
        out << "  " << member.name << "  " << member.size << " bytes  " << member.sha256;
        if (member.name == QLatin1String(bundle::kPictureMember))
            out << "  (" << incident.pictures.size()
                << (incident.pictures.size() == 1 ? " picture)" : " pictures)");
        out << '\n';
    }
    for (const bundle::ReceivedPicture& p : incident.pictures)
        out << "    " << bundle::shownName(p.name) << "  " << p.size << " bytes\n";
    out << "Every member matches incidencia.json.\n";
    return 0;
}

bool bundleDraws(const QStringList& args) {
    // Making a bundle draws its report as a PDF file; checking one draws nothing.
    return !args.isEmpty() && args[0] != QLatin1String("check");
}

int runBundle(const QStringList& args, QTextStream&, QTextStream& out, QTextStream& err) {
    if (args.size() != 2 || args[0] != QLatin1String("check")) return usage(err);
    return check(args[1], out, err);
}

} // namespace

MORVEX_TOOL_COMMAND(bundle_cmd, "bundle", kUsage, &runBundle, &bundleDraws);
