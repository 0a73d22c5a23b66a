#include "record/data_file.h"
#include "record/incident_record.h"
#include "record/record_commands.h"

#include "file_size_limit.h"
#include "full_disk.h"
#include "transfer/ini_document.h"

#include <QDir>

#include <QTemporaryDir>
#include <sys/stat.h>

#include <QtTest>

using namespace morvex;

namespace {

// The result indexes kFields directly, where -1 turned into a size_t would run far out of bounds,
// so a misspelt key ends the whole run at once. QVERIFY is no use here because it returns without
// a value.
int idx(const char* key) {
    const int i = fieldIndexOfKey(key);
    if (i < 0) qFatal("unknown key %s", key);
    return i;
}

// A file that cannot be opened gives the same empty bytes as an empty file, so a test that cares
// about the difference has to ask QFileInfo::exists as well.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A failed check returns from this helper only: the test is marked as failed, but its caller runs
// on. The file closes at the end of the scope, so the bytes are handed to the system before anyone
// opens the path again.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Output and messages are kept apart because a run can succeed with status 0 and still print a
// warning.
struct ToolRun {
    int status;
    QString out;
    QString err;
};

// The input is copied because QTextStream wants a QByteArray it may modify. Both output streams
// are flushed before their strings are copied into the result, so nothing still buffered is
// missing from it.
ToolRun runTool(const QStringList& args, const QByteArray& input = {}) {
    QByteArray in = input;
    QString out, err;
    QTextStream inStream(&in), outStream(&out), errStream(&err);
    const int status = runRecordCommand(args, inStream, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {status, out, err};
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test: it fills the table for the test of the same name, which then runs once for each row, so
// the two names must stay paired.
class TestRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogueLayout();
    void blankFormBytes();
    void valuesAreStoredAsTheFileHasThem_data();
    void valuesAreStoredAsTheFileHasThem();
    void checkFields_data();
    void checkFields();
    void reservedBytesSurviveReadAndWrite();

    void pathRule_data();
    void pathRule();
    void reportExistsBoundary_data();
    void reportExistsBoundary();
    void openCreatesAnEmptyFile();
    void shortFileTailReadsAsBlankForm();
    void writeLeavesFurtherRecordsAlone();
    void writeFailureIsReported();
    void failedWriteLeavesTheFileAsItWas_data();
    void failedWriteLeavesTheFileAsItWas();
    void readOnlyFileIsNotWritten();

    void toolShowsWhatItWrote();
    void toolShowsTheRows();
    void toolKeepsUnnamedFieldsAndTheTail();
    void toolRejectsBadInput_data();
    void toolRejectsBadInput();
    void toolTakesByteOrderMarkAndEscapes();
};

// Pins offsets as plain numbers, since a field inserted or widened would move the ones after it
// and make existing files read wrongly.
void TestRecord::catalogueLayout() {
    // Spot checks on the layout operators' readers rely on.
    QCOMPARE(kFields[std::size_t(idx("Instaladora_empresa"))].offset, 0);
    // Combo6 lies 250 bytes after Combo1, room for five 50-byte texts, and another 250 bytes lead
    // to the first check at 1165.
    QCOMPARE(kFields[std::size_t(idx("Frecuencias_Combo6"))].offset, 915);
    QCOMPARE(kFields[std::size_t(idx("Frecuencias_Combo1"))].offset, 665);
    // Ten one-byte checks from 1165 and the 30 reserved bytes from 1175 end at 1205, exactly where
    // Canal11 begins.
    QCOMPARE(kFields[std::size_t(idx("Frecuencias_Check1"))].offset, 1165);
    QCOMPARE(kFields[std::size_t(idx("Frecuencias_Canal11"))].offset, 1205);
    QCOMPARE(kFields[std::size_t(idx("Ubicacion_Fecha"))].offset, 3097);
    QCOMPARE(kFields[std::size_t(idx("Tecnicos_Comentario"))].width, 1000);
    // The last byte of the record: 4563 + 1 = 4564.
    QCOMPARE(kFields[std::size_t(idx("Misma_antena"))].offset, 4563);
    QCOMPARE(kFields[std::size_t(fieldIndexOfControl("Combo6"))].key, "Frecuencias_Combo6");
    QCOMPARE(kFields[std::size_t(fieldIndexOfControl("txtFields(77)"))].key, "Instaladora_Rinstaladores");
    // An empty control name must find nothing, not the first field that happens to have no
    // control.
    QCOMPARE(fieldIndexOfControl(""), -1);
    // Every row control of the channel grid is a field of the record.
    for (const auto& row : kChannelRows)
        for (const char* c : {row.channel, row.level, row.cber, row.mer, row.cn, row.quality, row.observation,
                              row.analogDigital})
            QVERIFY2(fieldIndexOfControl(c) >= 0, c);
}

// The blank form is not uniform: texts are spaces, checks are the character '2' and the reserved
// bytes are NUL. The slices run on from each other without a gap (0, 1165, 1175, 1205, 4562), so
// together they cover all 4564 bytes.
void TestRecord::blankFormBytes() {
    const QByteArray b = IncidentRecord::blankForm().bytes();
    QCOMPARE(b.size(), 4564);
    QCOMPARE(b.mid(0, 1165), QByteArray(1165, ' '));
    QCOMPARE(b.mid(1165, 10), QByteArray(10, '2'));
    QCOMPARE(b.mid(1175, 30), QByteArray(30, '\0'));
    QCOMPARE(b.mid(1205, 4562 - 1205), QByteArray(4562 - 1205, ' '));
    QCOMPARE(b.mid(4562, 2), QByteArray("22"));
    // A new in-memory record is all NUL until something is read or set.
    QCOMPARE(IncidentRecord().bytes(), QByteArray(4564, '\0'));
}

// Each row follows one value through its three shapes: as typed, as the field's exact bytes, and
// as read back. The last differs from the first where the field is too narrow, the code page lacks
// a character or outer spaces are stripped.
void TestRecord::valuesAreStoredAsTheFileHasThem_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("readBack");
    // Two different letters show which end is cut: only the 50 a's may remain, and a single b
    // would mean that the wrong part was kept.
    const QString seventy = QString(50, QLatin1Char('a')) + QString(20, QLatin1Char('b'));
    // The field is five bytes wide, so three digits get two spaces of padding, which reading takes
    // off again.
    QTest::newRow("padded") << QByteArray("Instaladora_Cpostal") << "080" << QByteArray("080  ") << "080";
    QTest::newRow("70-char observation keeps 50") << QByteArray("Frecuencias_Observaciones1") << seventy
                                                  << QByteArray(50, 'a') << QString(50, QLatin1Char('a'));
    QTest::newRow("60-char combo text keeps 50")
        << QByteArray("Frecuencias_Combo6") << QString(60, QLatin1Char('x')) << QByteArray(50, 'x')
        << QString(50, QLatin1Char('x'));
    // Storing keeps the typed spaces; it is reading that strips them. " 08 " becomes " 08  " in
    // the five bytes, where a typed trailing space can no longer be told from padding, and comes
    // back as "08".
    QTest::newRow("leading and trailing spaces lost")
        << QByteArray("Instaladora_Cpostal") << " 08 " << QByteArray(" 08  ") << "08";
    // In Windows-1252 each line takes 7 bytes and the CR LF takes 2, so 16 bytes are text and the
    // other 984 are padding.
    QTest::newRow("CR LF kept inside the comment")
        << QByteArray("Tecnicos_Comentario") << "línea 1\r\nlínea 2"
        << (QByteArray("l\xEDnea 1\r\nl\xEDnea 2") + QByteArray(1000 - 16, ' ')) << "línea 1\r\nlínea 2";
    // All 27 characters take one byte each in Windows-1252, which leaves 23 spaces in the 50-byte
    // field. The same text in UTF-8 would be longer and shift the padding.
    QTest::newRow("Spanish and Catalan letters")
        << QByteArray("Instaladora_localidad") << "Peñíscola · Lleida ç àéíóúü"
        << (QByteArray("Pe\xF1\xEDscola \xB7 Lleida \xE7 \xE0\xE9\xED\xF3\xFA\xFC") + QByteArray(23, ' '))
        << "Peñíscola · Lleida ç àéíóúü";
    // The replacement is one byte for one character, so what follows it keeps its place.
    QTest::newRow("outside the code page")
        << QByteArray("Instaladora_Cpostal") << "Ł1" << QByteArray("?1   ") << "?1";
    // Only spaces count as padding. A general whitespace trim on reading would lose this tab.
    QTest::newRow("other whitespace is kept")
        << QByteArray("Instaladora_Cpostal") << "\t1" << QByteArray("\t1   ") << "\t1";
}

void TestRecord::valuesAreStoredAsTheFileHasThem() {
    QFETCH(QByteArray, key);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);
    const int i = idx(key.constData());
    const RecordField& f = kFields[std::size_t(i)];
    IncidentRecord r = IncidentRecord::blankForm();
    r.setField(i, typed);
    QCOMPARE(r.bytes().mid(f.offset, f.width), stored);
    QCOMPARE(r.bytes().size(), 4564);
    // Through a file and back.
    QTemporaryDir dir;
    DataFile file;
    QVERIFY(file.open(DataFile::pathIn(dir.path())));
    QVERIFY(file.writeRecord1(r));
    IncidentRecord back;
    QVERIFY(file.readRecord1(back));
    QCOMPARE(back.value(i), readBack);
    QCOMPARE(back.bytes(), r.bytes());
}

