#include "norm/norm.h"

#include "record/field_catalogue.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace morvex::norm {
namespace {

bool isUnitOf(QStringView rest, Measure measure) {
    auto is = [&](const char16_t* unit) { return rest.compare(QStringView(unit), Qt::CaseInsensitive) == 0; };
    switch (measure) {
    case Measure::Level:
        // µ (micro sign) and μ (Greek mu) both come out of keyboards and meters.
        return is(u"dBµV") || is(u"dBμV") || is(u"dBuV");
    case Measure::Mer:
    case Measure::CarrierToNoise:
        return is(u"dB");
    case Measure::Cber:
        return false;
    }
    return false;
}

// A decimal number: optional sign, digits with at most one decimal point or comma, optional
// exponent, written out in C form into *normalised. Returns the characters used, 0 when there is
// no number. (The caller's text is at most 64 characters: the number fits the buffer.)
struct Number {
    std::array<char16_t, 80> text{};
    qsizetype size = 0;
    void add(char16_t c) { text[std::size_t(size++)] = c; }
    QStringView view() const { return QStringView(text.data(), size); }
};

qsizetype scanNumber(QStringView s, Number* n) {
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-' || s[i] == u'\u2212')) {
        if (s[i] != u'+') n->add(u'-');
        ++i;
    }
    qsizetype digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            n->add(c.unicode());
            ++digits;
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
            n->add(u'.');
        } else {
            break;
        }
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        n->add(u'e');
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-' || s[j] == u'\u2212')) {
            if (s[j] != u'+') n->add(u'-');
            ++j;
        }
        const qsizetype first = j;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
            n->add(s[j++].unicode());
        if (j == first) return 0; // "1E" or "1E-": not a number
        i = j;
    }
    return i;
}

} // namespace

namespace {

// s: the typed text with its blanks removed; text: the same as a QString.
MeasuredValue parseTrimmed(QStringView s, QString text, Measure measure) {
    MeasuredValue v;
    v.text = std::move(text);
    if (s.isEmpty()) return v;
    v.kind = MeasuredValue::Kind::Unparsed;
    // The boxes hold 20 characters; anything much longer is not a measurement.
    if (s.size() > 64) return v;

    qsizetype i = 0;
    MeasuredValue::Kind kind = MeasuredValue::Kind::Exact;
    if (s[0] == u'<' || s[0] == u'\u2264') {
        kind = MeasuredValue::Kind::Below;
        i = (s.size() > 1 && s[0] == u'<' && s[1] == u'=') ? 2 : 1;
    } else if (s[0] == u'>' || s[0] == u'\u2265') {
        kind = MeasuredValue::Kind::Above;
        i = (s.size() > 1 && s[0] == u'>' && s[1] == u'=') ? 2 : 1;
    }
    while (i < s.size() && s[i].isSpace())
        ++i;
    Number number;
    const qsizetype used = scanNumber(s.mid(i), &number);
    if (!used) return v;
    QStringView rest = s.mid(i + used).trimmed();
    if (!rest.isEmpty() && !isUnitOf(rest, measure)) return v;
    bool ok = false;
    static const QLocale c = QLocale::c();
    const double value = c.toDouble(number.view(), &ok);
    if (!ok || !std::isfinite(value)) return v;
    v.kind = kind;
    v.value = value;
    return v;
}

} // namespace

MeasuredValue parseMeasuredValue(QStringView typed, Measure measure) {
    const QStringView s = typed.trimmed();
    return parseTrimmed(s, s.toString(), measure);
}

MeasuredValue parseMeasuredValue(const QString& typed, Measure measure) {
    // A text without blanks around it is kept as it is (shared, not copied).
    QString t = typed.trimmed();
    const QStringView s(t);
    return parseTrimmed(s, t, measure);
}

Verdict judgeAtLeast(const MeasuredValue& v, double minimum) {
    switch (v.kind) {
    case MeasuredValue::Kind::Empty:
        return Verdict::NotMeasured;
    case MeasuredValue::Kind::Unparsed:
        return Verdict::Unparsed;
    case MeasuredValue::Kind::Exact:
        return v.value >= minimum ? Verdict::Within : Verdict::Outside;
    case MeasuredValue::Kind::Below: // less than value
        return v.value <= minimum ? Verdict::Outside : Verdict::Undecided;
    case MeasuredValue::Kind::Above: // more than value
        return v.value >= minimum ? Verdict::Within : Verdict::Undecided;
    }
    return Verdict::Unparsed;
}

