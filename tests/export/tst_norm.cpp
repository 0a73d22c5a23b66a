// The rules the operator's desk applies to a received incident: measured values against the
// norm, and the coordinates box read as a point.

#include "export/coordinates.h"
#include "export/export_rows.h"
#include "norm/norm.h"
#include "norm/norm_settings.h"
#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace morvex::exporting;
using namespace morvex::norm;

// QTest::addColumn and QFETCH carry these types in a QVariant, so each has to be a known
// meta-type. The macro specialises a Qt template and so must stand at global scope, outside any
// namespace.
Q_DECLARE_METATYPE(MeasuredValue::Kind)
Q_DECLARE_METATYPE(Measure)
Q_DECLARE_METATYPE(Verdict)

namespace {

// The 118 values of an incident whose rows hold the given texts; every other value is what an
// empty form has.
struct Row {
    // Texts as typed in the form, before any parsing. The tests fill this by position, as in
    // {"45", "1", "60", "1E-6", "30"}, so reordering the members would silently move values to
    // other fields. In ad, "1" is digital, "0" analogue and "2" a box left grey.
    QString channel, ad, level, cber, mer;
};
// Takes at most three rows, because a fourth would read past the end of channels. Row r = 1, for
// example, fills Canal12, Check2, Tension2, Ber2 and Mer2.
QStringList valuesWith(const QList<Row>& rows) {
    QStringList values(118);
    // The channel fields are numbered 11 to 13 rather than 1 to 3, so their names are listed
    // instead of being built from n.
    const char* channels[] = {"Frecuencias_Canal11", "Frecuencias_Canal12", "Frecuencias_Canal13"};
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QByteArray n = QByteArray::number(r + 1);
        values[exportValueIndex(channels[r])] = rows[r].channel;
        // The joined name is a temporary that lives until the end of the statement, long enough
        // for the lookup to read it.
        values[exportValueIndex(("Frecuencias_Check" + n).constData())] = rows[r].ad;
        values[exportValueIndex(("Frecuencias_Tension" + n).constData())] = rows[r].level;
        values[exportValueIndex(("Frecuencias_Ber" + n).constData())] = rows[r].cber;
        values[exportValueIndex(("Frecuencias_Mer" + n).constData())] = rows[r].mer;
    }
    return values;
}

} // namespace

class TestNorm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void measuredValues_data();
    void measuredValues();
    void verdicts_data();
    void verdicts();
    void rowsOfAnIncident();
    void limitsAreTheCallers();
    void limitsFromTheSettings();
    void coordinates_data();
    void coordinates();
    void longCoordinatesText();
};