// The file can hold any byte in a check field, but only the characters 0, 1 and 2 are states.
// Everything else has to come back as damaged and not be taken for one of them.
void TestRecord::checkFields_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("state"); // -1: damaged
    QTest::newRow("0") << QByteArray("0") << 0;
    QTest::newRow("1") << QByteArray("1") << 1;
    QTest::newRow("2") << QByteArray("2") << 2;
    QTest::newRow("space") << QByteArray(" ") << -1;
    QTest::newRow("letter") << QByteArray("x") << -1;
    // Built by length because QByteArray("\0") would be empty, and replacing a byte with nothing
    // would shorten the record.
    QTest::newRow("NUL") << QByteArray(1, '\0') << -1;
}

void TestRecord::checkFields() {
    QFETCH(QByteArray, stored);
    QFETCH(int, state);
    QByteArray bytes = IncidentRecord::blankForm().bytes();
    // 4562 is the offset of Cobertura. One byte replaces one byte, so the record keeps its length.
    bytes.replace(4562, 1, stored);
    const auto got = IncidentRecord::fromBytes(bytes).checkState(idx("Cobertura"));
    // A damaged check yields no state at all; -1 can stand for that because real states run from 0
    // to 2.
    QCOMPARE(got.value_or(-1), state);
}

// The reserved bytes belong to no named field, yet a read, an edit elsewhere and a write must
// carry them through unchanged.
void TestRecord::reservedBytesSurviveReadAndWrite() {
    QTemporaryDir dir;
    const QString path = DataFile::pathIn(dir.path());
    QByteArray bytes = IncidentRecord::blankForm().bytes();
    // Thirty mixed values, with a NUL first and 0xFF second, so handling them as text or stopping
    // at a NUL would show.
    const QByteArray reserved =
        QByteArray::fromHex("00ff10203040506070809a0b0c0d0e0f101112131415161718191a1b1c1d");
    bytes.replace(1175, 30, reserved);
    writeAll(path, bytes);
    DataFile file;
    QVERIFY(file.open(path));
    IncidentRecord r;
    QVERIFY(file.readRecord1(r));
    QCOMPARE(r.reserved(), reserved);
    r.setField(idx("Instaladora_empresa"), QStringLiteral("Otra"));
    QVERIFY(file.writeRecord1(r));
    QCOMPARE(readAll(path).mid(1175, 30), reserved);
}

