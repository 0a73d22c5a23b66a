/*
 * Reads one point, as latitude and longitude in decimal degrees, from free text or a map link. A
 * link is searched with a regular expression; other text is cut by tokenize into numbers, marks,
 * letters and labels, which fromTokens groups into two components, and degreesOf turns each of
 * those into a signed angle. Anything unknown, contradictory or out of range gives no result
 * rather than a guess.
 */
#include "export/coordinates.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <vector>

namespace morvex::exporting {
namespace {

// The sign is kept apart from value, which is never negative itself. That way "-0° 30'" keeps its
// minus although its degrees are zero, and comes out as -0.5.
struct Token {
    enum Kind { Number, Degrees, Minutes, Seconds, Separator, Hemisphere, LatitudeLabel, LongitudeLabel };
    Kind kind;
    double value = 0;      // Number
    bool fraction = false; // Number: has a decimal part
    bool negative = false; // Number: had a minus sign
    char hemisphere = 0;   // 'N', 'S', 'E', 'W'
};

// Accepts ASCII digits only, unlike QChar::isDigit, which also takes the digits of other scripts.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The word as a token, or false when the word cannot stand in a coordinates text.
bool wordToken(const QString& word, std::vector<Token>* tokens) {
    const QString w = word.toLower();
    static const QStringList ignored{"coordenadas", "coordenades", "coordinates", "coord", "coords", "gps"};
    // Accepted without a token, so "GPS: 41.38, 2.17" reads like the two numbers alone.
    if (ignored.contains(w)) return true;
    if (w == u"lat" || w == u"latitud" || w == u"latitude") {
        tokens->push_back({Token::LatitudeLabel});
        return true;
    }
    if (w == u"lon" || w == u"long" || w == u"lng" || w == u"longitud" || w == u"longitude") {
        tokens->push_back({Token::LongitudeLabel});
        return true;
    }
    char h = 0;
    if (w == u"n" || w == u"norte" || w == u"nord" || w == u"north")
        h = 'N';
    else if (w == u"s" || w == u"sur" || w == u"sud" || w == u"south")
        h = 'S';
    else if (w == u"e" || w == u"este" || w == u"est" || w == u"east")
        h = 'E';
    // "O": oeste in Spanish, oest in Catalan.
    else if (w == u"w" || w == u"o" || w == u"oeste" || w == u"oest" || w == u"west")
        h = 'W';
    // One unknown word refuses the whole text, which keeps street addresses from being read as
    // coordinates.
    if (!h) return false;
    Token t{Token::Hemisphere};
    t.hemisphere = h;
    tokens->push_back(t);
    return true;
}

// Numbers and words move i themselves and continue; any other character is consumed by the
// increment at the end of the loop. When it returns false, tokens may already hold part of the
// text.
bool tokenize(QStringView s, std::vector<Token>* tokens) {
    // With a decimal point anywhere, a comma only separates; without one, a comma between digits
    // is the Spanish and Catalan decimal comma ("41,38 2,17").
    const bool commaIsDecimal = !s.contains(u'.');
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        // A sign counts only directly before a digit. A minus standing alone reaches the default
        // case below and refuses the text.
        const bool sign = (c == u'-' || c == u'+' || c == u'\u2212') && i + 1 < s.size() && isDigit(s[i + 1]);
        if (isDigit(c) || sign) {
            Token t{Token::Number};
            QString n;
            if (sign) {
                t.negative = c != u'+';
                ++i;
            }
            bool point = false;
            while (i < s.size()) {
                const QChar d = s[i];
                if (isDigit(d)) {
                    n += d;
                } else if (!point && i + 1 < s.size() && isDigit(s[i + 1]) &&
                           (d == u'.' || (d == u',' && commaIsDecimal))) {
                    // A number takes one decimal mark only, so "41,38,2,17" splits into 41.38, a
                    // separator and 2.17.
                    point = true;
                    n += QLatin1Char('.');
                } else {
                    break;
                }
                ++i;
                if (n.size() > 24) return false;
            }
            bool ok = false;
            // The digits were collected with a point whatever the text used, so the C locale is
            // needed here, not the user's.
            t.value = QLocale::c().toDouble(n, &ok);
            if (!ok || !std::isfinite(t.value)) return false;
            t.fraction = point;
            tokens->push_back(t);
            continue;
        }
        // The masculine ordinal counts as a letter, but Spanish keyboards type it for degrees.
        if (c.isLetter() && c != u'\u00BA') {
            QString word;
            while (i < s.size() && s[i].isLetter())
                word += s[i++];
            if (i < s.size() && s[i] == u'.') ++i; // "Lat." "Long."
            if (!wordToken(word, tokens)) return false;
            continue;
        }
        switch (c.unicode()) {
        case u'\u00B0': // degree sign
        case u'\u00BA': // masculine ordinal, the degree sign of Spanish keyboards
        case u'\u02DA': // ring above
            tokens->push_back({Token::Degrees});
            break;
        case u'\'':
        case u'\u2032': // prime
        case u'\u2019':
        case u'\u2018':
        case u'\u00B4':
            // Two apostrophes are a second mark.
            if (!tokens->empty() && tokens->back().kind == Token::Minutes && i > 0 && s[i - 1] == c)
                tokens->back().kind = Token::Seconds;
            else
                tokens->push_back({Token::Minutes});
            break;
        case u'"':
        case u'\u2033': // double prime
        case u'\u201C':
        case u'\u201D':
            tokens->push_back({Token::Seconds});
            break;
        case u',':
        case u';':
        case u'/':
            tokens->push_back({Token::Separator});
            break;
        // These are skipped like blanks, so "(41.38, 2.17)" and "lat: 41.38" are readable.
        case u':':
        case u'=':
        case u'(':
        case u')':
        case u'[':
        case u']':
            break;
        default:
            if (!c.isSpace()) return false;
        }
        ++i;
    }
    return true;
}

// One angle while it is being gathered: degrees, then minutes, then seconds. Parts not given stay
// zero, so degreesOf can add up all three. A lastMark of Number means that no mark has followed
// the latest number yet.
struct Component {
    double parts[3] = {0, 0, 0};
    int count = 0;
    bool negative = false;
    bool fraction = false; // some part has a decimal part
    bool marked = false;   // degree, minute or second marks
    Token::Kind lastMark = Token::Number;
    char hemisphere = 0;
    char axis = 0; // 'a' latitude, 'o' longitude, from a label or the hemisphere

