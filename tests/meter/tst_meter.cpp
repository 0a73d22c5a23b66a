// The reader of a field meter's log and what it puts into the channel rows: separators,
// encodings, headers in three languages, numbers, units, and the files it refuses.

#include "editor/core/meter_rows.h"
#include "meter/meter_file.h"
#include "meter/meter_settings.h"
#include "meter/meter_value.h"
#include "platform/cp1252.h"
#include "platform/settings_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace morvex;
using namespace morvex::meter;

Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(Unit)
Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(ValueProblem)

namespace {

// The texts the rows of a plan would get, one line per taken row: "row: channel|level|cber|mer|cn".
QStringList takenRows(const Plan& plan) {
    QStringList lines;
    for (const PlannedRow& r : plan.rows) {
        if (r.formRow == 0) continue;
        QStringList v;
        for (Box b : kBoxes)
            v.append(r.value(b).boxText());
        lines.append(QString::number(r.formRow) + QStringLiteral(": ") + v.join(u'|'));
    }
    return lines;
}

ReadResult readText(const QByteArray& bytes) {
    return readMeterBytes(bytes);
}

} // namespace

class TestMeter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headers_data();
    void headers();
    void cells_data();
    void cells();
    void layouts_data();
    void layouts();
    void refusals_data();
    void refusals();
    void filesOnDisk();
    void fitsTheBoxes();
    void rowsTheUserPicks();
    void rememberedMaps();
};

void TestMeter::headers_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<Box>("box");
    QTest::addColumn<Unit>("unit");
    QTest::newRow("canal") << "Canal" << Box::Channel << Unit::Unstated;
    QTest::newRow("CH") << "CH" << Box::Channel << Unit::Unstated;
    QTest::newRow("ch.") << "Ch." << Box::Channel << Unit::Unstated;
    QTest::newRow("channel") << "channel" << Box::Channel << Unit::Unstated;
    QTest::newRow("nivel dBµV") << "Nivel (dBµV)" << Box::Level << Unit::DbMicroVolt;
    QTest::newRow("nivell greek mu") << "Nivell [dBμV]" << Box::Level << Unit::DbMicroVolt;
    QTest::newRow("level dBuV word") << "Level dBuV" << Box::Level << Unit::DbMicroVolt;
    QTest::newRow("NIVEL glued") << "NIVELDBUV" << Box::Level << Unit::DbMicroVolt;
    QTest::newRow("potència dBm") << "Potència (dBm)" << Box::Level << Unit::DbMilliWatt;
    QTest::newRow("power dBmV") << "POWER (dBmV)" << Box::Level << Unit::DbMilliVolt;
    QTest::newRow("MER dB") << "MER (dB)" << Box::Mer << Unit::Db;
    QTest::newRow("mer lower") << "mer" << Box::Mer << Unit::Unstated;
    QTest::newRow("CBER") << "CBER" << Box::Cber << Unit::Unstated;
    QTest::newRow("BER") << "BER" << Box::Cber << Unit::Unstated;
    QTest::newRow("pre-BER") << "pre-BER" << Box::Cber << Unit::Unstated;
    QTest::newRow("preBER") << "PreBER" << Box::Cber << Unit::Unstated;
    QTest::newRow("BER described") << "BER (antes de Viterbi)" << Box::Cber << Unit::Unstated;
    QTest::newRow("post-BER is not CBER") << "post-BER" << Box::None << Unit::Unstated;
    QTest::newRow("C/N") << "C/N (dB)" << Box::CarrierToNoise << Unit::Db;
    QTest::newRow("CN") << "CN" << Box::CarrierToNoise << Unit::Unstated;
    QTest::newRow("SNR") << "SNR dB" << Box::CarrierToNoise << Unit::Db;
    QTest::newRow("frequency") << "Frecuencia (MHz)" << Box::None << Unit::Other;
    QTest::newRow("level in percent") << "Nivel (%)" << Box::Level << Unit::Other;
}

void TestMeter::headers() {
    QFETCH(QString, header);
    QFETCH(Box, box);
    QFETCH(Unit, unit);
    const Column c = describeHeader(header);
    QCOMPARE(c.guess, box);
    QCOMPARE(c.unit, unit);
}