// The value column counts only for Exact, Below and Above; for Empty and Unparsed the 0.0 is never
// compared.
void TestNorm::measuredValues_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Measure>("measure");
    QTest::addColumn<MeasuredValue::Kind>("kind");
    QTest::addColumn<double>("value");
    using K = MeasuredValue::Kind;
    QTest::newRow("decimal point") << "12.5" << Measure::Mer << K::Exact << 12.5;
    QTest::newRow("decimal comma") << "62,5" << Measure::Level << K::Exact << 62.5;
    QTest::newRow("integer") << "58" << Measure::Level << K::Exact << 58.0;
    QTest::newRow("negative") << "-3" << Measure::Level << K::Exact << -3.0;
    QTest::newRow("exponent") << "1E-5" << Measure::Cber << K::Exact << 1e-5;
    QTest::newRow("exponent with fraction") << "3.4E-3" << Measure::Cber << K::Exact << 3.4e-3;
    // The comma is a decimal mark here, so this is the single number 0.00021 and not the pair 2
    // and 1e-4.
    QTest::newRow("small e, comma") << "2,1e-4" << Measure::Cber << K::Exact << 2.1e-4;
    QTest::newRow("exponent plus") << "1E+2" << Measure::Cber << K::Exact << 100.0;
    // A leading sign makes the number a bound: "<2" keeps 2.0 as the value and says only that the
    // measurement lies under it.
    QTest::newRow("below") << "<2" << Measure::Mer << K::Below << 2.0;
    QTest::newRow("above") << ">9" << Measure::Mer << K::Above << 9.0;
    QTest::newRow("below, blank, exponent") << "< 1E-8" << Measure::Cber << K::Below << 1e-8;
    // The kind does not tell "at most" from "less than"; only the kept text still shows which sign
    // was typed.
    QTest::newRow("at most sign") << "≤1.0E-7" << Measure::Cber << K::Below << 1e-7;
    QTest::newRow("at least sign") << "≥35" << Measure::Mer << K::Above << 35.0;
    QTest::newRow("blanks around") << "  64.3 " << Measure::Level << K::Exact << 64.3;
    // The literals with µ, ≤ and ° become QStrings by way of UTF-8, so this source has to stay
    // saved in that encoding.
    QTest::newRow("level in dBµV") << "65 dBµV" << Measure::Level << K::Exact << 65.0;
    QTest::newRow("level in dBuV") << "65dBuV" << Measure::Level << K::Exact << 65.0;
    QTest::newRow("MER in dB") << "28,4 dB" << Measure::Mer << K::Exact << 28.4;
    // Nothing typed is kept apart from something unreadable, since the verdicts differ later:
    // NotMeasured for the first, Unparsed for the second.
    QTest::newRow("empty") << "" << Measure::Mer << K::Empty << 0.0;
    QTest::newRow("blanks only") << "   " << Measure::Mer << K::Empty << 0.0;
    QTest::newRow("a word") << "bien" << Measure::Mer << K::Unparsed << 0.0;
    QTest::newRow("two numbers") << "12 13" << Measure::Mer << K::Unparsed << 0.0;
    QTest::newRow("two decimal marks") << "1.2.3" << Measure::Mer << K::Unparsed << 0.0;
    QTest::newRow("exponent without digits") << "1E-" << Measure::Cber << K::Unparsed << 0.0;
    // A unit is accepted only with its own measure. This suggests a value typed in the wrong box,
    // so it is refused rather than stripped of its unit.
    QTest::newRow("unit of another measure") << "3E-4 dB" << Measure::Cber << K::Unparsed << 0.0;
    QTest::newRow("level unit on MER") << "30 dBµV" << Measure::Mer << K::Unparsed << 0.0;
    QTest::newRow("sign only") << "<" << Measure::Mer << K::Unparsed << 0.0;
    // The number is too large for a double. Let through as infinity, it would be judged as a real
    // and very bad CBER.
    QTest::newRow("out of range") << "1E999" << Measure::Cber << K::Unparsed << 0.0;
    // A NaN compares false with every limit, so as a value it could slip past a check in either
    // direction.
    QTest::newRow("not a number") << "nan" << Measure::Cber << K::Unparsed << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << Measure::Level << K::Unparsed << 0.0;
}

void TestNorm::measuredValues() {
    QFETCH(QString, typed);
    QFETCH(Measure, measure);
    QFETCH(MeasuredValue::Kind, kind);
    QFETCH(double, value);
    const MeasuredValue v = parseMeasuredValue(typed, measure);
    QCOMPARE(v.kind, kind);
    // The trimmed text is kept for every kind, unparsed ones included, so what was typed can still
    // be shown.
    QCOMPARE(v.text, typed.trimmed());
    // QCOMPARE on doubles allows a relative difference of about one part in 10^12, which stays
    // meaningful for values as small as 1e-8.
    if (kind != MeasuredValue::Kind::Empty && kind != MeasuredValue::Kind::Unparsed) QCOMPARE(v.value, value);
}

