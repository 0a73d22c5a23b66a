#include "editor/core/field_aid_rules.h"

#include <QRegularExpression>
#include <QUrl>

namespace morvex {

QString mailtoAddress(const QString& text) {
    QString address = text.trimmed();
    // An address pasted with its own prefix is still one address.
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) address = address.mid(7).trimmed();
    if (address.isEmpty()) return {};
    // '@' and '+' are ordinary parts of an address; everything that could end it or start a
    // query is encoded.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+"));
}

QString webAddressToOpen(const QString& text, bool* refused) {
    if (refused) *refused = false;
    const QString address = text.trimmed();
    if (address.isEmpty()) return {};
    auto refuse = [refused] {
        if (refused) *refused = true;
        return QString();
    };

    // A scheme is letters, digits, '+', '-' or '.' after a first letter, then ':'. "host:port"
    // (digits after the colon) and a dotted host such as "www.example.com:8080" are no scheme.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression port(QStringLiteral("^\\d+(/.*)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString candidate;
    const QRegularExpressionMatch m = scheme.match(address);
    const bool hasScheme =
        m.hasMatch() && !m.captured(1).contains(QLatin1Char('.')) && !port.match(m.captured(2)).hasMatch();
    if (hasScheme) {
        const QString name = m.captured(1).toLower();
        if (name != QLatin1String("http") && name != QLatin1String("https")) return refuse();
        candidate = address;
    } else {
        // Local paths: absolute, home-relative, relative, Windows shares.
        const QChar first = address.front();
        if (first == QLatin1Char('/') || first == QLatin1Char('\\') || first == QLatin1Char('~') ||
            first == QLatin1Char('.'))
            return refuse();
        candidate = QStringLiteral("http://") + address;
    }
    const QUrl url(candidate, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return refuse();
    return candidate;
}

} // namespace morvex