// The separator follows the style of the folder given, and a folder that already ends in one gets
// no second.
void TestRecord::pathRule_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("drive root") << "C:\\"
                                << "C:\\Morvex_datos.dat";
    QTest::newRow("windows folder") << "C:\\Morvex"
                                    << "C:\\Morvex\\Morvex_datos.dat";
    QTest::newRow("file-system root") << "/"
                                      << "/Morvex_datos.dat";
    // Three characters long like "C:\" but not a root, so a rule that went by length alone would
    // leave out the slash here.
    QTest::newRow("short folder") << "/ab"
                                  << "/ab/Morvex_datos.dat";
    QTest::newRow("folder") << "/opt/morvex"
                            << "/opt/morvex/Morvex_datos.dat";
}

void TestRecord::pathRule() {
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(DataFile::pathIn(folder), path);
}

// Half a record is 4564 / 2 = 2282 bytes, and exactly half does not yet count as a report; one
// byte more does. Lengths beyond one record count too.
void TestRecord::reportExistsBoundary_data() {
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("exists");
    QTest::newRow("empty") << qint64(0) << false;
    QTest::newRow("2282") << qint64(2282) << false;
    QTest::newRow("2283") << qint64(2283) << true;
    QTest::newRow("4564") << qint64(4564) << true;
    QTest::newRow("9128") << qint64(9128) << true;
}

void TestRecord::reportExistsBoundary() {
    QFETCH(qint64, length);
    QFETCH(bool, exists);
    QCOMPARE(DataFile::reportExists(length), exists);
}

// Opening creates the file but writes no record, so "the file exists" and "a report exists" are
// separate questions until the first write.
void TestRecord::openCreatesAnEmptyFile() {
    QTemporaryDir dir;
    DataFile file;
    QVERIFY(file.open(DataFile::pathIn(dir.path())));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Morvex_datos.dat"))));
    QCOMPARE(file.length(), 0);
    QVERIFY(!file.reportExists());
    QVERIFY(file.writeRecord1(IncidentRecord::blankForm()));
    QCOMPARE(file.sizeText(), QStringLiteral("4564 bytes"));
    QString error;
    DataFile none;
    // Only the file itself is created, not its folder: with the folder missing, open fails and
    // gives a reason.
    QVERIFY(!none.open(dir.filePath(QStringLiteral("missing/Morvex_datos.dat")), &error));
    QVERIFY(!error.isEmpty());
}