// Uses the default limits. The rows pin them down from both sides: level 47 to 70, CBER up to
// 1E-3, MER from 21.
void TestNorm::verdicts_data() {
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("cber");
    QTest::addColumn<QString>("mer");
    QTest::addColumn<Verdict>("levelVerdict");
    QTest::addColumn<Verdict>("cberVerdict");
    QTest::addColumn<Verdict>("merVerdict");
    using V = Verdict;
    QTest::newRow("all within") << "60"
                                << "1E-5"
                                << "28" << V::Within << V::Within << V::Within;
    // Each limit belongs to the norm: a value equal to it is Within.
    QTest::newRow("limits themselves") << "47"
                                       << "1E-3"
                                       << "21" << V::Within << V::Within << V::Within;
    QTest::newRow("upper level limit") << "70"
                                       << ""
                                       << "" << V::Within << V::NotMeasured << V::NotMeasured;
    QTest::newRow("just outside") << "46,9"
                                  << "1.1E-3"
                                  << "20.9" << V::Outside << V::Outside << V::Outside;
    QTest::newRow("level too high") << "70.5"
                                    << "3.4E-3"
                                    << "12.5" << V::Outside << V::Outside << V::Outside;
    // A bound decides when it lies beyond the limit, and leaves it open otherwise.
    QTest::newRow("meter floor of CBER") << ""
                                         << "<1E-8"
                                         << "" << V::NotMeasured << V::Within << V::NotMeasured;
    // Anything over 2E-3 is also over 1E-3, so the exact value is not needed.
    QTest::newRow("CBER above a bad value") << ""
                                            << ">2E-3"
                                            << "" << V::NotMeasured << V::Outside << V::NotMeasured;
    // The true value could be 1E-5, which is within, or 1E-2, which is not.
    QTest::newRow("CBER above a good value") << ""
                                             << ">1E-6"
                                             << "" << V::NotMeasured << V::Undecided << V::NotMeasured;
    QTest::newRow("CBER below a bad value") << ""
                                            << "<2E-3"
                                            << "" << V::NotMeasured << V::Undecided << V::NotMeasured;
    QTest::newRow("MER below 2") << ""
                                 << ""
                                 << "<2" << V::NotMeasured << V::NotMeasured << V::Outside;
    // The MER could be 12 or 28, on either side of 21, so this must count neither as good nor as
    // bad.
    QTest::newRow("MER above 9") << ""
                                 << ""
                                 << ">9" << V::NotMeasured << V::NotMeasured << V::Undecided;
    QTest::newRow("MER above 35") << ""
                                  << ""
                                  << ">35" << V::NotMeasured << V::NotMeasured << V::Within;
    QTest::newRow("level below 40") << "<40"
                                    << ""
                                    << "" << V::Outside << V::NotMeasured << V::NotMeasured;
    // The level has a limit on both sides, so a one-sided bound can prove it Outside but never
    // Within: under 60 may be 50 or 30.
    QTest::newRow("level below 60") << "<60"
                                    << ""
                                    << "" << V::Undecided << V::NotMeasured << V::NotMeasured;
    QTest::newRow("level above 75") << ">75"
                                    << ""
                                    << "" << V::Outside << V::NotMeasured << V::NotMeasured;
    // Unreadable text gives no Outside, so it must not mark the incident as below the norm.
    QTest::newRow("unparsed is not judged") << "alto"
                                            << "1E-"
                                            << "?" << V::Unparsed << V::Unparsed << V::Unparsed;
}

void TestNorm::verdicts() {
    QFETCH(QString, level);
    QFETCH(QString, cber);
    QFETCH(QString, mer);
    QFETCH(Verdict, levelVerdict);
    QFETCH(Verdict, cberVerdict);
    QFETCH(Verdict, merVerdict);
    // Channel and "1" are fixed so that the row is listed even when measures are empty, and is
    // held to the digital norm.
    const auto rows = judgeChannels(valuesWith({{"45", "1", level, cber, mer}}));
    // A failed QCOMPARE leaves the function, so this also guards the rows[0] accesses below.
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows[0].levelVerdict, levelVerdict);
    QCOMPARE(rows[0].cberVerdict, cberVerdict);
    QCOMPARE(rows[0].merVerdict, merVerdict);
    // Only Outside puts a row below the norm. Undecided, Unparsed and NotMeasured do not, so the
    // expected flag follows from the three verdicts.
    const bool outside =
        levelVerdict == Verdict::Outside || cberVerdict == Verdict::Outside || merVerdict == Verdict::Outside;
    QCOMPARE(rows[0].belowNorm(), outside);
    QCOMPARE(belowNorm(rows), outside);
}

