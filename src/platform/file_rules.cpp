// The parts of the file rules that are the same on every system.

#include "platform/file_rules.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morvex {

OutputClash outputClash(const QString& output, const QStringList& inputs) {
    if (output.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) return OutputClash::DataFileName;
    const QFileInfo targetInfo(output);
    const QString target = targetInfo.canonicalFilePath();
    if (target.isEmpty()) return OutputClash::None; // nothing there yet: no input can be it
    // Only a file of the target's size can be the target; a stat per input is far cheaper than
    // resolving every input's path (an export may name thousands of files).
    const qint64 size = targetInfo.size();
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.size() == size && info.canonicalFilePath() == target) return OutputClash::AnInput;
    }
    return OutputClash::None;
}

QString systemReason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// The C library's reasons, on every system.
QList<KnownFileReason> cLibraryFileReasons() {
    using K = FileFailureKind;
    return {
        {K::NoSpace, systemReason(ENOSPC)},
#ifdef EDQUOT
        {K::NoSpace, systemReason(EDQUOT)},
#endif
        {K::PermissionDenied, systemReason(EACCES)},  {K::PermissionDenied, systemReason(EPERM)},
        {K::ReadOnlyFileSystem, systemReason(EROFS)}, {K::NotFound, systemReason(ENOENT)},
    };
}

const QList<KnownFileReason>& knownFileReasons() {
    static const QList<KnownFileReason> known = [] {
        using K = FileFailureKind;
        QList<KnownFileReason> list = systemFileReasons();
        list += {
            {K::ReadOnlyFile, QString::fromLatin1(kRefusalReadOnly)},
            {K::SymbolicLink, QString::fromLatin1(kRefusalSymbolicLink)},
            {K::NotRegular, QString::fromLatin1(kRefusalNotRegular)},
            {K::NotFolder, QString::fromLatin1(kRefusalNotFolder)},
            {K::FolderInTheWay, QString::fromLatin1(kRefusalFolderInTheWay)},
            {K::NotOpen, QString::fromLatin1(kFailureNotOpen)},
            {K::DrawingNotStarted, QString::fromLatin1(kDrawingNotStarted)},
            {K::PageNotStarted, QString::fromLatin1(kPageNotStarted)},
            {K::DocumentNotEnded, QString::fromLatin1(kDocumentNotEnded)},
        };
        // A text that stands for two kinds (a system's wording) keeps the first.
        QList<KnownFileReason> unique;
        for (const KnownFileReason& r : std::as_const(list))
            if (!r.text.isEmpty() && std::none_of(unique.cbegin(), unique.cend(),
                                                  [&](const KnownFileReason& u) { return u.text == r.text; }))
                unique.append(r);
        list = unique;
        std::stable_sort(list.begin(), list.end(), [](const KnownFileReason& a, const KnownFileReason& b) {
            return a.text.size() > b.text.size();
        });
        return list;
    }();
    return known;
}

FileFailureKind fileFailureKind(const QString& reason) {
    for (const KnownFileReason& known : knownFileReasons())
        if (known.text == reason) return known.kind;
    return FileFailureKind::Other;
}

bool isTemporaryName(const QString& name, qint64* process) {
    static const QRegularExpression replacing(QStringLiteral("^\\.mvx([0-9]+)_[0-9a-f]{8}\\.tmp$"));
    static const QRegularExpression earlier(QStringLiteral("^\\.mvx[0-9a-f]{8}\\.tmp$"));
    static const QRegularExpression batch(QStringLiteral("^\\.Morvex_extract_([0-9]+)_[0-9]+\\.tmp$"));
    qint64 pid = 0;
    bool matched = false;
    for (const QRegularExpression* re : {&replacing, &batch}) {
        const QRegularExpressionMatch m = re->match(name);
        if (m.hasMatch()) {
            matched = true;
            pid = m.captured(1).toLongLong();
            break;
        }
    }
    if (!matched) matched = earlier.match(name).hasMatch();
    if (process) *process = pid;
    return matched;
}

qint64 CheckedFile::writeData(const char* data, qint64 length) {
    qint64 done = 0;
    while (done < length) {
        // A short write is followed by another, which brings out the system's reason.
        const qint64 n = QFile::writeData(data + done, length - done);
        if (n <= 0) {
            if (m_failure.isEmpty()) m_failure = errorString();
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

namespace {
// Taken when the program's code is loaded, before main() runs.
const QDateTime g_processStart = QDateTime::currentDateTimeUtc();
} // namespace

QDateTime processStartTime() {
    return g_processStart;
}

} // namespace morvex