// A file cut off inside the first record still opens as a report. What it holds is read, and the
// part it lacks is filled from the blank form, in memory only.
void TestRecord::shortFileTailReadsAsBlankForm() {
    QTemporaryDir dir;
    const QString path = DataFile::pathIn(dir.path());
    IncidentRecord full = IncidentRecord::blankForm();
    full.setField(idx("Instaladora_empresa"), QStringLiteral("Antenas"));
    // Set to something other than the blank form's 2, so the check below can tell a filled-in
    // value from the stored one. Its byte at 4562 falls beyond the cut.
    full.setField(idx("Cobertura"), QStringLiteral("1"));
    // 2283 bytes is the shortest length that counts as a report.
    writeAll(path, full.bytes().left(2283));
    DataFile file;
    QVERIFY(file.open(path));
    QVERIFY(file.reportExists());
    IncidentRecord r;
    QVERIFY(file.readRecord1(r));
    QCOMPARE(r.value(idx("Instaladora_empresa")), QStringLiteral("Antenas"));
    QCOMPARE(r.checkState(idx("Cobertura")).value_or(-1), 2); // beyond the end: the blank form's grey
    QCOMPARE(r.value(idx("Tecnicos_Comentario")), QString());
    QCOMPARE(readAll(path).size(), 2283); // reading changed nothing
}

// A file may hold more after the first record, and rewriting that record must keep the rest byte
// for byte, even an odd tail that is no whole record.
void TestRecord::writeLeavesFurtherRecordsAlone() {
    QTemporaryDir dir;
    const QString path = DataFile::pathIn(dir.path());
    QByteArray second(4564, 'S');
    // Distinct bytes at both ends of the second record: a write one byte too long would overwrite
    // the NUL at 4564, and the 0xFF shows that high bytes pass unchanged.
    second[0] = '\0';
    second[4563] = '\xFF';
    writeAll(path, IncidentRecord::blankForm().bytes() + second + QByteArray("tail"));
    DataFile file;
    QVERIFY(file.open(path));
    IncidentRecord r;
    QVERIFY(file.readRecord1(r));
    r.setField(idx("Ubicacion_Fecha"), QStringLiteral("05/03/2012"));
    QVERIFY(file.writeRecord1(r));
    const QByteArray after = readAll(path);
    // Two records and the four bytes of "tail": neither cut to one record nor padded to three.
    QCOMPARE(after.size(), 9128 + 4);
    QCOMPARE(after.mid(4564), second + QByteArray("tail"));
    QCOMPARE(after.mid(3097, 10), QByteArray("05/03/2012"));
}

// The file is opened before the limit is set, so the failure comes from the write and not from
// opening.
void TestRecord::writeFailureIsReported() {
    QTemporaryDir dir;
    const QString path = DataFile::pathIn(dir.path());
    DataFile file;
    QVERIFY(file.open(path));
    // Files may grow to 100 bytes only, as on a disk that fills up during the write.
    if (!test::FileSizeLimit::available()) QSKIP("needs a per-process file size limit");
    test::FileSizeLimit limit(100);
    QVERIFY(limit.active());
    QString error;
    // The outcome is kept and judged only after the limit is lifted, so a failing check can print
    // its message without being held to 100 bytes itself.
    const bool written = file.writeRecord1(IncidentRecord::blankForm(), &error);
    limit.lift();
    QVERIFY(!written);
    QVERIFY2(error.contains(QStringLiteral("File too large")), qPrintable(error));
    // Not open at all: reported too.
    DataFile closed;
    QVERIFY(!closed.writeRecord1(IncidentRecord::blankForm(), &error));
    QVERIFY(!error.isEmpty());
}

// Pairs the way the disk fails with the state of the file before. -1 and 0 are separate cases: a
// missing file must still be missing after the failure, while an empty one must still be there and
// empty.
void TestRecord::failedWriteLeavesTheFileAsItWas_data() {
    QTest::addColumn<QString>("disk");
    QTest::addColumn<int>("oldSize"); // -1: no file yet
    // A short report (2283 to 4563 bytes) grows to a whole record: the write that fails part-way.
    QTest::newRow("short report, file size limit") << "limit" << 3000;
    QTest::newRow("short report, full disk") << "full" << 3000;
    QTest::newRow("new file, file size limit") << "limit" << -1;
    QTest::newRow("new file, full disk") << "full" << -1;
    QTest::newRow("empty file, full disk") << "full" << 0;
}

