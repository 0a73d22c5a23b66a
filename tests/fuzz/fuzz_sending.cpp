// What sending reads that others could have written: the note beside the picture archive (a
// file in the program's folder, which anybody may edit or copy in) and the working group's
// address (a setting a site ships, or typed). A note that parses gives back times and numbers
// that write and read back the same; an address taken as good is one name@domain that cannot
// break out of the mail program's arguments.

#include "fuzz_check.h"

#include "outbox/operator_address.h"
#include "pictures/picture_provenance.h"
#include "platform/cp1252.h"

#include <cstddef>
#include <cstdint>

using namespace morvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const std::optional<pictures::ProvenanceNote> note = pictures::parseProvenance(bytes)) {
        FUZZ_CHECK(note->packedAt.isValid() && note->modified.isValid());
        FUZZ_CHECK(note->size >= 0 && note->count >= 0);
        FUZZ_CHECK(stampFromText(stampText(note->packedAt)) == note->packedAt);
        FUZZ_CHECK(stampFromText(stampText(note->modified)) == note->modified);
    }

    for (const QString& typed : {QString::fromUtf8(bytes), decodeCp1252(bytes)}) {
        if (outbox::addressProblem(typed) != outbox::AddressProblem::None) continue;
        const QString a = outbox::cleanAddress(typed);
        FUZZ_CHECK(a.count(QLatin1Char('@')) == 1);
        FUZZ_CHECK(!a.startsWith(QLatin1Char('-')));
        FUZZ_CHECK(!a.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive));
        for (const QChar c : a)
            FUZZ_CHECK(!c.isSpace() && c != QLatin1Char('?') && c != QLatin1Char('&') &&
                       c.unicode() >= 0x20 && c.category() != QChar::Other_Control);
    }
    return 0;
}
