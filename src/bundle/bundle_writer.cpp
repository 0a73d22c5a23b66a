/*
 * Packs an incident's data file, optional picture archive and printed report into one ZIP together
 * with a manifest of sizes and hashes. writeBundle() first reads and measures every input, because
 * the manifest must be complete before it can be added as a member. It then opens the output
 * through a replacing file and queues the members; their content is read and written when
 * zip_close() runs. Buffers, check data and output objects must therefore live until that call is
 * over. Problems come back in a BundleOutcome as a kind plus details, from which englishText()
 * makes the message.
 */
#include "bundle/bundle_writer.h"

#include "bundle/zip_io.h"
#include "platform/file_rules.h"
#include "platform/version.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <list>

namespace morvex::bundle {

namespace {

const int kCompanyField = fieldIndexOfKey("Instaladora_empresa");
const int kDateField = fieldIndexOfKey("Ubicacion_Fecha");

// Reduces a company name to ASCII letters, digits and single hyphens for use in a file name.
// "Ñandú & Cía. S.L." becomes "Nandu-Cia-S-L". The result is empty when nothing can be kept.
QString reducedCompany(const QString& company) {
    QString out;
    bool pendingHyphen = false;
    // Form D splits an accented letter into the base letter and its mark, so dropping the marks
    // keeps the letter. Letters without such a split, like "ø", count as separators.
    for (const QChar c : company.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        const char16_t u = c.unicode();
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!keep) {
            // The hyphen is only noted here and written before the next kept character. A run of
            // separators thus gives one hyphen, and none stands at the start or the end.
            pendingHyphen = !out.isEmpty();
            continue;
        }
        if (pendingHyphen) out += QLatin1Char('-');
        pendingHyphen = false;
        out += c;
        // Tested after the append: from 39 characters, a hyphen and a letter go in together and
        // the result has 41, the longest possible.
        if (out.size() >= 40) break;
    }
    return out;
}

// Reads in blocks, so the file's size does not matter for memory. The cap is held against the
// bytes really read, and size and sha are set only on success.
bool hashFile(const QString& path, qint64 cap, qint64* size, QString* sha, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0) {
            *error = file.errorString();
            return false;
        }
        if (n == 0) break;
        total += n;
        if (total > cap) {
            *error = QStringLiteral("larger than %1 bytes").arg(cap);
            return false;
        }
        hash.addData(QByteArrayView(buffer.constData(), n));
    }
    *size = total;
    *sha = QString::fromLatin1(hash.result().toHex());
    return true;
}

} // namespace

// The first 8 digits of the record's hash keep apart two incidents of the same company and day,
// while the same record gets the same name each time. The date is written year first, so names
// sort by day; a field that is not a valid date gives "sin-fecha".
QString bundleFileName(const IncidentRecord& record) {
    const QDate date = QDate::fromString(record.value(kDateField), QStringLiteral("dd/MM/yyyy"));
    const QString company = reducedCompany(record.value(kCompanyField));
    return QStringLiteral("Morvex_%1_%2_%3.zip")
        .arg(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("sin-fecha"),
             company.isEmpty() ? QStringLiteral("sin-empresa") : company, sha256Hex(record.bytes()).left(8));
}

QString BundleOutcome::englishText() const {
    switch (problem) {
    case BundleProblem::None:
        return QString();
    case BundleProblem::Unreadable:
        return QStringLiteral("%1 cannot be read: %2").arg(file, reason);
    case BundleProblem::NotRegular:
        return QStringLiteral("%1 cannot be read: not a regular file").arg(file);
    case BundleProblem::TooLarge:
        // The same problem covers two members, and file tells which; size appears in the report's
        // text only.
        return file == QLatin1String(kDataMember)
                   ? QStringLiteral("%1 is larger than a data file can be").arg(file)
                   : QStringLiteral("the report is larger than %1 bytes").arg(size);
    case BundleProblem::NoReport:
        return QStringLiteral("%1 holds no report (%2 bytes)").arg(file).arg(size);
    case BundleProblem::NotWritten:
        return QStringLiteral("cannot write \"%1\": %2").arg(file, reason);
    }
    return QString();
}

