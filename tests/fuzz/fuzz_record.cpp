// The record's decode and record write's standard input, on any bytes:
// - as a data file's first bytes: every field reads, and writing back what was read changes no
//   byte (Windows-1252 maps every byte to a character and back);
// - as record write's input: accepted only when it is valid UTF-8 and strict JSON; what is
//   accepted lands in the named fields (cut to the width), and nothing else changes.

#include "fuzz_check.h"

#include "platform/cp1252.h"
#include "record/incident_record.h"
#include "record/record_commands.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

using namespace morvex;

namespace {

void decode(const QByteArray& bytes) {
    const IncidentRecord record = IncidentRecord::fromBytes(bytes);
    FUZZ_CHECK(record.bytes().size() == kRecordSize);
    const qsizetype n = std::min<qsizetype>(bytes.size(), kRecordSize);
    FUZZ_CHECK(record.bytes().left(n) == bytes.left(n));
    IncidentRecord again = record;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const int index = int(i);
        const QString value = record.value(index);
        FUZZ_CHECK(value.size() <= kFields[i].width);
        FUZZ_CHECK(!value.startsWith(QLatin1Char(' ')) && !value.endsWith(QLatin1Char(' ')));
        if (kFields[i].kind == FieldKind::Check) {
            const auto state = record.checkState(index);
            FUZZ_CHECK(!state || (*state >= 0 && *state <= 2));
        }
        if (kFields[i].kind != FieldKind::Reserved) again.setField(index, record.field(index));
    }
    FUZZ_CHECK(again.bytes() == record.bytes());
}

void writeInput(const QByteArray& input) {
    RecordInput parsed;
    QString error;
    if (!parseRecordInput(input, &parsed, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    // Accepted input is UTF-8 through and through.
    FUZZ_CHECK(invalidUtf8Offset(input) < 0);
    const QByteArray text =
        input.startsWith("\xEF\xBB\xBF") ? input.mid(3) : input; // the decoder drops a BOM
    FUZZ_CHECK(QString::fromUtf8(text).toUtf8() == text);
    const IncidentRecord blank = IncidentRecord::blankForm();
    IncidentRecord record = blank;
    applyRecordInput(parsed, record);
    FUZZ_CHECK(record.bytes().size() == kRecordSize);
    QSet<int> named;
    for (const auto& [index, text] : parsed.values) {
        FUZZ_CHECK(index >= 0 && std::size_t(index) < kFields.size());
        FUZZ_CHECK(kFields[std::size_t(index)].kind != FieldKind::Reserved);
        FUZZ_CHECK(!named.contains(index));
        named.insert(index);
        const QString expected = IncidentRecord::stripSpaces(
            decodeCp1252(encodeCp1252(text).left(kFields[std::size_t(index)].width)));
        FUZZ_CHECK(record.value(index) == expected);
    }
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (named.contains(int(i)) || kFields[i].kind == FieldKind::Reserved) continue;
        FUZZ_CHECK(record.field(int(i)) == blank.field(int(i)));
    }
    FUZZ_CHECK(record.reserved() == (parsed.reserved ? *parsed.reserved : blank.reserved()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    decode(bytes);
    writeInput(bytes);
    return 0;
}