void TestNorm::rowsOfAnIncident() {
    // Row 1 digital and good, row 2 analogue with a level the digital norm would refuse, row 3
    // left grey with a bad MER and a level typed as a word.
    const QStringList values = valuesWith(
        {{"45", "1", "60", "1E-6", "30"}, {"7", "0", "80", "", ""}, {"52", "2", "ok", "2E-4", "<15"}});
    const auto rows = judgeChannels(values);
    QCOMPARE(rows.size(), std::size_t(3));
    QCOMPARE(rows[0].row, 1);
    QCOMPARE(rows[0].channel, QStringLiteral("45"));
    QVERIFY(!rows[0].belowNorm());
    QVERIFY(rows[1].analogue());
    // 80 is over the digital maximum of 70, but an analogue row is not held to that norm.
    QCOMPARE(rows[1].levelVerdict, Verdict::NotApplicable);
    QVERIFY(!rows[1].belowNorm());
    // Row 3 is neither analogue nor marked digital, yet it is judged. Each measure stands alone:
    // the unreadable level does not hide the bad MER.
    QCOMPARE(rows[2].levelVerdict, Verdict::Unparsed);
    QCOMPARE(rows[2].level.text, QStringLiteral("ok"));
    QCOMPARE(rows[2].unparsed(), QStringList{QStringLiteral("level")});
    QCOMPARE(rows[2].merVerdict, Verdict::Outside);
    QVERIFY(belowNorm(rows));
    double mer = 0;
    // The empty MER of row 2 is skipped instead of counting as 0. Of 30 and "<15" the lower number
    // wins, and a bound takes part with its own number, giving 15.
    QVERIFY(worstMer(rows, &mer));
    QCOMPARE(mer, 15.0);

    // An empty form has no rows; a row with only a channel number is listed, unmeasured.
    QVERIFY(judgeChannels(valuesWith({})).empty());
    // With no MER to compare, the result is false, so a caller has to check it before using mer.
    QVERIFY(!worstMer(judgeChannels(valuesWith({})), &mer));
    const auto bare = judgeChannels(valuesWith({{"33", "2", "", "", ""}}));
    QCOMPARE(bare.size(), std::size_t(1));
    QCOMPARE(bare[0].merVerdict, Verdict::NotMeasured);
    QVERIFY(!belowNorm(bare));
}

// The same values are judged under three sets of limits, so a verdict has to come from the limits
// passed in and not from fixed numbers.
void TestNorm::limitsAreTheCallers() {
    const QStringList values = valuesWith({{"45", "1", "72", "5E-4", "23"}});
    // Only the level fails by default: 72 is over 70, while 5E-4 and 23 are within. Raising
    // levelMax to 74 is therefore enough to clear the row.
    QVERIFY(belowNorm(judgeChannels(values)));
    NormLimits wider;
    wider.levelMax = 74;
    QVERIFY(!belowNorm(judgeChannels(values, wider)));
    // Copied from wider, so the level stays Within and the two new failures come from MER 23 under
    // 24 and CBER 5E-4 over 1E-4.
    NormLimits stricter = wider;
    stricter.merMin = 24;
    stricter.cberMax = 1e-4;
    const auto rows = judgeChannels(values, stricter);
    QCOMPARE(rows[0].merVerdict, Verdict::Outside);
    QCOMPARE(rows[0].cberVerdict, Verdict::Outside);
    QCOMPARE(rows[0].levelVerdict, Verdict::Within);
}

void TestNorm::limitsFromTheSettings() {
    // The desk's choice and the editor's marks read the same four settings: what one writes,
    // the other reads; a decimal comma typed by hand counts, a word falls back on the default.
    QTemporaryDir dir;
    morvex::SettingsStore store(dir.path());
    NormLimits none = readNormLimits(store);
    QCOMPARE(none.levelMin, 47.0);
    QCOMPARE(none.levelMax, 70.0);
    QCOMPARE(none.merMin, 21.0);
    QCOMPARE(none.cberMax, 1e-3);

    NormLimits chosen{45, 74.5, 24, 2e-4};
    QVERIFY(writeNormLimits(store, chosen));
    morvex::SettingsStore again(dir.path());
    const NormLimits read = readNormLimits(again);
    QCOMPARE(read.levelMin, 45.0);
    QCOMPARE(read.levelMax, 74.5);
    QCOMPARE(read.merMin, 24.0);
    QCOMPARE(read.cberMax, 2e-4);

    morvex::writeSetting(again, morvex::setting::NormMerMin, QStringLiteral("22,5"));
    morvex::writeSetting(again, morvex::setting::NormLevelMax, QStringLiteral("mucho"));
    QCOMPARE(readNormLimits(again).merMin, 22.5);
    QCOMPARE(readNormLimits(again).levelMax, 70.0);
}