// Makes a write fail, checks that the file and its folder are as before, then repeats the write
// with room available. The retry matters because a failed attempt must not block or spoil a later
// one.
void TestRecord::failedWriteLeavesTheFileAsItWas() {
    QFETCH(QString, disk);
    QFETCH(int, oldSize);
    QTemporaryDir tmp;
    test::FullDisk full;
    QString folder = tmp.path();
    if (disk == u"full") {
        QString whyNot;
        // Mounting a small disk may not be possible for this user or system; the row is then
        // skipped with the reason given, not failed.
        if (!full.mount(64, &whyNot)) QSKIP(qPrintable(whyNot));
        folder = full.path();
    } else if (!test::FileSizeLimit::available()) {
        QSKIP("needs a per-process file size limit");
    }
    const QString path = DataFile::pathIn(folder);
    IncidentRecord old = IncidentRecord::blankForm();
    old.setField(idx("Instaladora_empresa"), QStringLiteral("Antenas Martí"));
    // For -1 and 0 this is empty; for 3000 it is the first 3000 bytes of a whole record, which
    // include the company name at offset 0.
    const QByteArray before = old.bytes().left(std::max(oldSize, 0));
    if (oldSize >= 0) writeAll(path, before);
    const QString reason =
        disk == u"full" ? QStringLiteral("No space left on device") : QStringLiteral("File too large");
    const QByteArray json = R"({"Tecnicos_Comentario": "Señal cortada a las 20 h"})";
    // A missing file is asked for by existence, because readAll would give empty bytes for it and
    // so match an empty one.
    auto unchanged = [&] {
        if (oldSize < 0) return !QFileInfo::exists(path);
        return readAll(path) == before;
    };
    // Hidden and system files are listed too, so a temporary file left by the failed write is
    // found whatever its attributes. The file that fills the disk is expected there and is added
    // to the names on those rows.
    auto folderHoldsOnly = [&](QStringList names) {
        if (disk == u"full") names << QStringLiteral("filler");
        names.sort();
        QStringList there = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        there.sort();
        if (there != names) qWarning() << "folder holds" << there;
        return there == names;
    };
    const QStringList oldFiles = oldSize >= 0 ? QStringList{DataFile::kFileName} : QStringList{};
    {
        // The limit lives in this inner scope and is destroyed at its end, before the write is
        // tried again below.
        std::optional<test::FileSizeLimit> limit;
        if (disk == u"full")
            QVERIFY(full.fill());
        else
            limit.emplace(std::max(oldSize, 0) + 500);

        // With a limit of 3000 + 500 = 3500 bytes, or 500 for a new file, the old contents still
        // fit but a whole record of 4564 does not, so the failure comes part-way.
        const ToolRun run = runTool({QStringLiteral("write"), path}, json);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(unchanged());
        QVERIFY(folderHoldsOnly(oldFiles));

        // The editor's close writes through the same code.
        if (oldSize >= 0) {
            // Left out where there was no file, because DataFile::open creates one and the check
            // for a missing file would then fail.
            DataFile file;
            QVERIFY(file.open(path));
            QString error;
            QVERIFY(!file.writeRecord1(old, &error));
            QVERIFY2(error.contains(reason), qPrintable(error));
            QVERIFY(unchanged());
            QVERIFY(folderHoldsOnly(oldFiles));
        }
    }
    // With room again, the same write succeeds and holds the old and the new field.
    full.drain();
    QCOMPARE(runTool({QStringLiteral("write"), path}, json).status, 0);
    const IncidentRecord after = IncidentRecord::fromBytes(readAll(path));
    QCOMPARE(QFileInfo(path).size(), 4564);
    // Only the 3000-byte file held the company name before; a file that was empty or missing
    // starts from the blank form, where the name reads as empty.
    QCOMPARE(after.value(idx("Instaladora_empresa")),
             oldSize > 50 ? QStringLiteral("Antenas Martí") : QString());
    QCOMPARE(after.value(idx("Tecnicos_Comentario")), QStringLiteral("Señal cortada a las 20 h"));
}

