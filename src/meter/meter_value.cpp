#include "meter/meter_value.h"

#include <QLocale>

#include <cmath>

namespace morvex::meter {
namespace {

struct Number {
    bool negative = false;
    QString integer;  // digits before the decimal sign
    QString fraction; // digits after it
    bool decimalSign = false;
    bool exponent = false;
    bool exponentNegative = false;
    QString exponentDigits;
};

// A number as a meter writes it: sign, digits with one decimal point or comma, an exponent.
// Returns the characters used, 0 for none.
qsizetype scan(QStringView s, Number* n) {
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-' || s[i] == u'\u2212')) {
        n->negative = s[i] != u'+';
        ++i;
    }
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            (n->decimalSign ? n->fraction : n->integer) += c;
        } else if ((c == u'.' || c == u',') && !n->decimalSign) {
            n->decimalSign = true;
        } else {
            break;
        }
    }
    if (n->integer.isEmpty() && n->fraction.isEmpty()) return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        bool negative = false;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-' || s[j] == u'\u2212')) {
            negative = s[j] != u'+';
            ++j;
        }
        QString digits;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
            digits += s[j++];
        if (digits.isEmpty()) return 0; // "1E", "1E-"
        n->exponent = true;
        n->exponentNegative = negative;
        n->exponentDigits = digits;
        i = j;
    }
    return i;
}

// The number as typed into a box: a point for the decimal sign, "E" before the exponent, no
// plus signs (the boxes take none; the value is the same).
QString typedText(const Number& n) {
    QString t;
    if (n.negative) t += u'-';
    t += n.integer;
    if (n.decimalSign) t += u'.' + n.fraction;
    if (n.exponent) {
        t += u'E';
        if (n.exponentNegative) t += u'-';
        t += n.exponentDigits;
    }
    return t;
}

// n + 60, exactly, in as many decimals as n has: "-5.3" gives "54.7", "12" gives "72".
QString plusSixty(const Number& n) {
    if (n.exponent) {
        bool ok = false;
        const double v = QLocale::c().toDouble(typedText(n), &ok) + 60;
        return QString::number(v, 'g', 12);
    }
    // Whole hundredths of the last decimal place, as an integer: exact for any length the
    // reader keeps.
    const QString digits = (n.integer.isEmpty() ? QStringLiteral("0") : n.integer) + n.fraction;
    const int decimals = int(n.fraction.size());
    // Add 60 * 10^decimals to the signed digit string, by schoolbook arithmetic on the text.
    QString sixty = QStringLiteral("60") + QString(decimals, u'0');
    auto strip = [](QString v) {
        while (v.size() > 1 && v.startsWith(u'0'))
            v.remove(0, 1);
        return v;
    };
    auto add = [](const QString& a, const QString& b) {
        QString r;
        int carry = 0;
        for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || carry; --i, --j) {
            const int d = (i >= 0 ? a[i].digitValue() : 0) + (j >= 0 ? b[j].digitValue() : 0) + carry;
            r.prepend(QChar(u'0' + d % 10));
            carry = d / 10;
        }
        return r;
    };
    auto less = [&](const QString& a, const QString& b) {
        const QString x = strip(a), y = strip(b);
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    };
    auto subtract = [&](const QString& a, const QString& b) { // a >= b
        QString r;
        int borrow = 0;
        for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
            int d = a[i].digitValue() - (j >= 0 ? b[j].digitValue() : 0) - borrow;
            borrow = d < 0 ? 1 : 0;
            if (d < 0) d += 10;
            r.prepend(QChar(u'0' + d));
        }
        return r;
    };
    QString magnitude;
    bool negative = false;
    if (!n.negative) {
        magnitude = add(digits, sixty);
    } else if (less(digits, sixty)) {
        magnitude = subtract(sixty, strip(digits));
    } else {
        magnitude = subtract(strip(digits), sixty);
        negative = strip(magnitude) != QLatin1String("0");
    }
    magnitude = strip(magnitude);
    while (magnitude.size() <= decimals)
        magnitude.prepend(u'0');
    QString t = negative ? QStringLiteral("-") : QString();
    if (decimals > 0)
        t += magnitude.left(magnitude.size() - decimals) + u'.' + magnitude.right(decimals);
    else
        t += magnitude;
    return t;
}

