// The settings store's file on any bytes: what QSettings reads from it, written again by the
// store, reads back the same (keys, texts, lists and bytes), so a write never changes a value
// that was edited into the file by hand.

#include "fuzz_check.h"

#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

using namespace morvex;

namespace {

QString scratch(const char* what) {
    // A new name each time: QSettings keeps what it read of a file by its name.
    static quint64 serial = 0;
    return QDir::tempPath() +
           QStringLiteral("/fuzz_settings_%1_%2_%3.ini").arg(::getpid()).arg(what).arg(++serial);
}

QMap<QString, QVariant> readBack(const QByteArray& bytes) {
    const QString path = scratch("in");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
    }
    QMap<QString, QVariant> values;
    {
        const QSettings s(path, QSettings::IniFormat);
        for (const QString& key : s.allKeys())
            if (SettingsStore::keptKey(key)) values.insert(key, s.value(key)); // as the store reads it
    }
    QFile::remove(path);
    return values;
}

// The kinds of value the store keeps as they are; anything else QSettings makes of a hand edit
// ("@Point(1 2)") is read by nobody and may come back as text.
bool kept(const QVariant& v) {
    const int type = v.typeId();
    return !v.isValid() || type == QMetaType::QString || type == QMetaType::QStringList ||
           type == QMetaType::QByteArray;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QMap<QString, QVariant> first =
        readBack(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QMap<QString, QVariant> second = readBack(SettingsStore::iniText(first));
    if (first.keys() != second.keys())
        std::fprintf(stderr, "written: %s\nkeys read: %s\nkeys again: %s\n",
                     SettingsStore::iniText(first).constData(),
                     qPrintable(first.keys().join(QLatin1Char('|'))),
                     qPrintable(second.keys().join(QLatin1Char('|'))));
    FUZZ_CHECK(first.keys() == second.keys());
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (!kept(it.value())) continue;
        const QVariant& again = second.value(it.key());
        if (again != it.value())
            std::fprintf(stderr, "key %s: read %s, again %s\n", qPrintable(it.key()),
                         qPrintable(it.value().toString()), qPrintable(again.toString()));
        if (it.value().typeId() == QMetaType::QStringList)
            FUZZ_CHECK(again.toStringList() == it.value().toStringList());
        else
            FUZZ_CHECK(again == it.value());
    }
    return 0;
}
