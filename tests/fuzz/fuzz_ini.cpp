// The INI document on any bytes: parse, change one value, write, read back. The value comes back
// as it was set, and no other value of the file changes; a document written without a change
// reads back the same.

#include "fuzz_check.h"

#include "platform/cp1252.h"
#include "transfer/ini_document.h"

#include <cstddef>
#include <cstdint>

using namespace morvex;

namespace {

struct Value {
    QString section, key, value;
};

QList<Value> allValues(const IniDocument& doc) {
    QList<Value> all;
    for (const QString& section : doc.sectionNames())
        for (const QString& key : doc.keys(section))
            all.append({section, key, doc.value(section, key).value_or(QStringLiteral("<missing>"))});
    return all;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the section and key to change (an existing one or a new one),
    // the last bytes up to the first of them are the new value; the whole input is the file.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniDocument doc = IniDocument::fromBytes(QByteArrayView(bytes).sliced(2));
    const QList<Value> before = allValues(doc);

    // Written without a change, the file reads back the same.
    FUZZ_CHECK(allValues(IniDocument::fromBytes(doc.toBytes())).size() == before.size());
    {
        const QList<Value> again = allValues(IniDocument::fromBytes(doc.toBytes()));
        for (qsizetype i = 0; i < before.size(); ++i)
            FUZZ_CHECK(again[i].section == before[i].section && again[i].key == before[i].key &&
                       again[i].value == before[i].value);
    }

    const QStringList sections = doc.sectionNames();
    const int s = data[0] % (sections.size() + 1);
    const QString section = s < sections.size() ? sections[s] : QStringLiteral("Nueva_seccion");
    const QStringList keys = doc.keys(section);
    const int k = data[1] % (keys.size() + 1);
    const QString key = k < keys.size() ? keys[k] : QStringLiteral("Clave_nueva");
    const QString value =
        decodeCp1252(QByteArrayView(bytes).last(std::min<qsizetype>(size - 2, data[1] % 40)));

    IniDocument changed = doc;
    if (!changed.setValue(section, key, value)) {
        // Only names that could not be read back are refused, and then nothing changes.
        FUZZ_CHECK(!IniDocument::isValidSectionName(section) || !IniDocument::isValidKeyName(key));
        FUZZ_CHECK(changed.toBytes() == doc.toBytes());
        return 0;
    }
    const IniDocument back = IniDocument::fromBytes(changed.toBytes());
    FUZZ_CHECK(back.value(section, key) == value);
    for (const Value& v : before) {
        if (sameName(v.section, section) && sameName(v.key, key)) continue;
        FUZZ_CHECK(back.value(v.section, v.key) == v.value);
    }
    return 0;
}
