// A field meter's log from anywhere: any bytes give a table or a named refusal, and the plan
// of what goes into the channel rows keeps its promises: at most ten rows in the file's order,
// every value a box would get passes that box's key filter and width, and the norm reads it.

#include "fuzz_check.h"

#include "editor/core/key_filter_table.h"
#include "editor/core/meter_rows.h"
#include "meter/meter_file.h"
#include "norm/norm.h"
#include "record/field_catalogue.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

using namespace morvex;
using namespace morvex::meter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ReadResult read =
        readMeterBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!read.ok()) {
        FUZZ_CHECK(!englishRefusal(read).isEmpty());
        FUZZ_CHECK(read.table.rows.empty());
        return 0;
    }
    const Table& t = read.table;
    FUZZ_CHECK(!t.columns.empty() && int(t.columns.size()) <= kMaxColumns);
    FUZZ_CHECK(!t.rows.empty() && int(t.rows.size()) <= kMaxRows);
    int lastLine = t.headerLine;
    for (const Row& r : t.rows) {
        FUZZ_CHECK(r.cells.size() == qsizetype(t.columns.size()));
        FUZZ_CHECK(r.line > lastLine);
        lastLine = r.line;
        for (const QString& c : r.cells)
            FUZZ_CHECK(c.size() <= kMaxCellChars);
    }
    const ColumnMap map = guessedMap(t);
    FUZZ_CHECK(map.size() == t.columns.size());
    // The same map read back from its stored text.
    if (mapUsesAnyBox(map)) FUZZ_CHECK(mapFromText(mapText(map), t) == map);

    const Plan plan = planRows(t, map);
    FUZZ_CHECK(plan.taken() <= kFormRows);
    int next = 1;
    for (const PlannedRow& r : plan.rows) {
        if (r.formRow == 0) continue;
        FUZZ_CHECK(r.formRow == next++);
        FUZZ_CHECK(!r.value(Box::Channel).boxText().isEmpty());
        for (Box b : kBoxes) {
            const QString text = r.value(b).boxText();
            const char* control = controlOf(r.formRow, b);
            const int field = fieldIndexOfControl(control);
            FUZZ_CHECK(field >= 0);
            FUZZ_CHECK(text.size() <= kFields[std::size_t(field)].width);
            const KeyFilter filter = keyFilterOf(txtFieldsIndex(QString::fromLatin1(control)));
            for (QChar c : text)
                FUZZ_CHECK(c.unicode() < 256 && filterTypedCode(filter, c.unicode()) == int(c.unicode()));
            // Every measurement the boxes get is one the norm reads as a value.
            if (!text.isEmpty() && b != Box::Channel) {
                const norm::Measure measure = b == Box::Level  ? norm::Measure::Level
                                              : b == Box::Cber ? norm::Measure::Cber
                                              : b == Box::Mer  ? norm::Measure::Mer
                                                               : norm::Measure::CarrierToNoise;
                FUZZ_CHECK(norm::parseMeasuredValue(text, measure).kind !=
                           norm::MeasuredValue::Kind::Unparsed);
            }
        }
    }
    return 0;
}
