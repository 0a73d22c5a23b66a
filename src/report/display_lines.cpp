#include "report/display_lines.h"

#include <QRegularExpression>

namespace morvex {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Length of the part of `rest` that goes on one display line.
qsizetype breakPoint(const QString& rest, const TextWidth& width, double maxWidth) {
    auto fits = [&](qsizetype n) {
        qsizetype end = n;
        while (end > 0 && isBlank(rest[end - 1]))
            --end;
        return width(rest.left(end)) <= maxWidth;
    };
    if (fits(rest.size())) return rest.size();
    // The most characters that fit: the measure grows with the length, so search for it.
    qsizetype lo = 1, hi = rest.size() - 1; // lo always taken, even when it does not fit
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // Break after the last run of blanks that starts within the fitting part.
    for (qsizetype i = lo; i > 0; --i)
        if (isBlank(rest[i]) && !isBlank(rest[i - 1])) {
            qsizetype end = i;
            while (end < rest.size() && isBlank(rest[end]))
                ++end;
            return end;
        }
    return lo;
}

} // namespace

QStringList displayLines(const QString& text, const TextWidth& width, double maxWidth) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList result;
    for (const QString& line : text.split(lineBreak)) {
        QString rest = line;
        if (rest.isEmpty()) {
            result << QString();
            continue;
        }
        while (!rest.isEmpty()) {
            const qsizetype n = breakPoint(rest, width, maxWidth);
            result << rest.left(n);
            rest = rest.mid(n);
        }
    }
    return result;
}

} // namespace morvex