// Tries the same refusal through the tool, through DataFile and through the INI document, and
// compares the bytes after each.
void TestRecord::readOnlyFileIsNotWritten() {
    // Whoever runs this (an administrator too), a file without any write bit stays as it is.
    QTemporaryDir dir;
    const QString path = DataFile::pathIn(dir.path());
    const QByteArray before = IncidentRecord::blankForm().bytes();
    writeAll(path, before);
    QVERIFY(QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    const ToolRun run = runTool({QStringLiteral("write"), path}, R"({"Instaladora_fijo": "93"})");
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(QStringLiteral("Read-only file")), qPrintable(run.err));
    QString error;
    DataFile file;
    QVERIFY(!file.open(path, &error));
    QCOMPARE(error, QStringLiteral("Read-only file"));
    // A refused open leaves the object without a file, so a write that ignores the refusal has to
    // fail as well.
    QVERIFY(!file.writeRecord1(IncidentRecord::blankForm(), &error));
    QCOMPARE(readAll(path), before);

    // The INI files follow the same rule.
    const QString ini = dir.filePath(QStringLiteral("Start.ini"));
    writeAll(ini, "[S]\r\nK=old\r\n");
    // Reading stays allowed, so the load succeeds and the save alone is refused.
    QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner));
    IniDocument doc;
    QVERIFY(doc.load(ini));
    QVERIFY(!doc.save(ini, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Read-only file")), qPrintable(error));
    QCOMPARE(readAll(ini), QByteArray("[S]\r\nK=old\r\n"));
    // The data file and the INI file, nothing more; a temporary file left by a refused write would
    // be a third, even if hidden.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Follows one file through several writes and both forms of show. The later writes name other
// fields, so the values of the earlier ones must still be there at the end.
void TestRecord::toolShowsWhatItWrote() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    const QByteArray json = R"({"Instaladora_empresa": "  Antenas Peña  ", "Ubicacion_SeñalRecibe": "TDT",
                                "Tecnicos_Comentario": "a\r\nb", "Check_ignored_below": "x"})";
    // One bad key: nothing written.
    ToolRun bad = runTool({QStringLiteral("write"), path}, json);
    // Three of the four keys are valid, yet none is stored: the input is judged as a whole before
    // the file is created.
    QCOMPARE(bad.status, 2);
    QVERIFY(bad.err.contains(QStringLiteral("Check_ignored_below")));
    QVERIFY(!QFileInfo::exists(path));

    // In a raw string the \r\n stays as typed, so it is the tool's JSON parser that turns the
    // escapes into a line break.
    const QByteArray good = R"({"Instaladora_empresa": "  Antenas Peña  ", "Ubicacion_SeñalRecibe": "TDT",
                                "Tecnicos_Comentario": "a\r\nb", "Misma_antena": "0"})";
    const ToolRun written = runTool({QStringLiteral("write"), path}, good);
    QCOMPARE(written.status, 0);
    // Every character here fits Windows-1252, so there must be no warning; the next run shows the
    // opposite case.
    QVERIFY2(written.err.isEmpty(), qPrintable(written.err));
    QCOMPARE(QFileInfo(path).size(), 4564);
    // Characters Windows-1252 cannot hold are written as "?", and the tool says where.
    const ToolRun lossy = runTool({QStringLiteral("write"), path},
                                  R"({"Instaladora_persona": "\u03a9 Jos\u00e9", "Instaladora_fax": "93"})");
    // A lossy value is a warning and not an error: the write goes through with status 0.
    QCOMPARE(lossy.status, 0);
    QVERIFY2(lossy.err.contains(QStringLiteral("cannot hold every character of Instaladora_persona; those "
                                               "characters are stored as \"?\"")),
             qPrintable(lossy.err));

    const ToolRun text = runTool({QStringLiteral("show"), path});
    QCOMPARE(text.status, 0);
    const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 118); // the comment's line break is written as \r\n: one line per field
    QCOMPARE(lines.first(), QStringLiteral("Instaladora_empresa: Antenas Peña"));
    QVERIFY(lines.contains(QStringLiteral("Tecnicos_Comentario: a\\r\\nb")));
    QVERIFY(text.out.contains(QStringLiteral("\nUbicacion_SeñalRecibe: TDT\n")));
    // Misma_antena has the value written, while Cobertura was never named and shows the blank
    // form's 2.
    QVERIFY(text.out.endsWith(QStringLiteral("Cobertura: 2\nMisma_antena: 0\n")));

    const ToolRun json2 = runTool({QStringLiteral("show"), QStringLiteral("--json"), path});
    const QJsonObject o = QJsonDocument::fromJson(json2.out.toUtf8()).object();
    // The 118 fields, plus one entry for the reserved bytes, which the plain listing leaves out.
    QCOMPARE(o.size(), 119);
    QCOMPARE(o.value(QStringLiteral("Tecnicos_Comentario")).toString(), QStringLiteral("a\r\nb"));
    QCOMPARE(o.value(QStringLiteral("Frecuencias_Check5")).toString(), QStringLiteral("2"));
    // Thirty NUL bytes, as two hexadecimal digits each.
    QCOMPARE(o.value(QStringLiteral("reserved")).toString(), QString(60, QLatin1Char('0')));
}

// --rows: row by row as the form lays them out (row 2's quality is Combo1's field), A/D as the
// box shows it, and no value breaks its line.
void TestRecord::toolShowsTheRows() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    // Fills rows 1 and 2 only in part and leaves row 10 untouched, so set, missing and blank cells
    // all appear.
    const QByteArray json =
        R"({"Frecuencias_Check1": "1", "Frecuencias_Canal11": "45", "Frecuencias_Tension1": "62",
        "Frecuencias_Ber1": "1E-5", "Frecuencias_Mer1": "28", "Frecuencias_Cn1": "30", "Frecuencias_Combo6": "Buena",
        "Frecuencias_Observaciones1": "pixelado",
        "Frecuencias_Check2": "0", "Frecuencias_Canal12": "7", "Frecuencias_Combo1": "Mala",
        "Frecuencias_Observaciones2": "línea\r\nforjada: x"})";
    QCOMPARE(runTool({QStringLiteral("write"), path}, json).status, 0);
    const ToolRun run = runTool({QStringLiteral("show"), QStringLiteral("--rows"), path});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The header and the ten rows of the grid. The line break inside the second observation must
    // not add a twelfth line.
    QCOMPARE(lines.size(), 11);
    // Splitting at runs of spaces makes the comparison independent of column widths, but a value
    // with a space inside gives two cells, and so does a heading with its unit, such as "MER dB".
    auto cells = [](const QString& line) { return line.split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    QCOMPARE(cells(lines[0]), (QStringList{"Row", "A/D", "Channel", "Level", "dBuV", "CBER", "MER", "dB",
                                           "C/N", "dB", "Quality", "Observation"}));
    // A check of 1 is shown as D; the next row's 0 is shown as A.
    QCOMPARE(cells(lines[1]), (QStringList{"1", "D", "45", "62", "1E-5", "28", "30", "Buena", "pixelado"}));
    QCOMPARE(cells(lines[2]),
             (QStringList{"2", "A", "7", "-", "-", "-", "-", "Mala", "línea\\r\\nforjada:", "x"}));
    // An untouched check holds 2, which shows as "-" like an empty text.
    QCOMPARE(cells(lines[10]), (QStringList{"10", "-", "-", "-", "-", "-", "-", "-", "-"}));
    // The columns line up: every row's channel starts where the header's does.
    const qsizetype channelAt = lines[0].indexOf(QStringLiteral("Channel"));
    QCOMPARE(lines[1].indexOf(QStringLiteral("45")), channelAt);
    // The search starts at position 6 to pass over the dash in the A/D column, which would
    // otherwise be found first.
    QCOMPARE(lines[10].indexOf(QLatin1Char('-'), 6), channelAt);
}

