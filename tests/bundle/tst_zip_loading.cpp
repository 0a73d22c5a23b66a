// libzip is loaded when the first bundle is read or written, not when a program starts: a
// program of the bundle library alone (this test links nothing of libzip itself).

#include "bundle/bundle_reader.h"

#include <QFile>
#include <QTest>

namespace {

// Whether a library of that file name is mapped into this process now.
bool mapped(const QByteArray& library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/" + library)) return true;
    return false;
}

} // namespace

class TestZipLoading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        if (!QFile::exists(QStringLiteral("/proc/self/maps")))
            QSKIP("no /proc/self/maps to read the libraries from");
    }
    // In test order: nothing of libzip at start, then a bundle read loads it and reads with it.
    void notLoadedAtStart() {
        QVERIFY(!mapped("libzip.so"));
        QVERIFY(!mapped("libcrypto.so"));
    }
    void loadedByTheFirstBundleRead() {
        // A ZIP file's first bytes and nothing else: libzip itself refuses it.
        const morvex::bundle::ReceivedFile read =
            morvex::bundle::readBundleBytes(QByteArray("PK\x03\x04 not really", 16), QStringLiteral("x.zip"));
        QVERIFY(!read.ok);
        QVERIFY(mapped("libzip.so"));
        // libzip's own words for it, not the ones given without libzip.
        QVERIFY2(read.reason.contains(QLatin1String("Not a zip archive")), qPrintable(read.reason));
    }
};

QTEST_GUILESS_MAIN(TestZipLoading)
#include "tst_zip_loading.moc"
