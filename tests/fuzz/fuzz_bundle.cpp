// The bundle reader on any bytes: a ZIP archive checked against its incidencia.json, or (first
// byte 0) incidencia.json alone. Whatever comes in, a bundle is either taken whole, with a record
// of 4564 bytes whose hash its manifest names, or refused with a one-line reason.

#include "fuzz_check.h"

#include "bundle/bundle_manifest.h"
#include "bundle/bundle_reader.h"

#include <cstddef>
#include <cstdint>

using namespace morvex::bundle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.isEmpty() && bytes[0] == '\0') {
        Manifest manifest;
        QString error;
        if (parseManifest(bytes.mid(1), &manifest, &error)) {
            FUZZ_CHECK(manifest.member(QString::fromLatin1(kDataMember)));
            for (const ManifestMember& m : manifest.members) {
                FUZZ_CHECK(isKnownMember(m.name));
                FUZZ_CHECK(m.size >= 0 && m.size <= memberSizeCap(m.name));
                FUZZ_CHECK(m.sha256.size() == 64);
            }
        } else {
            FUZZ_CHECK(!error.isEmpty());
        }
        return 0;
    }
    const ReceivedFile received = readBundleBytes(bytes, QStringLiteral("fuzz.zip"));
    if (received.ok) {
        FUZZ_CHECK(received.incident.record.size() == 4564);
        FUZZ_CHECK(sha256Hex(received.incident.record) == received.incident.manifest.recordSha256);
        FUZZ_CHECK(received.incident.manifest.member(QString::fromLatin1(kDataMember)));
    } else {
        FUZZ_CHECK(!received.reason.isEmpty());
        FUZZ_CHECK(!received.reason.contains(QLatin1Char('\n')) &&
                   !received.reason.contains(QLatin1Char('\r')));
    }
    return 0;
}