void TestMeter::cells_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<Box>("box");
    QTest::addColumn<Unit>("columnUnit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ValueProblem>("problem");
    using P = ValueProblem;
    QTest::newRow("decimal comma") << "62,5" << Box::Level << Unit::DbMicroVolt << "62.5" << P::None;
    QTest::newRow("decimal point kept") << "62.50" << Box::Level << Unit::Unstated << "62.50" << P::None;
    QTest::newRow("exponent") << "1.2E-4" << Box::Cber << Unit::Unstated << "1.2E-4" << P::None;
    QTest::newRow("comma, small e") << "1,2e-4" << Box::Cber << Unit::Unstated << "1.2E-4" << P::None;
    QTest::newRow("floor") << "<1E-8" << Box::Cber << Unit::Unstated << "<1E-8" << P::None;
    QTest::newRow("floor with blank") << "< 1,0E-8" << Box::Cber << Unit::Unstated << "<1.0E-8" << P::None;
    QTest::newRow("at most sign") << "≤1E-8" << Box::Cber << Unit::Unstated << "<1E-8" << P::None;
    QTest::newRow("ceiling") << ">32" << Box::Mer << Unit::Db << ">32" << P::None;
    QTest::newRow("plus exponent") << "1E+2" << Box::Cber << Unit::Unstated << "1E2" << P::None;
    QTest::newRow("unit in the cell") << "65,1 dBµV" << Box::Level << Unit::Unstated << "65.1" << P::None;
    QTest::newRow("dBmV plus sixty") << "2,5" << Box::Level << Unit::DbMilliVolt << "62.5" << P::None;
    QTest::newRow("dBmV negative") << "-11.0" << Box::Level << Unit::DbMilliVolt << "49.0" << P::None;
    QTest::newRow("dBmV hundredths") << "-0.05" << Box::Level << Unit::DbMilliVolt << "59.95" << P::None;
    QTest::newRow("dBmV far below") << "-75.5" << Box::Level << Unit::DbMilliVolt << "-15.5" << P::None;
    QTest::newRow("dBmV in the cell") << "8 dBmV" << Box::Level << Unit::DbMicroVolt << "68" << P::None;
    QTest::newRow("dBmV floor") << "<-10" << Box::Level << Unit::DbMilliVolt << "<50" << P::None;
    QTest::newRow("dBm refused") << "-46.3" << Box::Level << Unit::DbMilliWatt << "" << P::UnitNeedsImpedance;
    QTest::newRow("percent refused") << "80" << Box::Level << Unit::Other << "" << P::UnitNotConvertible;
    QTest::newRow("dB on a level") << "62 dB" << Box::Level << Unit::Unstated << "" << P::UnitNotConvertible;
    QTest::newRow("dashes") << "---" << Box::Mer << Unit::Db << "" << P::Unreadable;
    QTest::newRow("two decimal signs") << "1.234,5" << Box::Level << Unit::Unstated << "" << P::Unreadable;
    QTest::newRow("beyond any number") << "2E353" << Box::Cber << Unit::Unstated << "" << P::Unreadable;
    QTest::newRow("a word") << "LOCK" << Box::Cber << Unit::Unstated << "" << P::Unreadable;
    QTest::newRow("empty") << "  " << Box::Mer << Unit::Db << "" << P::None;
    QTest::newRow("channel") << "21" << Box::Channel << Unit::Unstated << "21" << P::None;
    QTest::newRow("channel C21") << "C21" << Box::Channel << Unit::Unstated << "21" << P::None;
    QTest::newRow("channel CH 34") << "ch 34" << Box::Channel << Unit::Unstated << "34" << P::None;
    QTest::newRow("channel S12 as it is") << "s12" << Box::Channel << Unit::Unstated << "S12" << P::None;
}

void TestMeter::cells() {
    QFETCH(QString, cell);
    QFETCH(Box, box);
    QFETCH(Unit, columnUnit);
    QFETCH(QString, typed);
    QFETCH(ValueProblem, problem);
    const CellValue v = cellValue(cell, box, columnUnit, QStringLiteral("%"));
    QCOMPARE(v.problem, problem);
    QCOMPARE(v.typed, typed);
}