bool unitFitsBox(Unit unit, Box box) {
    switch (box) {
    case Box::Level:
        return unit == Unit::Unstated || unit == Unit::DbMicroVolt;
    case Box::Mer:
    case Box::CarrierToNoise:
        return unit == Unit::Unstated || unit == Unit::Db;
    case Box::Cber:
    case Box::Channel:
    case Box::None:
        return unit == Unit::Unstated;
    }
    return false;
}

} // namespace

Unit unitOf(QStringView text) {
    const QString t = text.trimmed().toString();
    if (t.isEmpty()) return Unit::Unstated;
    QString f;
    for (QChar c : t)
        f += (c == u'\u00B5' || c == u'\u03BC') ? u'u' : c.toLower();
    if (f == QLatin1String("dbuv")) return Unit::DbMicroVolt;
    if (f == QLatin1String("dbmv")) return Unit::DbMilliVolt;
    if (f == QLatin1String("dbm")) return Unit::DbMilliWatt;
    if (f == QLatin1String("db")) return Unit::Db;
    return Unit::Other;
}

CellValue cellValue(const QString& cell, Box box, Unit columnUnit, const QString& columnUnitText) {
    CellValue v;
    const QString s = cell.trimmed();
    if (s.isEmpty() || box == Box::None) return v;
    if (s.size() >= kMaxCellChars) {
        v.problem = ValueProblem::CellCut;
        v.detail = s.left(24) + QStringLiteral("…");
        return v;
    }
    auto unreadable = [&] {
        v.typed.clear();
        v.problem = ValueProblem::Unreadable;
        v.detail = s;
        return v;
    };

    if (box == Box::Channel) {
        // "21", "C21", "CH 21", "Ch.21": the channel number; anything else as it is, for the
        // box's own key filter to judge.
        QString t = s.toUpper();
        for (const QLatin1String prefix : {QLatin1String("CH."), QLatin1String("CH"), QLatin1String("C")}) {
            if (!t.startsWith(prefix)) continue;
            const QString rest = t.mid(prefix.size()).trimmed();
            bool digits = !rest.isEmpty();
            for (QChar c : rest)
                digits = digits && c >= u'0' && c <= u'9';
            if (digits) t = rest;
            break;
        }
        v.typed = t;
        return v;
    }

    qsizetype i = 0;
    QString relation;
    if (s.startsWith(QLatin1String("<=")) || s.startsWith(QLatin1String(">="))) {
        relation = s.left(1);
        i = 2;
    } else if (s[0] == u'<' || s[0] == u'\u2264') {
        relation = QStringLiteral("<");
        i = 1;
    } else if (s[0] == u'>' || s[0] == u'\u2265') {
        relation = QStringLiteral(">");
        i = 1;
    }
    while (i < s.size() && s[i].isSpace())
        ++i;
    Number n;
    const qsizetype used = scan(QStringView(s).mid(i), &n);
    if (!used) return unreadable();
    // "2E353": digits, but no number a box can hold.
    bool finite = false;
    const double number = QLocale::c().toDouble(typedText(n), &finite);
    if (!finite || !std::isfinite(number)) return unreadable();
    const QStringView rest = QStringView(s).mid(i + used).trimmed();
    Unit unit = columnUnit;
    if (!rest.isEmpty()) {
        unit = unitOf(rest);
        if (unit == Unit::Other) return unreadable();
    }
    if (box == Box::Level && unit == Unit::DbMilliVolt) {
        v.typed = relation + plusSixty(n);
        return v;
    }
    if (box == Box::Level && unit == Unit::DbMilliWatt) {
        v.problem = ValueProblem::UnitNeedsImpedance;
        v.detail = QStringLiteral("dBm");
        return v;
    }
    if (!unitFitsBox(unit, box)) {
        v.problem = ValueProblem::UnitNotConvertible;
        v.detail = rest.isEmpty() ? columnUnitText : rest.toString();
        return v;
    }
    v.typed = relation + typedText(n);
    return v;
}

} // namespace morvex::meter
