#include "full_disk.h"
#include "platform/cp1252.h"
#include "platform/program_lock.h"
#include "platform/settings_store.h"
#include "platform/sha256.h"
#include "platform/system_services.h"
#include "platform/twips.h"
#include "test_services.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace morvex;

class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyByteSurvivesARoundTrip();
    void codePageCharacters_data();
    void codePageCharacters();
    void charactersOutsideTheCodePageBecomeQuestionMarks();
    void settingsReadDefaultsAndWrite();
    void settingsApplicationsLiveApart();
    void settingsBatchWritesOnceAtTheEnd();
    void settingsFileReadsBackEveryValue_data();
    void settingsFileReadsBackEveryValue();
    void settingsOnAFullDiskKeepTheEarlierFile();
    void truthValues_data();
    void truthValues();
    void twipsConversion();
    void untitledBoxShowsTheApplicationTitle();
    void installedProgramFolders_data();
    void installedProgramFolders();
    void sha256OfEveryLengthAroundTheBlocks();
    void programLockInUseStaleOrImpossible();
    void programLockRemovedAtEveryEnd();
};

void TestPlatform::everyByteSurvivesARoundTrip() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString decoded = decodeCp1252(all);
    QCOMPARE(decoded.size(), 256);
    QVERIFY(!decoded.contains(QChar::ReplacementCharacter));
    QCOMPARE(encodeCp1252(decoded), all);
    // The five unassigned bytes map to the C1 controls of the same value.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(decoded.at(b).unicode(), char16_t(b));
    // Straight to UTF-8, after what is already there: the same text.
    QByteArray utf8("before|");
    appendCp1252AsUtf8(all, &utf8);
    QCOMPARE(utf8, "before|" + decoded.toUtf8());
}

void TestPlatform::codePageCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("n tilde") << QStringLiteral("ñÑ") << QByteArray("\xF1\xD1");
    QTest::newRow("c cedilla") << QStringLiteral("çÇ") << QByteArray("\xE7\xC7");
    QTest::newRow("middle dot") << QStringLiteral("l·l") << QByteArray("l\xB7l");
    QTest::newRow("accents") << QStringLiteral("áéíóúàèòü")
                             << QByteArray("\xE1\xE9\xED\xF3\xFA\xE0\xE8\xF2\xFC");
    // These three sit between 0x80 and 0x9F, where Windows-1252 departs from Latin-1; a plain
    // Latin-1 conversion would pass the accent rows and fail here.
    QTest::newRow("euro and quotes") << QStringLiteral("€“”") << QByteArray("\x80\x93\x94");
    // The character has to be the micro sign U+00B5, which is what byte 0xB5 decodes to. The Greek
    // letter mu looks alike but is U+03BC and would not compare equal.
    QTest::newRow("micro") << QStringLiteral("dBµV") << QByteArray("dB\xB5V");
}

void TestPlatform::codePageCharacters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeCp1252(text), bytes);
    QCOMPARE(decodeCp1252(bytes), text);
    QByteArray utf8;
    appendCp1252AsUtf8(bytes, &utf8);
    QCOMPARE(utf8, text.toUtf8());
}

void TestPlatform::charactersOutsideTheCodePageBecomeQuestionMarks() {
    QCOMPARE(encodeCp1252(QStringLiteral("a\u0141b")), QByteArray("a?b"));
    // U+1F4FA takes two UTF-16 units yet gives a single question mark, so the encoder must treat a
    // surrogate pair as one character rather than replace each half.
    QCOMPARE(encodeCp1252(QStringLiteral("x\U0001F4FAy")), QByteArray("x?y"));
}