    bool empty() const { return count == 0; }
};

// Degrees of one component, or false when it is no angle (minutes of 60, "41.5° 20'").
bool degreesOf(const Component& c, double* degrees) {
    // Only the last part given may have decimals: "41° 23.5'" is accepted.
    if (c.count > 1) {
        if (c.parts[0] != std::floor(c.parts[0]) || c.parts[1] >= 60) return false;
        if (c.count > 2 && (c.parts[1] != std::floor(c.parts[1]) || c.parts[2] >= 60)) return false;
    }
    // 41° 23' 15" gives 41 + 23/60 + 15/3600 = 41.3875.
    double d = c.parts[0] + c.parts[1] / 60 + c.parts[2] / 3600;
    if (c.negative) {
        if (c.hemisphere) return false; // "-3.8 W": which one is meant?
        d = -d;
    }
    if (c.hemisphere == 'S' || c.hemisphere == 'W') d = -d;
    *degrees = d;
    return true;
}

std::optional<GeoPoint> fromTokens(const std::vector<Token>& tokens) {
    int hemispheres = 0;
    bool marks = false;
    for (const Token& t : tokens) {
        hemispheres += t.kind == Token::Hemisphere;
        marks |= t.kind == Token::Degrees || t.kind == Token::Minutes || t.kind == Token::Seconds;
    }
    // Letters must stand on both halves or on neither; "41.38 N 2.17" is refused.
    if (hemispheres != 0 && hemispheres != 2) return std::nullopt;
    std::size_t first = 0;
    while (first < tokens.size() &&
           (tokens[first].kind == Token::LatitudeLabel || tokens[first].kind == Token::LongitudeLabel))
        ++first;
    // Decides for the whole text whether a letter opens its component, as in "N 41.38 E 2.17", or
    // closes it, as in "41.38 N 2.17 E".
    const bool prefixLetters = first < tokens.size() && tokens[first].kind == Token::Hemisphere;
    // "41 23 15 N 2 10 30 E": degrees, minutes and seconds apart without marks.
    const bool spacedDms = hemispheres == 2 && !marks;

    std::vector<Component> parts;
    Component cur;
    bool failed = false;
    // Closes the current component. One with a letter or label but no number is an error; a wholly
    // empty one is dropped, so the comma in "41.38 N, 2.17 E" does no harm after N has closed the
    // first half.
    auto finish = [&] {
        if (cur.empty()) {
            if (cur.hemisphere || cur.axis) failed = true;
        } else {
            parts.push_back(cur);
        }
        cur = Component();
    };
    for (const Token& t : tokens) {
        if (failed) break;
        switch (t.kind) {
        case Token::LatitudeLabel:
        case Token::LongitudeLabel:
            if (!cur.empty() || cur.axis) finish();
            cur.axis = t.kind == Token::LatitudeLabel ? 'a' : 'o';
            break;
        case Token::Hemisphere:
            if (prefixLetters) {
                if (!cur.empty()) finish();
                if (cur.hemisphere) failed = true;
                cur.hemisphere = t.hemisphere;
            } else {
                if (cur.empty() || cur.hemisphere) {
                    failed = true;
                    break;
                }
                cur.hemisphere = t.hemisphere;
                finish();
            }
            break;
        // Decides whether the number continues the current component or starts the next. In 41°
        // 23' 15" 2° 10', 23 follows a degree mark and 15 a minute mark, so both continue; 2
        // follows a second mark and starts anew. A negative number never continues one.
        case Token::Number: {
            bool next = false;
            if (cur.empty()) {
                next = true;
            } else if (t.negative) {
                next = false;
            } else if (cur.lastMark == Token::Degrees && cur.count == 1) {
                next = true;
            } else if (cur.lastMark == Token::Minutes && cur.count == 2) {
                next = true;
            } else if (spacedDms && cur.lastMark == Token::Number && cur.count < 3) {
                next = true;
            }
            if (!next) finish();
            if (cur.empty()) cur.negative = t.negative;
            // count is at most 2 here, since next is set only for components with fewer than three
            // parts and finish resets it to 0.
            cur.parts[cur.count++] = t.value;
            cur.fraction |= t.fraction;
            cur.lastMark = Token::Number;
            break;
        }
        case Token::Degrees:
            // Each mark must directly follow the number in its own place, so 41° 23" fails:
            // seconds need three parts.
            if (cur.count != 1 || cur.lastMark != Token::Number) failed = true;
            cur.lastMark = Token::Degrees;
            cur.marked = true;
            break;
        case Token::Minutes:
            if (cur.count != 2 || cur.lastMark != Token::Number) failed = true;
            cur.lastMark = Token::Minutes;
            cur.marked = true;
            break;
        case Token::Seconds:
            if (cur.count != 3 || cur.lastMark != Token::Number) failed = true;
            cur.lastMark = Token::Seconds;
            cur.marked = true;
            break;
        case Token::Separator:
            finish();
            break;
        }
    }
    if (failed) return std::nullopt;
    // No token closes the last component, so it is closed here. This can fail too, for a label at
    // the very end, hence the second test.
    finish();
    if (failed || parts.size() != 2) return std::nullopt;

    // Bare numbers must look like coordinates, not like "12, 3" of an address.
    for (const Component& c : parts)
        if (!c.hemisphere && !c.marked && !c.fraction) return std::nullopt;

    char axes[2];
    double values[2];
    for (int k = 0; k < 2; ++k) {
        const Component& c = parts[std::size_t(k)];
        char byLetter = 0;
        if (c.hemisphere) byLetter = (c.hemisphere == 'N' || c.hemisphere == 'S') ? 'a' : 'o';
        // A letter and a label that disagree, as in "lat 2.17 E", are refused.
        if (byLetter && c.axis && byLetter != c.axis) return std::nullopt;
        axes[k] = byLetter ? byLetter : c.axis;
        if (!degreesOf(c, &values[k])) return std::nullopt;
    }
    // Without any letter or label the first value is the latitude. If only one half is named, the
    // other takes the remaining axis: "lon 2.17, 41.38" gives latitude 41.38.
    if (!axes[0] && !axes[1]) {
        axes[0] = 'a';
        axes[1] = 'o';
    } else if (!axes[0]) {
        axes[0] = axes[1] == 'a' ? 'o' : 'a';
    } else if (!axes[1]) {
        axes[1] = axes[0] == 'a' ? 'o' : 'a';
    }
    // Two latitudes or two longitudes make no point.
    if (axes[0] == axes[1]) return std::nullopt;
    GeoPoint p;
    p.latitude = axes[0] == 'a' ? values[0] : values[1];
    p.longitude = axes[0] == 'a' ? values[1] : values[0];
    // Checked only once the axes are settled; a first value of 120.5 without a label is refused,
    // not swapped.
    if (std::fabs(p.latitude) > 90 || std::fabs(p.longitude) > 180) return std::nullopt;
    return p;
}

} // namespace

std::optional<GeoPoint> parseCoordinates(QStringView text) {
    const QStringView s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    // A map link: the point after "@", "q=", "ll=", "query=" or in "geo:".
    if (s.startsWith(u"http", Qt::CaseInsensitive) || s.startsWith(u"geo:", Qt::CaseInsensitive) ||
        s.startsWith(u"www.", Qt::CaseInsensitive)) {
        // The first match in the link decides. Both numbers need a decimal part, so "@41,2" does
        // not match.
        static const QRegularExpression link(
            QStringLiteral(
                "(?:@|[?&](?:q|ll|query|center)=|^geo:)(-?\\d{1,3}\\.\\d+),\\s*(-?\\d{1,3}\\.\\d+)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = link.match(s);
        // A link without a point is not passed on to the tokenizer.
        if (!m.hasMatch()) return std::nullopt;
        GeoPoint p{m.captured(1).toDouble(), m.captured(2).toDouble()};
        if (std::fabs(p.latitude) > 90 || std::fabs(p.longitude) > 180) return std::nullopt;
        return p;
    }
    std::vector<Token> tokens;
    if (!tokenize(s, &tokens)) return std::nullopt;
    return fromTokens(tokens);
}

} // namespace morvex::exporting
