#include "record/incident_record.h"

#include "platform/cp1252.h"

#include <cstring>

namespace morvex {
namespace {

constexpr int kReservedOffset = 1175;
constexpr int kReservedSize = 30;

} // namespace

IncidentRecord::IncidentRecord() : m_bytes(kRecordSize, '\0') {}

IncidentRecord IncidentRecord::blankForm() {
    // Made once; copies share the bytes until one is changed.
    static const IncidentRecord blank = [] {
        IncidentRecord r;
        char* bytes = r.m_bytes.data();
        for (const RecordField& f : kFields) {
            if (f.kind == FieldKind::Reserved) continue;
            std::memset(bytes + f.offset, f.kind == FieldKind::Check ? '2' : ' ', std::size_t(f.width));
        }
        return r;
    }();
    return blank;
}

IncidentRecord IncidentRecord::fromBytes(const QByteArray& bytes) {
    if (bytes.size() == kRecordSize) {
        IncidentRecord r;
        r.m_bytes = bytes;
        return r;
    }
    IncidentRecord r = blankForm();
    // Only the first n bytes are replaced: an input of 2282 bytes fills the first half and leaves
    // the other 2282 as blankForm() made them.
    const qsizetype n = std::min<qsizetype>(bytes.size(), kRecordSize);
    r.m_bytes.replace(0, n, QByteArrayView(bytes).first(n));
    return r;
}

QString IncidentRecord::field(int index) const {
    const RecordField& f = kFields.at(static_cast<std::size_t>(index));
    return decodeCp1252(QByteArrayView(m_bytes).sliced(f.offset, f.width));
}

QString IncidentRecord::value(int index) const {
    // Spaces are the same byte in the code page: strip them before decoding.
    const RecordField& f = kFields.at(static_cast<std::size_t>(index));
    QByteArrayView bytes = QByteArrayView(m_bytes).sliced(f.offset, f.width);
    while (!bytes.isEmpty() && bytes.front() == ' ')
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && bytes.back() == ' ')
        bytes.chop(1);
    return decodeCp1252(bytes);
}

void IncidentRecord::setField(int index, const QString& text) {
    const RecordField& f = kFields.at(static_cast<std::size_t>(index));
    QByteArray encoded = encodeCp1252(text).left(f.width);
    encoded.append(QByteArray(f.width - encoded.size(), ' '));
    m_bytes.replace(f.offset, f.width, encoded);
}

std::optional<int> IncidentRecord::checkState(int index) const {
    // Compared without padding, so "1 " gives 1 while "01" gives nullopt.
    const QString v = value(index);
    if (v == QLatin1String("0")) return 0;
    if (v == QLatin1String("1")) return 1;
    if (v == QLatin1String("2")) return 2;
    return std::nullopt;
}

QByteArray IncidentRecord::reserved() const {
    return m_bytes.mid(kReservedOffset, kReservedSize);
}

void IncidentRecord::setReserved(const QByteArray& thirtyBytes) {
    QByteArray b = thirtyBytes.left(kReservedSize);
    b.append(QByteArray(kReservedSize - b.size(), '\0'));
    m_bytes.replace(kReservedOffset, kReservedSize, b);
}

QString IncidentRecord::stripSpaces(const QString& text) {
    // For "  a b " begin stops at 2 and end at 5, giving "a b"; with spaces only they meet and the
    // result is empty.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace morvex
