#pragma once

// Channel measurements of a received incident judged against the limits for digital
// terrestrial television at the user outlet. QtCore only: the desk, the import and the tests
// use the same rules.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace morvex::norm {

// What a measurement box holds, read as the installer typed it: "12.5", "-62,5", "1E-5",
// "3.4E-3", "<2", ">9", "≤1E-8", "65 dBµV". A text that is none of these is Unparsed and keeps
// its text; nothing is guessed from it.
struct MeasuredValue {
    enum class Kind {
        Empty,    // nothing typed
        Exact,    // "12.5": the value itself
        Below,    // "<2": less than value (the meter's floor)
        Above,    // ">9": more than value (the meter's ceiling)
        Unparsed, // anything else
    };
    Kind kind = Kind::Empty;
    double value = 0; // for Exact, Below and Above
    QString text;     // as typed, surrounding blanks removed
};

// The unit a box may carry after its number ("dBµV", "dBuV" for a level, "dB" for MER and C/N).
enum class Measure { Level, Cber, Mer, CarrierToNoise };

MeasuredValue parseMeasuredValue(QStringView typed, Measure measure);
MeasuredValue parseMeasuredValue(const QString& typed, Measure measure);

// The limits a digital channel is held to. Defaults: level 47 to 70 dBµV, MER at least 21 dB
// (64-QAM 2/3), CBER at most 1E-3 before Viterbi.
struct NormLimits {
    double levelMin = 47;
    double levelMax = 70;
    double merMin = 21;
    double cberMax = 1e-3;
};

enum class Verdict {
    NotMeasured,   // the box is empty
    Within,        // inside the limits
    Outside,       // certainly outside: "below norm"
    Undecided,     // a bound that does not decide, such as ">9" against MER ≥ 21
    Unparsed,      // the text is not a value: shown as typed, never judged
    NotApplicable, // an analogue channel: these limits are for digital channels
};

// One channel row of a received incident, judged.
struct ChannelJudgement {
    int row = 0;     // 1 to 10, top to bottom as on the form
    QString channel; // channel number as typed
    QString adState; // "1" digital, "0" analogue, "2" not chosen
    MeasuredValue level, cber, mer, carrierToNoise;
    Verdict levelVerdict = Verdict::NotMeasured;
    Verdict cberVerdict = Verdict::NotMeasured;
    Verdict merVerdict = Verdict::NotMeasured;

    bool analogue() const { return adState == QLatin1String("0"); }
    // Neither a channel number nor a measurement.
    bool empty() const;
    // Some measurement is certainly outside the limits.
    bool belowNorm() const;
    // The boxes whose text is not a value ("level", "cber", "mer", "cn").
    QStringList unparsed() const;
};

Verdict judgeAtLeast(const MeasuredValue& v, double minimum);
Verdict judgeAtMost(const MeasuredValue& v, double maximum);
Verdict judgeWithin(const MeasuredValue& v, double minimum, double maximum);

// The texts of one channel row as its boxes hold them (adState as the record keeps the A/D box).
struct RowTexts {
    QString channel, adState, level, cber, mer, cn;
};

// One channel row judged: analogue rows get NotApplicable verdicts, empty rows NotMeasured ones,
// a row whose A/D box is grey is judged as digital.
ChannelJudgement judgeRow(int row, const RowTexts& texts, const NormLimits& limits = {});

// The rows of an incident that hold anything (a channel number or a measurement), judged.
// values: the 118 values in catalogue order, as export reads them (ExportRow::values). Rows of
// analogue channels are listed with NotApplicable verdicts; a row whose A/D box was left grey is
// judged as digital, the kind these limits are for.
std::vector<ChannelJudgement> judgeChannels(const QStringList& values, const NormLimits& limits = {});

// Any row certainly below norm.
bool belowNorm(const std::vector<ChannelJudgement>& rows);

// The lowest MER of the judged (not analogue) rows that hold an exact value or an upper bound
// ("<x" counts as x); nullopt-like: returns false when there is none.
bool worstMer(const std::vector<ChannelJudgement>& rows, double* mer);

} // namespace morvex::norm