void TestNorm::coordinates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::newRow("decimal, comma") << "41.38,2.17" << true << 41.38 << 2.17;
    QTest::newRow("decimal, comma and blank") << "41.38, 2.17" << true << 41.38 << 2.17;
    QTest::newRow("decimal, blank") << "41.38 2.17" << true << 41.38 << 2.17;
    // The comma's role depends on the rest of the text. Here the semicolon separates, so the
    // commas are decimal marks; in "41.38,2.17" the points are decimal and the comma separates.
    QTest::newRow("decimal commas, semicolon") << "41,38; 2,17" << true << 41.38 << 2.17;
    QTest::newRow("decimal commas, blank") << "41,38 2,17" << true << 41.38 << 2.17;
    QTest::newRow("negative longitude") << "40.4168, -3.7038" << true << 40.4168 << -3.7038;
    QTest::newRow("letters after") << "40.8892 N, 3.8236 W" << true << 40.8892 << -3.8236;
    QTest::newRow("letters before") << "N 40.8892 W 3.8236" << true << 40.8892 << -3.8236;
    // O stands for oeste, west in Spanish, and makes the longitude negative just as W does.
    QTest::newRow("letters attached, O for west") << "40.8892N 3.8236O" << true << 40.8892 << -3.8236;
    // Letters outrank order: the number with N is the latitude wherever it stands.
    QTest::newRow("longitude first, by letters") << "3.8236 W, 40.8892 N" << true << 40.8892 << -3.8236;
    QTest::newRow("south and east") << "33.86 S 151.21 E" << true << -33.86 << 151.21;
    QTest::newRow("degrees and minutes") << "41°23'N 2°10'E" << true << 41 + 23 / 60.0 << 2 + 10 / 60.0;
    QTest::newRow("degrees, minutes, seconds")
        << "41°23'15\"N 2°10'30\"E" << true << 41 + 23 / 60.0 + 15 / 3600.0 << 2 + 10 / 60.0 + 30 / 3600.0;
    QTest::newRow("ordinal sign, blanks, decimal seconds")
        << "41º 23' 15.5\" N, 2º 10' 30\" E" << true << 41 + 23 / 60.0 + 15.5 / 3600.0
        << 2 + 10 / 60.0 + 30 / 3600.0;
    // The sign covers the whole sum: 2°10′30″W is -(2 + 0.1667 + 0.0083) = -2.175. Negating only
    // the degrees would give about -1.825.
    QTest::newRow("primes") << "41°23′15″N 2°10′30″W" << true << 41 + 23 / 60.0 + 15 / 3600.0
                            << -(2 + 10 / 60.0 + 30 / 3600.0);
    QTest::newRow("two apostrophes for seconds")
        << "41°23'15''N 2°10'30''E" << true << 41 + 23 / 60.0 + 15 / 3600.0 << 2 + 10 / 60.0 + 30 / 3600.0;
    QTest::newRow("decimal minutes") << "41°23.5'N 2°10.25'E" << true << 41 + 23.5 / 60.0 << 2 + 10.25 / 60.0;
    QTest::newRow("spaced DMS with letters")
        << "41 23 15 N 2 10 30 E" << true << 41 + 23 / 60.0 + 15 / 3600.0 << 2 + 10 / 60.0 + 30 / 3600.0;
    QTest::newRow("labels") << "Lat: 41.38 Long: 2.17" << true << 41.38 << 2.17;
    QTest::newRow("labels, longitude first") << "Lon 2.17, Lat 41.38" << true << 41.38 << 2.17;
    QTest::newRow("Spanish word first") << "Coordenadas: 41.38, 2.17" << true << 41.38 << 2.17;
    QTest::newRow("in brackets") << "(41.38, 2.17)" << true << 41.38 << 2.17;
    // The 15z after the point is not a coordinate and is dropped, whereas a bare third number
    // makes the text ambiguous and is refused below.
    QTest::newRow("map link") << "https://www.google.com/maps/@41.3851,2.1734,15z" << true << 41.3851
                              << 2.1734;
    QTest::newRow("map query") << "https://maps.google.com/?q=40.4168,-3.7038" << true << 40.4168 << -3.7038;
    QTest::newRow("geo address") << "geo:41.38,2.17" << true << 41.38 << 2.17;

    QTest::newRow("empty") << "" << false << 0.0 << 0.0;
    QTest::newRow("an address") << "C/ Mayor 12, 3º 2ª, Sabadell" << false << 0.0 << 0.0;
    // Both numbers are in range, but a pair of bare integers looks more like part of an address
    // than a point.
    QTest::newRow("house numbers") << "12, 3" << false << 0.0 << 0.0;
    QTest::newRow("one number") << "41.38" << false << 0.0 << 0.0;
    QTest::newRow("three numbers") << "41.38, 2.17, 12.5" << false << 0.0 << 0.0;
    QTest::newRow("latitude out of range") << "91.5, 2.17" << false << 0.0 << 0.0;
    QTest::newRow("longitude out of range") << "41.38, 180.5" << false << 0.0 << 0.0;
    // Minutes must stay under 60; they are not carried over into 42 degrees.
    QTest::newRow("sixty minutes") << "41°60'N 2°10'E" << false << 0.0 << 0.0;
    QTest::newRow("two latitudes") << "41.38 N 2.17 S" << false << 0.0 << 0.0;
    QTest::newRow("one letter only") << "41.38 N 2.17" << false << 0.0 << 0.0;
    // The direction is given twice, and west of a negative longitude could mean either side, so no
    // guess is made.
    QTest::newRow("minus and a letter") << "40.88 N, -3.82 W" << false << 0.0 << 0.0;
    QTest::newRow("letter and label disagree") << "Lat 2.17 E, Lon 41.38 N" << false << 0.0 << 0.0;
    QTest::newRow("UTM is another system") << "UTM 31T 430000 4581000" << false << 0.0 << 0.0;
    QTest::newRow("link without a point") << "https://maps.google.com/" << false << 0.0 << 0.0;
    QTest::newRow("minutes without degrees") << "23'N 10'E" << false << 0.0 << 0.0;
}