Verdict judgeAtMost(const MeasuredValue& v, double maximum) {
    switch (v.kind) {
    case MeasuredValue::Kind::Empty:
        return Verdict::NotMeasured;
    case MeasuredValue::Kind::Unparsed:
        return Verdict::Unparsed;
    case MeasuredValue::Kind::Exact:
        return v.value <= maximum ? Verdict::Within : Verdict::Outside;
    case MeasuredValue::Kind::Below:
        return v.value <= maximum ? Verdict::Within : Verdict::Undecided;
    case MeasuredValue::Kind::Above:
        return v.value >= maximum ? Verdict::Outside : Verdict::Undecided;
    }
    return Verdict::Unparsed;
}

Verdict judgeWithin(const MeasuredValue& v, double minimum, double maximum) {
    const Verdict low = judgeAtLeast(v, minimum);
    const Verdict high = judgeAtMost(v, maximum);
    if (low == Verdict::Outside || high == Verdict::Outside) return Verdict::Outside;
    if (low == Verdict::Within && high == Verdict::Within) return Verdict::Within;
    return low == Verdict::Within ? high : low;
}

bool ChannelJudgement::belowNorm() const {
    return levelVerdict == Verdict::Outside || cberVerdict == Verdict::Outside ||
           merVerdict == Verdict::Outside;
}

QStringList ChannelJudgement::unparsed() const {
    QStringList boxes;
    if (level.kind == MeasuredValue::Kind::Unparsed) boxes.append(QStringLiteral("level"));
    if (cber.kind == MeasuredValue::Kind::Unparsed) boxes.append(QStringLiteral("cber"));
    if (mer.kind == MeasuredValue::Kind::Unparsed) boxes.append(QStringLiteral("mer"));
    if (carrierToNoise.kind == MeasuredValue::Kind::Unparsed) boxes.append(QStringLiteral("cn"));
    return boxes;
}

namespace {

struct RowIndices {
    int channel, level, cber, mer, cn, ad;
};

const std::array<RowIndices, 10>& rowIndices() {
    static const std::array<RowIndices, 10> indices = [] {
        std::array<RowIndices, 10> a{};
        for (std::size_t r = 0; r < a.size(); ++r) {
            const ChannelRowControls& c = kChannelRows[r];
            a[r] = {keyedValueIndexOfControl(c.channel), keyedValueIndexOfControl(c.level),
                    keyedValueIndexOfControl(c.cber),    keyedValueIndexOfControl(c.mer),
                    keyedValueIndexOfControl(c.cn),      keyedValueIndexOfControl(c.analogDigital)};
        }
        return a;
    }();
    return indices;
}

} // namespace

bool ChannelJudgement::empty() const {
    return channel.isEmpty() && level.kind == MeasuredValue::Kind::Empty &&
           cber.kind == MeasuredValue::Kind::Empty && mer.kind == MeasuredValue::Kind::Empty &&
           carrierToNoise.kind == MeasuredValue::Kind::Empty;
}

ChannelJudgement judgeRow(int row, const RowTexts& texts, const NormLimits& limits) {
    ChannelJudgement j;
    j.row = row;
    j.channel = texts.channel.trimmed();
    j.adState = texts.adState.trimmed();
    j.level = parseMeasuredValue(texts.level, Measure::Level);
    j.cber = parseMeasuredValue(texts.cber, Measure::Cber);
    j.mer = parseMeasuredValue(texts.mer, Measure::Mer);
    j.carrierToNoise = parseMeasuredValue(texts.cn, Measure::CarrierToNoise);
    if (j.analogue()) {
        j.levelVerdict = j.cberVerdict = j.merVerdict = Verdict::NotApplicable;
    } else if (!j.empty()) {
        j.levelVerdict = judgeWithin(j.level, limits.levelMin, limits.levelMax);
        j.cberVerdict = judgeAtMost(j.cber, limits.cberMax);
        j.merVerdict = judgeAtLeast(j.mer, limits.merMin);
    }
    return j;
}

std::vector<ChannelJudgement> judgeChannels(const QStringList& values, const NormLimits& limits) {
    std::vector<ChannelJudgement> rows;
    int number = 0;
    for (const RowIndices& r : rowIndices()) {
        ++number;
        ChannelJudgement j = judgeRow(number,
                                      {values.value(r.channel), values.value(r.ad), values.value(r.level),
                                       values.value(r.cber), values.value(r.mer), values.value(r.cn)},
                                      limits);
        if (!j.empty()) rows.push_back(std::move(j));
    }
    return rows;
}

bool belowNorm(const std::vector<ChannelJudgement>& rows) {
    for (const ChannelJudgement& r : rows)
        if (r.belowNorm()) return true;
    return false;
}

bool worstMer(const std::vector<ChannelJudgement>& rows, double* mer) {
    bool found = false;
    for (const ChannelJudgement& r : rows) {
        if (r.analogue()) continue;
        if (r.mer.kind != MeasuredValue::Kind::Exact && r.mer.kind != MeasuredValue::Kind::Below) continue;
        if (!found || r.mer.value < *mer) *mer = r.mer.value;
        found = true;
    }
    return found;
}

} // namespace morvex::norm