void TestMeter::layouts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("rows");
    const QStringList two{QStringLiteral("1: 21|62.5|1.2E-4|30.1|"), QStringLiteral("2: 27|58|<1E-8|>32|")};
    QTest::newRow("semicolon, comma decimals")
        << QByteArray("Canal;Nivel;CBER;MER\n21;62,5;1,2E-4;30,1\n27;58;<1E-8;>32\n") << "UTF-8"
        << ";" << two;
    QTest::newRow("comma, quoted decimals")
        << QByteArray("Canal,Nivel,CBER,MER\r\n21,\"62,5\",\"1,2E-4\",\"30,1\"\r\n\"27\",58,<1E-8,>32\r\n")
        << "UTF-8"
        << "," << two;
    QTest::newRow("tab, old Mac line ends")
        << QByteArray("Canal\tNivel\tCBER\tMER\r21\t62.5\t1.2E-4\t30.1\r27\t58\t<1E-8\t>32\r") << "UTF-8"
        << "\t" << two;
    QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF"
                                       "Canal;Nivel;CBER;MER\n21;62,5;1,2E-4;30,1\n27;58;<1E-8;>32\n")
                         << "UTF-8 (BOM)"
                         << ";" << two;
    QTest::newRow("Windows-1252 header")
        << encodeCp1252(
               QStringLiteral("Canal;Nivell (dBµV);CBER;MER\n21;62,5;1,2E-4;30,1\n27;58;<1E-8;>32\n"))
        << "Windows-1252"
        << ";" << two;
    QByteArray utf16("\xFF\xFE");
    const QString text = QStringLiteral("Canal;Nivel;CBER;MER\r\n21;62,5;1,2E-4;30,1\r\n27;58;<1E-8;>32\r\n");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 with its mark") << utf16 << "UTF-16 (BOM)"
                                          << ";" << two;
    QTest::newRow("preamble, blank lines, units line")
        << QByteArray(
               "Medidor MC-3\nFecha: 02/01/2027\n\nCanal;Nivel;CBER;MER;C/N\n;dBmV;;dB;dB\n\n21;2,5;1,2E-4;"
               "30,1;\n27;-2;<1E-8;>32;\n\n")
        << "UTF-8"
        << ";" << two;
    QTest::newRow("quoted separator and quote")
        << QByteArray("Canal;Nota;Nivel;CBER;MER\n21;\"a;b \"\"x\"\"\";62,5;1,2E-4;30,1\n27;;58;<1E-8;>32\n")
        << "UTF-8"
        << ";" << two;
    QTest::newRow("unquoted decimal commas in a comma file: not taken")
        << QByteArray("Canal,Nivel,CBER,MER\n21,62,5,1,2E-4,30,1\n27,58,1E-8,32\n") << "UTF-8"
        << "," << QStringList{QStringLiteral("1: 27|58|1E-8|32|")};
}

void TestMeter::layouts() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, separator);
    QFETCH(QStringList, rows);
    const ReadResult r = readText(bytes);
    QVERIFY2(r.ok(), qPrintable(englishRefusal(r)));
    QCOMPARE(r.table.encoding, encoding);
    QCOMPARE(QString(r.table.separator), separator);
    QCOMPARE(takenRows(planRows(r.table, guessedMap(r.table))), rows);
}