void TestPlatform::settingsReadDefaultsAndWrite() {
    QTemporaryDir dir;
    SettingsStore store(dir.path() + QStringLiteral("/store"));
    // Nothing has been written yet and the test has not made the "store" folder, so this also
    // covers reading from a place that does not exist.
    QCOMPARE(store.read(QStringLiteral("Sorvek"), QStringLiteral("Pasword"), QStringLiteral("Sorvekhijo"),
                        QStringLiteral("dflt")),
             QStringLiteral("dflt"));
    QVERIFY(store.write(QStringLiteral("Sorvek"), QStringLiteral("Idioma"), QStringLiteral("Caption"),
                        QStringLiteral("Posa la data en la qual es va fer el mesurament")));
    // Second write to the same key: the later value must replace the first, and its accents and
    // middle dot must survive the file.
    QVERIFY(store.write(QStringLiteral("Sorvek"), QStringLiteral("Idioma"), QStringLiteral("Caption"),
                        QStringLiteral("Catalán · ç")));
    // A new store on the same folder has nothing in memory, so what it reads has to come from
    // disk.
    SettingsStore again(dir.path() + QStringLiteral("/store"));
    QCOMPARE(again.read(QStringLiteral("Sorvek"), QStringLiteral("Idioma"), QStringLiteral("Caption"), {}),
             QStringLiteral("Catalán · ç"));
    // Another key of the same section still reads its default.
    QCOMPARE(again.read(QStringLiteral("Sorvek"), QStringLiteral("Idioma"), QStringLiteral("Other"),
                        QStringLiteral("d")),
             QStringLiteral("d"));
}

void TestPlatform::settingsApplicationsLiveApart() {
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    QVERIFY(store.write(QStringLiteral("morvex"), QStringLiteral("Sorvek"), QStringLiteral("LenguajeOpcion"),
                        QStringLiteral("Catalán")));
    // Section and key are the same as in the write and only the application differs, so finding
    // "Catalán" here would mean the applications share their values.
    QCOMPARE(store.read(QStringLiteral("Sorvek"), QStringLiteral("Sorvek"), QStringLiteral("LenguajeOpcion"),
                        QStringLiteral("Castellano")),
             QStringLiteral("Castellano"));
    QCOMPARE(store.read(QStringLiteral("morvex"), QStringLiteral("Sorvek"), QStringLiteral("LenguajeOpcion"),
                        QStringLiteral("Castellano")),
             QStringLiteral("Catalán"));
}

void TestPlatform::settingsBatchWritesOnceAtTheEnd() {
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    const QString file = dir.filePath(QStringLiteral("Sorvek.ini"));
    {
        // A batch lasts as long as its object, so it needs a name: an unnamed temporary would end
        // on this very line and hold nothing back.
        const SettingsStore::Batch outer(store);
        {
            const SettingsStore::Batch inner(store);
            // Reports success although nothing is on disk yet. Closing the inner batch right after
            // must not write either; only the outermost one does.
            QVERIFY(store.write(QStringLiteral("Sorvek"), QStringLiteral("CambiarTIPO"),
                                QStringLiteral("Button1"), QStringLiteral("True")));
        }
        QVERIFY(store.write(QStringLiteral("Sorvek"), QStringLiteral("Idioma"), QStringLiteral("Caption"),
                            QStringLiteral("Pon la fecha")));
        QVERIFY(!QFileInfo::exists(file)); // nothing written while the outer batch is open
        // A read inside the batch already sees the pending value, so callers need not wait for the
        // file.
        QCOMPARE(
            store.read(QStringLiteral("Sorvek"), QStringLiteral("Idioma"), QStringLiteral("Caption"), {}),
            QStringLiteral("Pon la fecha"));
    }
    // Both values are in the file itself once the batch closes.
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY2(bytes.contains("Button1=True") && bytes.contains("Caption=Pon la fecha"), bytes.constData());
}