// A write changes what the JSON names and nothing else: the other fields and the bytes after the
// first record stay. "reserved" can be set too, and 0x41 thirty times is thirty A's.
void TestRecord::toolKeepsUnnamedFieldsAndTheTail() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    IncidentRecord r = IncidentRecord::blankForm();
    r.setField(idx("Instaladora_persona"), QStringLiteral("Marta"));
    r.setReserved(QByteArray(30, 'R'));
    writeAll(path, r.bytes() + QByteArray(4564, 'Z'));
    QCOMPARE(
        runTool(
            {QStringLiteral("write"), path},
            R"({"Frecuencias_Canal11": "45", "reserved": "414141414141414141414141414141414141414141414141414141414141"})")
            .status,
        0);
    const QByteArray after = readAll(path);
    QCOMPARE(after.size(), 9128);
    QCOMPARE(after.mid(4564), QByteArray(4564, 'Z'));
    const IncidentRecord back = IncidentRecord::fromBytes(after);
    QCOMPARE(back.value(idx("Instaladora_persona")), QStringLiteral("Marta"));
    QCOMPARE(back.value(idx("Frecuencias_Canal11")), QStringLiteral("45"));
    QCOMPARE(back.reserved(), QByteArray(30, 'A'));

    // show --json piped into write changes nothing.
    const QByteArray before = readAll(path);
    // The JSON form includes the reserved bytes, so its output is a complete input for write.
    const ToolRun shown = runTool({QStringLiteral("show"), QStringLiteral("--json"), path});
    QCOMPARE(runTool({QStringLiteral("write"), path}, shown.out.toUtf8()).status, 0);
    QCOMPARE(readAll(path), before);
}

