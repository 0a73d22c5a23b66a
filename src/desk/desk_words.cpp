#include "desk/desk_words.h"

#include "lang/desk_texts.h"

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

} // namespace morvex::desk