// The value column is a QVariant because two rows hold a list and raw bytes, whose type has to
// come back as well as their content.
void TestPlatform::settingsFileReadsBackEveryValue_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("plain") << "Pasword/Sorvekhijo" << QVariant(QStringLiteral("Castellano"));
    QTest::newRow("accent") << "Pasword/LenguajeOpcion" << QVariant(QStringLiteral("Catalán"));
    QTest::newRow("empty") << "Idioma/Caption" << QVariant(QString());
    // Each of these means something in an INI file: a semicolon starts a comment, a comma splits a
    // list, and quotes enclose a value. Written bare, the address would come back cut short or as
    // a list.
    QTest::newRow("separators") << "Enlaces/HelpAddressSpanish"
                                << QVariant(QStringLiteral("https://x.example/a,b;c=d?q=\"1\""));
    // The backslash is the escape character of the format; left as it is, the last one would act
    // on the end of the line.
    QTest::newRow("backslash") << "S/K" << QVariant(QStringLiteral("C:\\Morvex\\"));
    QTest::newRow("blanks at the ends") << "S/K" << QVariant(QStringLiteral("  two  "));
    QTest::newRow("line breaks and tab") << "S/K" << QVariant(QStringLiteral("a\r\nb\tc"));
    // The literal is split so that C++ does not read "bad" as more hex digits of the escape.
    // QSettings reads its own hex escapes in the same greedy way, so the written text has to keep
    // the control character apart from the "b" after it.
    QTest::newRow("control then hex digit") << "S/K"
                                            << QVariant(QStringLiteral("x\x01"
                                                                       "bad\x7f"
                                                                       "1"));
    // QSettings takes a leading @ as the mark of a typed value, so plain text that starts with one
    // must be escaped or it comes back as bytes.
    QTest::newRow("leading at") << "S/K" << QVariant(QStringLiteral("@ByteArray(no)"));
    QTest::newRow("outside Latin-1") << "S/K" << QVariant(QStringLiteral("Ω \U0001F4FA €"));
    // A hand edit such as "\555555" reads as one UTF-16 unit, here half of a pair.
    QTest::newRow("lone surrogate") << "S/K"
                                    << QVariant(QStringLiteral("a") + QChar(char16_t(0xD96D)) +
                                                QStringLiteral("5b"));
    QTest::newRow("key with blank and accent") << "Mi sección/clave ñ" << QVariant(QStringLiteral("v"));
    // QSettings keeps keys without a section under [General], so a real section of that name has
    // to be written differently. This row and the next would be confused if both were written
    // alike.
    QTest::newRow("section named General") << "General/K" << QVariant(QStringLiteral("v"));
    QTest::newRow("no section") << "Suelta" << QVariant(QStringLiteral("v"));
    QTest::newRow("subkey") << "S/a/b" << QVariant(QStringLiteral("v"));
    // Values written by hand in QSettings' own syntax keep their kind.
    QTest::newRow("list") << "S/K" << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b, c")});
    QTest::newRow("bytes") << "S/K" << QVariant(QByteArray("\x01\xff)"));
}

// What the store writes, QSettings reads back value for value, beside the values around it.
void TestPlatform::settingsFileReadsBackEveryValue() {
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    // The map is sorted by key, so a row in section S has one neighbour written before it and one
    // after. A value that broke its line or its quoting would damage them too, and the comparison
    // of all keys would show it.
    const QMap<QString, QVariant> values{{key, value},
                                         {QStringLiteral("Pasword/NumTimes"), QStringLiteral("7")},
                                         {QStringLiteral("Z/last"), QStringLiteral("z")}};
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // iniText() only builds the text; the test writes the file itself, so no store is involved.
    // The close that follows flushes it before QSettings opens the file.
    f.write(SettingsStore::iniText(values));
    f.close();
    const QSettings read(path, QSettings::IniFormat);
    QCOMPARE(read.status(), QSettings::NoError);
    QStringList keys = read.allKeys();
    keys.sort();
    QStringList expected = values.keys();
    expected.sort();
    QCOMPARE(keys, expected);
    for (const QString& k : expected)
        QCOMPARE(read.value(k), values.value(k));
}