void TestRecord::toolRejectsBadInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    const QString file = QStringLiteral("FILE");
    QTest::newRow("unknown key") << QStringList{"write", file} << QByteArray(R"({"Nombre": "x"})")
                                 << "unknown key";
    QTest::newRow("reserved field by name")
        << QStringList{"write", file} << QByteArray(R"({"Reservado1": "x"})") << "unknown key";
    QTest::newRow("bad check") << QStringList{"write", file} << QByteArray(R"({"Frecuencias_Check1": "3"})")
                               << "\"0\", \"1\" or \"2\"";
    QTest::newRow("not a string") << QStringList{"write", file} << QByteArray(R"({"Instaladora_fijo": 93})")
                                  << "not a string";
    QTest::newRow("malformed") << QStringList{"write", file} << QByteArray(R"({"Instaladora_fijo": )")
                               << "malformed JSON";
    QTest::newRow("array") << QStringList{"write", file} << QByteArray("[]") << "one JSON object";
    QTest::newRow("short reserved") << QStringList{"write", file} << QByteArray(R"({"reserved": "00"})")
                                    << "60 hexadecimal digits";
    QTest::newRow("show missing file")
        << QStringList{"show", QStringLiteral("missing.dat")} << QByteArray() << "cannot read";
    QTest::newRow("unwritable file") << QStringList{"write", QStringLiteral("nofolder/x.dat")}
                                     << QByteArray(R"({"Instaladora_fijo": "93"})") << "cannot write";
    QTest::newRow("no command") << QStringList{} << QByteArray() << "usage";
    // Keys are compared whole.
    QTest::newRow("NUL inside a key")
        << QStringList{"write", file} << QByteArray(R"({"Instaladora_empresa\u0000x": "y"})")
        << "unknown key";
    // Values hold characters, and only those a field can keep.
    QTest::newRow("NUL inside a value")
        << QStringList{"write", file} << QByteArray(R"({"Instaladora_empresa": "Antenas\u0000Mart\u00ed"})")
        << "holds the character U+0000";
    QTest::newRow("lone high surrogate")
        << QStringList{"write", file} << QByteArray(R"({"Instaladora_empresa": "a\ud83db"})")
        << "lone surrogate (\\ud83d)";
    QTest::newRow("lone low surrogate at the start")
        << QStringList{"write", file} << QByteArray(R"({"Instaladora_empresa": "\udc00b"})")
        << "lone surrogate (\\udc00)";
    QTest::newRow("key with a prefix of a known key")
        << QStringList{"write", file} << QByteArray(R"({"Instaladora_": "y"})") << "unknown key";
    // The input must be UTF-8 and strict JSON; the message names the byte where it goes wrong.
    QTest::newRow("Latin-1 byte") << QStringList{"write", file}
                                  << QByteArray("{\"Instaladora_fijo\": \"Pe\xF1"
                                                "a\"}")
                                  << "not valid UTF-8 at byte offset 24";
    QTest::newRow("overlong slash") << QStringList{"write", file}
                                    << QByteArray("{\"Instaladora_fijo\": \"\xC0\xAF\"}")
                                    << "UTF-8 at byte offset 22";
    QTest::newRow("encoded surrogate")
        << QStringList{"write", file} << QByteArray("{\"Instaladora_fijo\": \"\xED\xA0\x80\"}")
        << "UTF-8 at byte offset 22";
    QTest::newRow("cut sequence at the end")
        << QStringList{"write", file} << QByteArray("{\"a\": \"\xE2\x82") << "UTF-8 at byte offset 7";
    QTest::newRow("raw tab in a string")
        << QStringList{"write", file} << QByteArray("{\"Instaladora_fijo\": \"93\t12\"}")
        << "byte offset 24: control character 0x09";
    QTest::newRow("raw line break in a key")
        << QStringList{"write", file} << QByteArray("{\"Instaladora\n_fijo\": \"93\"}")
        << "byte offset 13: control character 0x0a";
    // JSON that Qt's parser would take: a key given twice (one value lost without a word), and
    // escapes JSON does not have (Qt reads "\v" as "v").
    QTest::newRow("a key given twice")
        << QStringList{"write", file} << QByteArray(R"({"Instaladora_fijo": "93", "Instaladora_fijo": "94"})")
        << "byte offset 27: the key \"Instaladora_fijo\" is given twice";
    QTest::newRow("a key given twice, once escaped")
        << QStringList{"write", file}
        << QByteArray(R"({"Instaladora_fijo": "93", "Instaladora_\u0066ijo": "94"})")
        << "byte offset 27: the key \"Instaladora_fijo\" is given twice";
    QTest::newRow("escape \\v") << QStringList{"write", file} << QByteArray(R"({"Instaladora_fijo": "9\v3"})")
                                << "byte offset 23: \\v is not an escape of JSON";
    QTest::newRow("escape \\a") << QStringList{"write", file} << QByteArray(R"({"Instaladora_fijo": "\a"})")
                                << "byte offset 22: \\a is not an escape of JSON";
    QTest::newRow("escape \\u cut short")
        << QStringList{"write", file} << QByteArray(R"({"Instaladora_fijo": "\u12"})")
        << "byte offset 22: \\u is not followed by four hexadecimal digits";
    // A pipe made for the test, never a device of the system (which a faulty write would replace).
    QTest::newRow("not a regular file")
        << QStringList{"write", QStringLiteral("PIPE")} << QByteArray(R"({"Instaladora_fijo": "93"})")
        << "Not a regular file";
}

// Every row must end with status 2 and the expected message, and the data file in the folder must
// be unchanged, also on rows that do not name it.
void TestRecord::toolRejectsBadInput() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    const QByteArray original = IncidentRecord::blankForm().bytes();
    writeAll(path, original);
    QString pipe;
    for (QString& a : args) {
        if (a == QLatin1String("FILE")) {
            a = path;
        } else if (a == QLatin1String("PIPE")) {
            a = pipe = dir.filePath(QStringLiteral("pipe"));
            // Nothing reads from this pipe, and opening one for writing normally waits for a
            // reader, so the tool has to look at the kind of file first or the test would hang.
            QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        } else if (a.endsWith(QLatin1String(".dat"))) {
            // Bare names are moved into the temporary folder, so a faulty write could not land in
            // the directory the test is run from.
            a = dir.filePath(a);
        }
    }
    const ToolRun run = runTool(args, input);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(readAll(path), original);
    if (!pipe.isEmpty()) QVERIFY(!QFileInfo(pipe).isFile()); // still the pipe
}

// A byte order mark before the object is skipped, and a control character written as an escape is
// accepted although the same character raw is refused.
void TestRecord::toolTakesByteOrderMarkAndEscapes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex_datos.dat"));
    // The literal is split after \xB1 because the following "a" is a hexadecimal digit and would
    // be read as part of the escape.
    const ToolRun run = runTool(
        {QStringLiteral("write"), path},
        "\xEF\xBB\xBF{\"Tecnicos_Comentario\": \"a\\tb\\u0001\", \"Instaladora_persona\": \"Pe\xC3\xB1"
        "a\"}");
    QCOMPARE(run.status, 0);
    const IncidentRecord r = IncidentRecord::fromBytes(readAll(path));
    QCOMPARE(r.value(idx("Tecnicos_Comentario")), QStringLiteral("a\tb\u0001"));
    QCOMPARE(r.value(idx("Instaladora_persona")), QStringLiteral("Peña"));
}

// Runs with QCoreApplication only, so no display is needed. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
