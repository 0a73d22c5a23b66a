#include "desk/desk_words.h"

#include "lang/desk_texts.h"

#include <QRegularExpression>

namespace morvex::desk {

namespace t = texts::desk;
using exporting::ConnectionTextError;
using exporting::DatabaseTarget;

QString databaseName(Lang lang, const DatabaseTarget& target) {
    const DatabaseTarget::Place p = target.place();
    if (target.kind() == DatabaseTarget::Kind::SQLite) return QStringLiteral("\"%1\"").arg(p.database);
    return t::databaseOnServer.in(lang).arg(p.database, p.host, p.port);
}

QString connectionProblem(Lang lang, const ConnectionTextError& error) {
    using Kind = ConnectionTextError::Kind;
    switch (error.kind) {
    case Kind::None:
        return {};
    case Kind::Address:
        return t::connAddress.in(lang);
    case Kind::NotPairs:
        return t::connNotPairs.in(lang);
    case Kind::UnknownKeyword:
        return t::connUnknownKeyword.in(lang).arg(error.subject);
    case Kind::UnclosedQuote:
        return t::connUnclosedQuote.in(lang);
    case Kind::Semicolon:
        return t::connSemicolon.in(lang).arg(error.subject);
    case Kind::BadPort:
        return t::connBadPort.in(lang);
    }
    return error.english();
}

QString storeProblem(Lang lang, const QString& reason) {
    static const QRegularExpression notMorvex(QStringLiteral("^not a Morvex database( \\((.*)\\))?$"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression newer(QStringLiteral(
        "^the database was made by a newer Morvex \\(schema version (\\d+); this program knows up to version "
        "(\\d+)\\)$"));
    static const QRegularExpression noIncident(QStringLiteral("^there is no incident (\\d+)$"));
    static const QRegularExpression noDriver(
        QStringLiteral("^Qt's (SQLite|PostgreSQL) driver is not installed \\(Debian package (\\S+)\\)$"));
    if (const auto m = notMorvex.match(reason); m.hasMatch())
        return t::storeNotMorvex.in(lang) +
               (m.captured(2).isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m.captured(2)));
    if (const auto m = newer.match(reason); m.hasMatch())
        return t::storeNewer.in(lang).arg(m.captured(1), m.captured(2));
    if (const auto m = noIncident.match(reason); m.hasMatch())
        return t::storeNoIncident.in(lang).arg(m.captured(1));
    if (const auto m = noDriver.match(reason); m.hasMatch())
        return t::storeNoDriver.in(lang).arg(m.captured(1), m.captured(2));
    if (reason == QLatin1String("the database is not open")) return t::storeNotOpen.in(lang);
    if (reason == QLatin1String("unknown database error")) return t::storeUnknownError.in(lang);
    return reason;
}

QString shortened(const QString& text, int most) {
    const QString one = text.simplified();
    return one.size() <= most ? one : one.left(most - 1) + QStringLiteral("…");
}

} // namespace morvex::desk