// Everything that can be refused is refused before the output is opened, so a bad input leaves an
// existing bundle at that path untouched.
BundleOutcome writeBundle(const BundleInput& input, const QString& outPath) {
    BundleOutcome outcome;
    // Returns a copy of the outcome, with whatever part of the manifest was filled by then. The
    // text is made last because it is built from the fields set before it.
    auto fail = [&](BundleProblem problem, const QString& file, const QString& reason, qint64 size = 0) {
        outcome.problem = problem;
        outcome.file = file;
        outcome.reason = reason;
        outcome.size = size;
        outcome.error = outcome.englishText();
        return outcome;
    };
    const QString dataMember = QLatin1String(kDataMember);
    const QString pictureMember = QLatin1String(kPictureMember);

    // The data file, whole: a few kilobytes, and exactly what goes into the bundle.
    QFile dataFile(input.dataFile);
    const QFileInfo dataInfo(input.dataFile);
    // A path that does not exist passes this test on purpose: open() then fails and supplies the
    // reason.
    if (dataInfo.exists() && !dataInfo.isFile())
        return fail(BundleProblem::NotRegular, dataMember, QString());
    if (!dataFile.open(QIODevice::ReadOnly))
        return fail(BundleProblem::Unreadable, dataMember, dataFile.errorString());
    // One byte more than the cap is enough to tell a file that is too large from one of exactly
    // the largest size.
    const QByteArray data = dataFile.read(memberSizeCap(dataMember) + 1);
    if (dataFile.error() != QFileDevice::NoError)
        return fail(BundleProblem::Unreadable, dataMember, dataFile.errorString());
    if (data.size() > memberSizeCap(dataMember))
        return fail(BundleProblem::TooLarge, dataMember, QString(), memberSizeCap(dataMember));
    if (!DataFile::reportExists(data.size()))
        return fail(BundleProblem::NoReport, dataMember, QString(), data.size());
    const IncidentRecord record = IncidentRecord::fromBytes(data);

    Manifest& manifest = outcome.manifest;
    manifest.programVersion = QString::fromLatin1(kVersionText);
    manifest.recordSha256 = sha256Hex(record.bytes());
    manifest.measurementDate = record.value(kDateField);
    manifest.company = record.value(kCompanyField);
    manifest.members.append({QLatin1String(kDataMember), data.size(), sha256Hex(data)});

    // Holds the size and hash of the first pass over the picture archive for the second one, when
    // libzip streams the file into the bundle. The source keeps a pointer to it, so it must
    // outlive zip_close().
    StreamedFileCheck pictureCheck;
    if (!input.pictureArchive.isEmpty()) {
        QString error;
        const QFileInfo info(input.pictureArchive);
        if (info.exists() && !info.isFile()) return fail(BundleProblem::NotRegular, pictureMember, QString());
        // The largest qint64 as cap means no limit for the picture archive.
        if (!hashFile(input.pictureArchive, std::numeric_limits<qint64>::max(), &pictureCheck.size,
                      &pictureCheck.sha256, &error))
            return fail(BundleProblem::Unreadable, pictureMember, error);
        manifest.members.append({QLatin1String(kPictureMember), pictureCheck.size, pictureCheck.sha256});
    }
    if (input.reportPdf.size() > kMaxReportSize)
        return fail(BundleProblem::TooLarge, QLatin1String(kReportMember), QString(), kMaxReportSize);
    manifest.members.append(
        {QLatin1String(kReportMember), input.reportPdf.size(), sha256Hex(input.reportPdf)});
    // Made only now that all members are listed; a later change to the manifest would not reach
    // the bundle.
    const QByteArray json = manifestJson(manifest);

    outcome.path = outPath.isEmpty()
                       ? QFileInfo(input.dataFile).absoluteDir().filePath(bundleFileName(record))
                       : outPath;
    // The sink holds pointers to target and fileReason. Both are declared before owner, so the
    // archive is discarded while they still exist.
    ReplacingFile target(outcome.path);
    QString fileReason;
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* sink = replacingFileSink(&target, &fileReason, &zerr);
    zip_t* archive = sink ? zip_open_from_source(sink, ZIP_CREATE | ZIP_TRUNCATE, &zerr) : nullptr;
    if (!archive) {
        const QString why = zipErrorText(&zerr);
        if (sink) zip_source_free(sink);
        zip_error_fini(&zerr);
        return fail(BundleProblem::NotWritten, outcome.path, why);
    }
    zip_error_fini(&zerr);
    // Covers the returns between here and release(): they discard the unfinished archive.
    ZipArchive owner(archive);
    const time_t mtime =
        time_t((input.now.isValid() ? input.now : QDateTime::currentDateTime()).toSecsSinceEpoch());

    // libzip owns the source once zip_file_add() succeeds; before that it must be freed here. A
    // null source means its creation failed. The picture archive is the one member added without
    // compression.
    auto add = [&](const char* name, zip_source_t* source, bool compress) {
        if (!source) return false;
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        zip_file_set_mtime(archive, zip_uint64_t(index), mtime, 0);
        return true;
    };
    // The buffers stay alive until zip_close(), which reads them.
    if (!add(kDataMember, zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0), true) ||
        (!input.pictureArchive.isEmpty() &&
         !add(kPictureMember, streamedFileSource(input.pictureArchive, &pictureCheck, zip_get_error(archive)),
              false)) ||
        !add(kReportMember,
             zip_source_buffer(archive, input.reportPdf.constData(), zip_uint64_t(input.reportPdf.size()), 0),
             true) ||
        !add(kManifestMember, zip_source_buffer(archive, json.constData(), zip_uint64_t(json.size()), 0),
             true))
        return fail(BundleProblem::NotWritten, outcome.path, zipErrorText(archive));

    // The real work happens here, so errors in reading the pictures or writing the file show up
    // only now. On failure the archive stays open, which is why its error text can still be read.
    if (zip_close(archive) != 0) {
        // owner discards the archive, the sink cancels the file
        if (!pictureCheck.reason.isEmpty())
            return fail(BundleProblem::Unreadable, pictureMember, pictureCheck.reason);
        // The reason noted by the file sink is preferred, being closer to the cause than libzip's
        // own text.
        return fail(BundleProblem::NotWritten, outcome.path,
                    fileReason.isEmpty() ? zipErrorText(archive) : fileReason);
    }
    (void)owner.release(); // closed, and freed by zip_close()
    outcome.written = true;
    return outcome;
}

} // namespace morvex::bundle