void TestNorm::coordinates() {
    QFETCH(QString, text);
    QFETCH(bool, parsed);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    const auto p = parseCoordinates(text);
    QCOMPARE(p.has_value(), parsed);
    // Leaves before the optional is read, as it is empty for refused texts.
    if (!parsed) return;
    // An absolute tolerance, since sums of minutes and seconds may round differently. 1e-9 degrees
    // is about a tenth of a millimetre on the ground.
    QVERIFY2(qAbs(p->latitude - latitude) < 1e-9, qPrintable(QString::number(p->latitude, 'g', 12)));
    QVERIFY2(qAbs(p->longitude - longitude) < 1e-9, qPrintable(QString::number(p->longitude, 'g', 12)));
}

// A box can hold anything a file brings: 10,000 characters of digits, of blanks before a point,
// or of text, are answered at once and never read as a point by accident.
void TestNorm::longCoordinatesText() {
    const QString digits(10000, QLatin1Char('7'));
    QVERIFY(!parseCoordinates(digits));
    // The valid longitude at the end must not rescue an absurd first number.
    QVERIFY(!parseCoordinates(QString(10000, QLatin1Char('9')) + QStringLiteral(", 2.17")));
    // A good point followed by 9988 letters is refused as a whole rather than read from its start.
    QVERIFY(!parseCoordinates(QStringLiteral("41.38, 2.17 ") + QString(9988, QLatin1Char('x'))));
    QVERIFY(!parseCoordinates(QStringLiteral("41.38 ").repeated(1667)));
    QVERIFY(!parseCoordinates(QStringLiteral("°'\"").repeated(3334)));
    // Length alone is no reason to refuse: these are also 10,000 characters, but the blanks carry
    // no meaning and the point is read.
    const auto padded = parseCoordinates(QString(9990, QLatin1Char(' ')) + QStringLiteral("41.38,2.17"));
    QVERIFY(padded);
    QCOMPARE(padded->latitude, 41.38);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// after the class because it needs the full definition, which exists only in this source.
QTEST_GUILESS_MAIN(TestNorm)
#include "tst_norm.moc"
