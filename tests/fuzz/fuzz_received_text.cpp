// The texts of a received incident that the operator's side reads as values: the coordinates
// box, the measurement boxes, and the connection text of export --postgres. Any input gives an
// answer, and an answer keeps its promises: a point lies on the globe, a value is finite and
// its text is the input's, a connection's description
// never depends on its password.

#include "fuzz_check.h"

#include "export/coordinates.h"
#include "export/database_target.h"
#include "norm/norm.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace morvex::exporting;
namespace norm = morvex::norm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        const auto p = parseCoordinates(text);
        if (p) {
            FUZZ_CHECK(std::isfinite(p->latitude) && std::fabs(p->latitude) <= 90);
            FUZZ_CHECK(std::isfinite(p->longitude) && std::fabs(p->longitude) <= 180);
        }
        const auto again = parseCoordinates(text);
        FUZZ_CHECK(p.has_value() == again.has_value());
        break;
    }
    case 1: {
        const norm::Measure measure = norm::Measure(data[0] / 3 % 4);
        const norm::MeasuredValue v = norm::parseMeasuredValue(text, measure);
        FUZZ_CHECK(v.text == text.trimmed());
        FUZZ_CHECK(std::isfinite(v.value));
        FUZZ_CHECK((v.kind == norm::MeasuredValue::Kind::Empty) == text.trimmed().isEmpty());
        const norm::Verdict verdict = norm::judgeWithin(v, 47, 70);
        FUZZ_CHECK((verdict == norm::Verdict::Unparsed) == (v.kind == norm::MeasuredValue::Kind::Unparsed));
        break;
    }
    default: {
        QString error;
        const auto target = DatabaseTarget::postgres(text, &error);
        FUZZ_CHECK(target.has_value() == error.isEmpty());
        if (!target) break;
        // The password has no part in how the database is named: two passwords, one description.
        // (Given first, so that the text's own pairs stay as they are; a later one wins.)
        const auto one = DatabaseTarget::postgres(QStringLiteral("password=first-secret ") + text, &error);
        const auto two =
            DatabaseTarget::postgres(QStringLiteral("password='another secret' ") + text, &error);
        FUZZ_CHECK(one && two);
        FUZZ_CHECK(one->describe() == two->describe());
        FUZZ_CHECK(one->describe() == target->describe());
        break;
    }
    }
    return 0;
}