// The settings folder on a full disk: the write fails, the earlier file stays as it was (not
// emptied), and the failure is there to be told once.
void TestPlatform::settingsOnAFullDiskKeepTheEarlierFile() {
    test::FullDisk disk;
    QString whyNot;
    if (!disk.mount(64, &whyNot)) QSKIP(qPrintable(whyNot));
    const QString folder = disk.filePath(QStringLiteral("Morvex"));
    const QString app = QStringLiteral("Sorvek");
    {
        // Written while there is still room, by a store that is gone before the disk fills; the
        // file it leaves is the one that must survive.
        SettingsStore first(folder);
        QVERIFY(first.write(app, QStringLiteral("Pasword"), QStringLiteral("LenguajeOpcion"),
                            QStringLiteral("Castellano")));
        QVERIFY(
            first.write(app, QStringLiteral("Pasword"), QStringLiteral("NumTimes"), QStringLiteral("41")));
        QVERIFY(first.takeUnreportedFailure().isEmpty());
    }
    const QString file = QDir(folder).filePath(QStringLiteral("Sorvek.ini"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    QVERIFY(before.contains("LenguajeOpcion=Castellano"));
    QVERIFY(disk.fill());

    SettingsStore store(folder);
    // Shows that this store starts from the saved 41, so the 42 read further down can only come
    // from the writes that failed to reach the disk.
    QCOMPARE(store.read(app, QStringLiteral("Pasword"), QStringLiteral("NumTimes"), {}),
             QStringLiteral("41"));
    {
        // The results of the two writes are not looked at, because the file is written when the
        // batch closes. The 5000 characters make the new text far larger than the earlier file.
        const SettingsStore::Batch closing(store);
        store.write(app, QStringLiteral("Pasword"), QStringLiteral("NumTimes"), QStringLiteral("42"));
        store.write(app, QStringLiteral("Pasword"), QStringLiteral("LastTime"),
                    QString(5000, QLatin1Char('x')));
    }
    QVERIFY(!store.write(app, QStringLiteral("Pasword"), QStringLiteral("Button1"), QStringLiteral("True")));
    // Both the closing batch and the single write have failed by now, yet one call takes the
    // report and the next finds it empty. A user is thus told once, with the reason and the file's
    // path.
    const QString failure = store.takeUnreportedFailure();
    QVERIFY2(failure.contains(QStringLiteral("No space left on device")), qPrintable(failure));
    QVERIFY2(failure.contains(file), qPrintable(failure));
    QVERIFY(store.takeUnreportedFailure().isEmpty()); // once
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // Hidden files are listed as well, so a dot-named temporary left by a failed write would show.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sorvek.ini")});
    // The values stay with the run, and a later write that fits still lands.
    QCOMPARE(store.read(app, QStringLiteral("Pasword"), QStringLiteral("NumTimes"), {}),
             QStringLiteral("42"));
    disk.drain();
    // With room again, the write succeeds without a new store being made: an earlier failure does
    // not leave the store unable to save.
    QVERIFY(store.write(app, QStringLiteral("Pasword"), QStringLiteral("NumTimes"), QStringLiteral("43")));
    SettingsStore again(folder);
    QCOMPARE(again.read(app, QStringLiteral("Pasword"), QStringLiteral("NumTimes"), {}),
             QStringLiteral("43"));
}

void TestPlatform::truthValues_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<bool>("expected");
    QTest::newRow("True") << "True"
                          << "0" << true;
    QTest::newRow("False") << "False"
                           << "1" << false;
    QTest::newRow("one") << "1"
                         << "0" << true;
    QTest::newRow("zero") << "0"
                          << "1" << false;
    QTest::newRow("minus one") << "-1"
                               << "0" << true;
    // Text that is neither a known word nor a number counts as no answer, and the default decides.
    // The two "yes?" rows differ only in their default, 1 and 0, and give true and false.
    QTest::newRow("garbage falls back to default true") << "yes?"
                                                        << "1" << true;
    QTest::newRow("garbage falls back to default false") << "yes?"
                                                         << "0" << false;
    QTest::newRow("missing, default True") << QString() << "True" << true;
    QTest::newRow("missing, default 0") << QString() << "0" << false;
}

void TestPlatform::truthValues() {
    QFETCH(QString, stored);
    QFETCH(QString, defaultText);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    const QString app = QStringLiteral("Sorvek"), sec = QStringLiteral("CambiarTIPO"),
                  key = QStringLiteral("Select");
    // A null QString marks the rows where the key must be missing. Writing an empty text instead
    // would test a stored empty value, which is another case.
    if (!stored.isNull()) QVERIFY(store.write(app, sec, key, stored));
    QCOMPARE(store.readBool(app, sec, key, defaultText), expected);
    // Whatever form was read, writing settles on the words: a stored "1" or "-1" reads as true and
    // is saved again as "True".
    QVERIFY(store.writeBool(app, sec, key, expected));
    QCOMPARE(store.read(app, sec, key, {}), expected ? QStringLiteral("True") : QStringLiteral("False"));
}

void TestPlatform::twipsConversion() {
    // Fifteen twips make a pixel, so 18075 / 15 = 1205. Results are rounded to the nearest: 7 / 15
    // is 0.47 and gives 0, 8 / 15 is 0.53 and gives 1. Fifteen being odd, a whole number of twips
    // never falls exactly on a half.
    QCOMPARE(twipsToPixels(18075), 1205);
    QCOMPARE(twipsToPixels(9930), 662);
    QCOMPARE(twipsToPixels(-15), -1);
    QCOMPARE(twipsToPixels(7), 0); // below a half
    QCOMPARE(twipsToPixels(8), 1); // above a half
    QCOMPARE(twipsToPixels(180), 12);
}

void TestPlatform::untitledBoxShowsTheApplicationTitle() {
    test::ScriptedDialogs dialogs;
    dialogs.script = {MsgAnswer::No, MsgAnswer::Ok};
    QCOMPARE(dialogs.message(QStringLiteral("?"), MsgIcon::None, MsgButtons::YesNo), MsgAnswer::No);
    dialogs.message(QStringLiteral("x"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Morvex"));
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Pelnor"));
    QCOMPARE(dialogs.shown[1].title, QStringLiteral("Morvex"));
}

void TestPlatform::installedProgramFolders_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("installed");
    QTest::newRow("package") << "/usr/bin" << true;
    QTest::newRow("package, trailing slash") << "/usr/bin/" << true;
    // Cleans up to /usr/bin, so paths have to be normalised before they are compared; the trailing
    // slash above needs the same.
    QTest::newRow("package, roundabout path") << "/usr/../usr/bin" << true;
    QTest::newRow("cmake --install") << "/usr/local/bin" << true;
    QTest::newRow("build folder") << QCoreApplication::applicationDirPath() << false;
    // Begins with the same letters as /usr/bin, as does the folder below it in the next row. A
    // test for a common prefix would accept both, so the whole path must match.
    QTest::newRow("beside the package") << "/usr/bin2" << false;
    QTest::newRow("under the package") << "/usr/bin/morvex.d" << false;
    QTest::newRow("system, not ours") << "/usr/sbin" << false;
    QTest::newRow("empty") << "" << false;
}

// Only the folders an installation puts the program into count as installed.
void TestPlatform::installedProgramFolders() {
    QFETCH(QString, folder);
    QFETCH(bool, installed);
    QCOMPARE(isInstalledProgramFolder(folder), installed);
    // The free function and the ProgramFolders object must give the same answer for a folder,
    // since callers may ask either.
    QCOMPARE(ProgramFolders(folder).programFolderIsInstalled(), installed);
}

// A lock held by a running copy keeps the next one off; one left by a copy that was killed
// (its process gone) is taken over at once, however fresh; a folder that cannot hold the
// lock file is a failure, not a running copy.
void TestPlatform::programLockInUseStaleOrImpossible() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex.lock"));
    {
        QLockFile running(path);
        QCOMPARE(takeProgramLock(running), LockOutcome::Taken);
        // A second lock object on the same path stands in for another copy: it is turned away even
        // though both live in one process.
        QLockFile next(path);
        QCOMPARE(takeProgramLock(next), LockOutcome::InUse);
    }
    // The lock's destructor releases it and removes the file, so the next part starts without one.
    QVERIFY(!QFileInfo::exists(path));

    // What a killed copy leaves: its process number (above any the system hands out), its
    // name and this machine's.
    QFile left(path);
    QVERIFY(left.open(QIODevice::WriteOnly));
    // The three lines follow QLockFile's own layout. The host name must be this machine's, because
    // a process number from another host cannot be checked here and the lock would not be seen as
    // stale.
    left.write(QByteArray("4194305\n") + QCoreApplication::applicationName().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n');
    left.close();
    QLockFile after(path);
    QCOMPARE(takeProgramLock(after), LockOutcome::Taken);

    // The parent folder does not exist and QLockFile does not create it. Telling this apart from
    // InUse matters: nobody else holds the lock, so waiting for another copy to end would not
    // help.
    QLockFile nowhere(dir.filePath(QStringLiteral("no such folder/Morvex.lock")));
    QCOMPARE(takeProgramLock(nowhere), LockOutcome::Failed);
}

// The run's lock is removed at its end, also by an end at once (which runs no destructor and
// releases the locks first); the next copy then finds no lock file at all.
void TestPlatform::programLockRemovedAtEveryEnd() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex.lock"));
    {
        ProgramLock lock(path);
        QCOMPARE(lock.take(), LockOutcome::Taken);
        QVERIFY(QFileInfo::exists(path));
    }
    QVERIFY(!QFileInfo::exists(path));

    auto run = std::make_unique<ProgramLock>(path);
    QCOMPARE(run->take(), LockOutcome::Taken);
    ProgramLock second(path);
    QCOMPARE(second.take(), LockOutcome::InUse);
    releaseProgramLocks();
    QVERIFY(!QFileInfo::exists(path));
    run.reset(); // after the release, the end removes nothing of another copy's
    QCOMPARE(second.take(), LockOutcome::Taken);
    releaseProgramLocks();
    QVERIFY(!QFileInfo::exists(path));
}

// The last test is defined below this line, which works because the class above already declares
// it. The guiless main needs no display.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"

// The export's record fingerprint: the digest must be SHA-256's whatever the input's length
// (the padding differs below and above 56 bytes of the last block) and on any processor.
void TestPlatform::sha256OfEveryLengthAroundTheBlocks() {
    // Known digests written out in full, so that the function is checked against fixed values as
    // well as against Qt's implementation.
    QCOMPARE(sha256("abc").toHex(),
             QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    QCOMPARE(sha256(QByteArrayView()).toHex(),
             QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // The fixed seed gives the same bytes on every run, so a length that fails will fail again.
    QRandomGenerator rng(23);
    QByteArray data(4564 + 200, Qt::Uninitialized);
    for (char& c : data)
        c = char(rng.bounded(256));
    QList<qsizetype> lengths;
    // Covers several 64-byte blocks and each position within them. With 55 bytes in the last
    // block, the marker byte and the 8-byte length just fit, 55 + 1 + 8 = 64; with 56 the padding
    // needs one more block.
    for (qsizetype n = 0; n <= 300; ++n)
        lengths.append(n);
    lengths << 4563 << 4564 << 4565 << data.size();
    for (const qsizetype n : lengths) {
        const QByteArrayView part(data.constData(), n);
        QCOMPARE(sha256(part), QCryptographicHash::hash(part, QCryptographicHash::Sha256));
    }
    // Logged because a pass speaks for the way this machine computes the digest; the line tells
    // which one that was.
    qInfo("processor SHA instructions: %s", sha256UsesProcessorInstructions() ? "used" : "not available");
}
