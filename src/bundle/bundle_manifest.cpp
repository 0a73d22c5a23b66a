#include "bundle/bundle_manifest.h"

#include "platform/sha256.h"
#include "record/field_catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace morvex::bundle {

namespace {

// Writer and parser share these keys; renaming a required one makes manifests already written fail
// to parse.
const QString kKeyVersion = QStringLiteral("program_version");
const QString kKeyRecord = QStringLiteral("record_sha256");
const QString kKeyDate = QStringLiteral("measurement_date");
const QString kKeyCompany = QStringLiteral("company");
const QString kKeyMembers = QStringLiteral("members");
const QString kKeyName = QStringLiteral("name");
const QString kKeySize = QStringLiteral("size");
const QString kKeySha = QStringLiteral("sha256");

// A name from the manifest as a message shows it: control characters escaped, so that no name
// can break or forge a line of the operator's output.
QString shown(const QString& name) {
    // A line feed, for example, comes out as the four characters \x0a; printable characters pass
    // unchanged.
    QString out;
    for (const QChar c : name)
        out += c.unicode() < 0x20 || c.unicode() == 0x7f
                   ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                   : QString(c);
    return out;
}

bool isSha256Hex(const QString& text) {
    // Anchored whole: "$" alone would let a final line break through.
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    return hex.match(text).hasMatch();
}

} // namespace

// The result points into members, so it holds only while that list is unchanged and the Manifest
// lives; null when the name is not listed.
const ManifestMember* Manifest::member(const QString& name) const {
    for (const ManifestMember& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

// toHex gives lowercase digits, the one form isSha256Hex accepts, so digests made here pass the
// parser.
QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(sha256(bytes).toHex());
}

// kManifestMember is not among these names, although memberSizeCap has a limit for it: the
// manifest does not list itself.
bool isKnownMember(const QString& name) {
    return name == QLatin1String(kDataMember) || name == QLatin1String(kPictureMember) ||
           name == QLatin1String(kReportMember);
}

qint64 memberSizeCap(const QString& name) {
    if (name == QLatin1String(kManifestMember)) return kMaxManifestSize;
    if (name == QLatin1String(kDataMember)) return kMaxDataRecords * kRecordSize;
    if (name == QLatin1String(kReportMember)) return kMaxReportSize;
    if (name == QLatin1String(kPictureMember)) return kMaxBundlePictures;
    return std::numeric_limits<qint64>::max();
}

QString memberSizeLimit(const QString& name) {
    if (name == QLatin1String(kManifestMember)) return QStringLiteral("the 64 KiB %1 may take").arg(name);
    if (name == QLatin1String(kDataMember))
        return QStringLiteral("the %1 records a data file may hold").arg(kMaxDataRecords);
    if (name == QLatin1String(kReportMember)) return QStringLiteral("the 16 MiB a report may take");
    if (name == QLatin1String(kPictureMember))
        return QStringLiteral("the 2 GiB a bundle's pictures may take");
    return QStringLiteral("what such a file can be");
}

QByteArray manifestJson(const Manifest& manifest) {
    QJsonArray members;
    for (const ManifestMember& m : manifest.members)
        members.append(QJsonObject{{kKeyName, m.name}, {kKeySize, double(m.size)}, {kKeySha, m.sha256}});
    const QJsonObject o{{kKeyVersion, manifest.programVersion},
                        {kKeyRecord, manifest.recordSha256},
                        {kKeyDate, manifest.measurementDate},
                        {kKeyCompany, manifest.company},
                        {kKeyMembers, members}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool parseManifest(const QByteArray& json, Manifest* manifest, QString* error) {
    auto fail = [&](const QString& why) {
        *error = QStringLiteral("%1: %2").arg(QLatin1String(kManifestMember), why);
        return false;
    };
    if (json.size() > kMaxManifestSize)
        return fail(QStringLiteral("larger than %1 bytes").arg(kMaxManifestSize));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not valid JSON at byte offset %1 (%2)")
                        .arg(parseError.offset)
                        .arg(parseError.errorString()));
    if (!doc.isObject()) return fail(QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();

    Manifest result;
    auto text = [&](const QString& key, QString* into, bool required) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() && !required) return true;
        if (!v.isString()) return fail(QStringLiteral("\"%1\" is missing or not a text").arg(key));
        *into = v.toString();
        return true;
    };
    if (!text(kKeyVersion, &result.programVersion, true) || !text(kKeyRecord, &result.recordSha256, true) ||
        !text(kKeyDate, &result.measurementDate, false) || !text(kKeyCompany, &result.company, false))
        return false;
    if (!isSha256Hex(result.recordSha256))
        return fail(QStringLiteral("\"%1\" is not 64 lowercase hexadecimal digits").arg(kKeyRecord));

    const QJsonValue membersValue = o.value(kKeyMembers);
    if (!membersValue.isArray())
        return fail(QStringLiteral("\"%1\" is missing or not a list").arg(kKeyMembers));
    QSet<QString> seen;
    for (const QJsonValue& entry : membersValue.toArray()) {
        if (!entry.isObject()) return fail(QStringLiteral("a member is not a JSON object"));
        const QJsonObject mo = entry.toObject();
        ManifestMember m;
        if (!mo.value(kKeyName).isString()) return fail(QStringLiteral("a member has no name"));
        m.name = mo.value(kKeyName).toString();
        if (!isKnownMember(m.name))
            return fail(QStringLiteral("lists an unknown member \"%1\"").arg(shown(m.name)));
        if (seen.contains(m.name)) return fail(QStringLiteral("lists \"%1\" twice").arg(m.name));
        seen.insert(m.name);
        // JSON numbers are doubles: a size is exact only up to 2^53, far above any member.
        const QJsonValue size = mo.value(kKeySize);
        const double d = size.toDouble(-1);
        if (!size.isDouble() || !(d >= 0 && d <= 9007199254740992.0) || d != std::floor(d))
            return fail(QStringLiteral("the size of \"%1\" is not a whole number of bytes").arg(m.name));
        m.size = qint64(d);
        if (m.size > memberSizeCap(m.name))
            return fail(QStringLiteral("\"%1\" is said to be %2 bytes, more than %3")
                            .arg(m.name)
                            .arg(m.size)
                            .arg(memberSizeLimit(m.name)));
        if (!mo.value(kKeySha).isString() || !isSha256Hex(mo.value(kKeySha).toString()))
            return fail(
                QStringLiteral("the SHA-256 of \"%1\" is not 64 lowercase hexadecimal digits").arg(m.name));
        m.sha256 = mo.value(kKeySha).toString();
        result.members.append(m);
    }
    if (!seen.contains(QLatin1String(kDataMember)))
        return fail(QStringLiteral("does not list \"%1\"").arg(QLatin1String(kDataMember)));
    *manifest = std::move(result);
    return true;
}

} // namespace morvex::bundle