void TestMeter::refusals_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Refusal>("refusal");
    QTest::newRow("empty") << QByteArray() << Refusal::Empty;
    QTest::newRow("blanks") << QByteArray(" \r\n\t\n") << Refusal::Empty;
    QTest::newRow("binary") << QByteArray("PK\x03\x04\x14\0\0\0", 8) << Refusal::Binary;
    QTest::newRow("control characters") << QByteArray("Canal;Nivel\n21;\x01\x02\n") << Refusal::Binary;
    QTest::newRow("header only") << QByteArray("Canal;Nivel;MER;CBER\r\n") << Refusal::HeaderOnly;
    QTest::newRow("header and units only")
        << QByteArray("Canal;Nivel;MER\n;dBµV;dB\n") << Refusal::HeaderOnly;
    // Read, for a map remembered for this header may still apply; without one the import refuses.
    QTest::newRow("no column names a box")
        << QByteArray("Fecha;Hora;Tensión\n02/01;10:00;12\n") << Refusal::None;
    QTest::newRow("one line naming nothing") << QByteArray("Fecha;Hora;Tensión\n") << Refusal::NoUsableColumn;
    QTest::newRow("numbers only") << QByteArray("21;62;30\n22;60;31\n") << Refusal::None;
    QByteArray many("Canal;Nivel\n");
    for (int i = 0; i <= kMaxRows; ++i)
        many += "21;60\n";
    QTest::newRow("too many rows") << many << Refusal::TooManyRows;
    QByteArray wide("Canal");
    for (int i = 0; i < kMaxColumns; ++i)
        wide += ";x";
    QTest::newRow("too many columns") << wide + "\n21\n" << Refusal::TooManyColumns;
    QTest::newRow("too large") << QByteArray(int(kMaxFileBytes) + 1, 'a') << Refusal::TooLarge;
}

void TestMeter::refusals() {
    QFETCH(QByteArray, bytes);
    QFETCH(Refusal, refusal);
    const ReadResult r = readText(bytes);
    QCOMPARE(r.refusal, refusal);
    if (refusal == Refusal::None) {
        // Read, yet no column names a box: nothing to take without a map.
        QVERIFY(!mapUsesAnyBox(guessedMap(r.table)));
    } else {
        QVERIFY(!englishRefusal(r).isEmpty());
    }
}

void TestMeter::filesOnDisk() {
    QTemporaryDir dir;
    // A 200 MB file is refused by its size, before anything is read.
    const QString big = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Canal;Nivel\n21;60\n");
        QVERIFY(f.resize(200LL * 1024 * 1024));
    }
    ReadResult r = readMeterFile(big);
    QCOMPARE(r.refusal, Refusal::TooLarge);
    QVERIFY(englishRefusal(r).contains(QStringLiteral("1024 KiB")));

    QCOMPARE(readMeterFile(dir.path()).refusal, Refusal::NotRegular);
    QCOMPARE(readMeterFile(dir.filePath(QStringLiteral("none.csv"))).refusal, Refusal::Unreadable);
    const QString good = QStringLiteral(MORVEX_TEST_DATA "/semicolon_es_bom.csv");
    QVERIFY(readMeterFile(good).ok());
    // A link the user chose leads to the file it names, as the user meant.
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    QVERIFY(QFile::link(good, link));
    QVERIFY(readMeterFile(link).ok());
