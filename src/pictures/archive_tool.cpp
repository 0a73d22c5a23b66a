/*
 * Carries out the list, extract and pack operations of the command line and turns their outcomes
 * into text and an exit status. runArchiveCommand picks the operation by its word and argument
 * count, and each operation leaves the file work to the reader, the extractor or the packer.
 * Picture names pass through printableName where they are listed, so a tab or line feed inside a
 * name cannot break the tab-separated lines.
 */
#include "pictures/archive_tool.h"

#include "pictures/picture_archive.h"
#include "pictures/picture_extractor.h"

#include <QFileInfo>

namespace morvex::pictures {

// Doubling the backslash keeps the output unambiguous: a real tab prints as \x09, while a name
// that contains those four characters prints as \\x09.
QString printableName(const QString& name) {
    QString s;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // The second branch covers 0x00 to 0x1F, 0x7F and 0x80 to 0x9F, so two hexadecimal digits
        // are enough for each escape.
        if (u == u'\\')
            s += QLatin1String("\\\\");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            s += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            s += c;
    }
    return s;
}

namespace {

int usageError(QTextStream& err, const QString& message) {
    err << "morvex-tool archive: " << message << "\nUsage:\n"
        << QString::fromLatin1(kArchiveToolUsage) << '\n';
    return 2;
}

QString endLine(bool clean, const QString& reason) {
    return clean ? QStringLiteral("ended cleanly: yes")
                 : QStringLiteral("ended cleanly: no (%1)").arg(reason);
}

int list(const QString& path, QTextStream& out, QTextStream& err) {
    ArchiveReader reader(path);
    QString error;
    // A file too short for the count still opens; it then lists no entries and ends uncleanly,
    // which gives status 1 and not 2.
    if (!reader.open(&error)) {
        err << "morvex-tool archive: cannot open " << path << ": " << error << '\n';
        return 2;
    }
    if (reader.hasHeader()) out << "count in header: " << reader.headerCount() << '\n';
    int read = 0;
    PictureEntry entry;
    while (reader.next(&entry)) {
        // Counted here and not taken from the header or from entry.index, so the total shows what
        // was really found even when the stored numbers disagree.
        ++read;
        out << entry.index << '\t' << printableName(entry.name) << '\t' << entry.dataLength;
        // An entry with an empty name is still listed and counted; it does not affect the exit
        // status.
        if (entry.name.isEmpty()) out << "\t(empty name: passed over)";
        out << '\n';
    }
    out << "entries read: " << read << '\n' << endLine(reader.endedCleanly(), reader.endReason()) << '\n';
    return reader.endedCleanly() ? 0 : 1;
}

int extract(const QString& path, const QString& dir, QTextStream& out, QTextStream& err) {
    const QFileInfo target(dir);
    // Only an existing path that is not a folder is turned down here; a missing one goes on to the
    // extractor.
    if (target.exists() && !target.isDir()) {
        err << "morvex-tool archive: " << dir << " is not a folder\n";
        return 2;
    }
    const ExtractOutcome outcome = extractArchive(path, dir);
    if (!outcome.opened) {
        err << "morvex-tool archive: cannot open " << path << ": " << outcome.error << '\n';
        return 2;
    }
    for (const auto& p : outcome.written)
        out << "wrote\t" << printableName(p.name) << '\t' << p.size << '\n';
    for (const auto& p : outcome.refused)
        out << "refused\t" << printableName(p.name) << '\t' << p.reason << '\n';
    for (const auto& p : outcome.failed)
        out << "failed\t" << printableName(p.name) << '\t' << p.reason << '\n';
    for (const auto& name : outcome.repeated)
        err << "morvex-tool archive: \"" << printableName(name)
            << "\" is in the archive more than once; the file holds the later entry\n";
    if (outcome.passedOver > 0)
        out << "passed over " << outcome.passedOver << " entries with an empty name\n";
    out << "written: " << outcome.written.size() << ", refused: " << outcome.refused.size()
        << ", failed: " << outcome.failed.size() << '\n';
    // Checked after the lists are printed, so the user still sees what happened to each picture.
    // It outranks a partial result and leaves out the closing line.
    if (!outcome.error.isEmpty()) {
        err << "morvex-tool archive: " << outcome.error << '\n';
        return 2;
    }
    out << endLine(outcome.endedCleanly, outcome.endReason) << '\n';
    // A repeated name counts as partial because the earlier picture is no longer in the folder.
    // Entries with an empty name do not: 5 written and 1 passed over still give 0 if the archive
    // ended cleanly.
    const bool partly = !outcome.refused.isEmpty() || !outcome.failed.isEmpty() ||
                        !outcome.repeated.isEmpty() || !outcome.endedCleanly;
    return partly ? 1 : 0;
}

int pack(const QString& dir, const QString& path, QTextStream& out, QTextStream& err) {
    if (!QFileInfo(dir).isDir()) {
        err << "morvex-tool archive: " << dir << " is not a folder\n";
        return 2;
    }
    const QStringList names = listPictureFiles(dir);
    if (names.isEmpty()) {
        err << "morvex-tool archive: " << dir << " holds no *.ico or *.jpg file; nothing written\n";
        return 2;
    }
    const PackOutcome outcome = packArchive(dir, names, path);
    // Printed before the check of outcome.written, so the reasons are shown even when no picture
    // could be packed.
    for (const auto& p : outcome.leftOut)
        err << "morvex-tool archive: left out \"" << printableName(p.name) << "\": " << p.reason << '\n';
    if (!outcome.written) {
        err << "morvex-tool archive: " << path << " was not written: " << outcome.error << '\n';
        return 2;
    }
    for (const auto& p : outcome.packed)
        out << "packed\t" << printableName(p.name) << '\t' << p.size << '\n';
    out << "wrote " << path << ": " << outcome.packed.size() << " entries, " << outcome.archiveSize
        << " bytes\n";
    // With three pictures and one of them left out, two are packed and the status is 1.
    return outcome.leftOut.isEmpty() ? 0 : 1;
}

} // namespace

int runArchiveCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    // value() yields an empty string when there are no arguments, which leads to the "missing
    // operation" message below; at() would need an element to be there.
    const QString sub = args.value(0);
    int status = 2;
    // The size includes the operation word, so list takes 2 and the others 3. A surplus argument
    // ends in the usage error instead of being ignored.
    if (sub == QLatin1String("list") && args.size() == 2)
        status = list(args.at(1), out, err);
    else if (sub == QLatin1String("extract") && args.size() == 3)
        status = extract(args.at(1), args.at(2), out, err);
    else if (sub == QLatin1String("pack") && args.size() == 3)
        status = pack(args.at(1), args.at(2), out, err);
    else
        status = usageError(
            err, sub.isEmpty() ? QStringLiteral("missing operation")
                               : QStringLiteral("wrong operation or arguments: %1").arg(args.join(u' ')));
    out.flush();
    err.flush();
    return status;
}

} // namespace morvex::pictures