#ifdef Q_OS_UNIX
    // A pipe is not a file: refused at once, not waited on.
    const QString pipe = dir.filePath(QStringLiteral("pipe.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(readMeterFile(pipe).refusal, Refusal::NotRegular);
#endif
}

void TestMeter::fitsTheBoxes() {
    // The same key filters and widths as typing: rows 1 to 6 take digits only for the channel,
    // rows 7 to 10 band III letters too; no minus sign in a level; 20 characters at most.
    const ReadResult r = readMeterFile(QStringLiteral(MORVEX_TEST_DATA "/comma_letters.csv"));
    QVERIFY(r.ok());
    const Plan plan = planRows(r.table, guessedMap(r.table));
    QCOMPARE(plan.rows.size(), std::size_t(3));
    const PlannedRow& s12 = plan.rows[0];
    QCOMPARE(s12.formRow, 0);
    QCOMPARE(s12.problem, RowProblem::NoChannel);
    QCOMPARE(s12.value(Box::Channel).fit, FitProblem::NotTypable);
    QCOMPARE(s12.value(Box::Channel).detail, QStringLiteral("S"));
    const PlannedRow& tooLong = plan.rows[1];
    QCOMPARE(tooLong.formRow, 1);
    QCOMPARE(tooLong.value(Box::Level).fit, FitProblem::TooLong);
    QCOMPARE(tooLong.value(Box::Level).boxText(), QString()); // never cut
    QCOMPARE(problemText(tooLong.value(Box::Level), Lang::Spanish),
             QStringLiteral("«60.123456789012345678901» no cabe: la casilla admite 20 caracteres"));
    QCOMPARE(tooLong.value(Box::Mer).boxText(), QStringLiteral("30.0"));
    const PlannedRow& negative = plan.rows[2];
    QCOMPARE(negative.value(Box::Level).fit, FitProblem::NotTypable);
    QCOMPARE(negative.value(Box::Level).detail, QStringLiteral("-"));

    // In row 7 and beyond, S12 is a channel the box takes.
    PlannedValue late =
        fitValue(cellValue(QStringLiteral("S12"), Box::Channel, Unit::Unstated), {}, 7, Box::Channel);
    QVERIFY(late.usable());
    QCOMPARE(late.boxText(), QStringLiteral("S12"));
    PlannedValue wide =
        fitValue(cellValue(QStringLiteral("1234"), Box::Channel, Unit::Unstated), {}, 1, Box::Channel);
    QCOMPARE(wide.fit, FitProblem::TooLong);
    QCOMPARE(wide.detail, QStringLiteral("3"));
}

void TestMeter::rowsTheUserPicks() {
    const ReadResult r = readMeterFile(QStringLiteral(MORVEX_TEST_DATA "/semicolon_14_channels.csv"));
    QVERIFY(r.ok());
    const ColumnMap map = guessedMap(r.table);
    // By default the first ten, in the file's order; the others named.
    Plan plan = planRows(r.table, map);
    QCOMPARE(plan.taken(), 10);
    QCOMPARE(plan.rows[9].formRow, 10);
    QCOMPARE(plan.rows[10].problem, RowProblem::BeyondTen);
    QVERIFY(!plan.tooManyChosen());
    // The user picks the last four and six others: still the file's order.
    std::vector<bool> chosen(14, false);
    for (int i : {1, 3, 5, 7, 8, 9, 10, 11, 12, 13})
        chosen[std::size_t(i)] = true;
    plan = planRows(r.table, map, chosen);
    QCOMPARE(plan.taken(), 10);
    QCOMPARE(plan.rows[1].formRow, 1);
    QCOMPARE(plan.rows[13].formRow, 10);
    QCOMPARE(plan.rows[0].problem, RowProblem::NotChosen);
    QCOMPARE(plan.rows[13].value(Box::Channel).boxText(), QStringLiteral("48"));
    // Eleven chosen: too many, the eleventh is not taken.
    chosen[0] = true;
    plan = planRows(r.table, map, chosen);
    QVERIFY(plan.tooManyChosen());
    QCOMPARE(plan.rows[13].problem, RowProblem::BeyondTen);
}

void TestMeter::rememberedMaps() {
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    const ReadResult a = readText("Canal;X;Y;Z\n21;62;1E-5;30\n");
    QVERIFY(a.ok());
    QVERIFY(rememberedMap(store, a.table).empty());
    const ColumnMap chosen{Box::Channel, Box::Level, Box::Cber, Box::Mer};
    QCOMPARE(mapText(chosen), QStringLiteral("channel,level,cber,mer"));
    QVERIFY(rememberMap(store, a.table, chosen));
    // The same header (case, accents and blanks aside) from another file: the same map.
    SettingsStore again(dir.path());
    const ReadResult b = readText("CANAL ; x ;y;Z\n33;60;2E-5;28\n");
    QVERIFY(b.ok());
    QCOMPARE(rememberedMap(again, b.table), chosen);
    // Another header: nothing remembered.
    QVERIFY(rememberedMap(again, readText("Canal;X;Y\n21;62;1\n").table).empty());
    // A stored text that does not fit the columns is not used.
    QVERIFY(mapFromText(QStringLiteral("channel,level"), a.table).empty());
    QVERIFY(mapFromText(QStringLiteral("channel,channel,,"), a.table).empty());
    QVERIFY(mapFromText(QStringLiteral("channel,volts,,"), a.table).empty());
}

QTEST_GUILESS_MAIN(TestMeter)
#include "tst_meter.moc"
