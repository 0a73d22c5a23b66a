#include "desk/store_opener.h"

#include "desk/desk_prompts.h"
#include "desk/desk_words.h"
#include "lang/desk_texts.h"
#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

#include <QFileInfo>

namespace morvex::desk {

namespace t = texts::desk;
using exporting::DatabaseTarget;
using exporting::IncidentStore;

namespace {

const QString kSqlitePrefix = QStringLiteral("sqlite:");
const QString kPostgresPrefix = QStringLiteral("postgres:");

QString quotedOption(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

bool wantsPassword(const QString& reason) {
    // libpq's words when a server asks for a password that was not given, or refuses it.
    return reason.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("fe_sendauth"), Qt::CaseInsensitive);
}

} // namespace

StoreOpener::StoreOpener(Lang lang, const Services& services, DeskPrompts& prompts)
    : m_lang(lang), m_services(services), m_prompts(prompts) {}

QString StoreOpener::connectionText(const DatabaseTarget& target, bool withPassword) {
    QStringList parts;
    for (const auto& [keyword, value] : target.postgresOptions()) {
        if (keyword == QLatin1String("password") && !withPassword) continue;
        parts.append(keyword + QLatin1Char('=') + quotedOption(value));
    }
    return parts.join(QLatin1Char(' '));
}

std::unique_ptr<IncidentStore> StoreOpener::open(QWidget* parent, const DatabaseTarget& target,
                                                 QString* error) {
    auto store = std::make_unique<IncidentStore>();
    QString reason;
    bool open = store->open(target, &reason);
    // A server that wants a password gets asked for it, once per refusal; it lives in memory
    // only, for this connection.
    while (!open && target.kind() == DatabaseTarget::Kind::PostgreSQL && wantsPassword(reason)) {
        const auto password = m_prompts.password(parent, databaseName(m_lang, target));
        if (!password) break;
        exporting::ConnectionTextError parseError;
        const auto withPassword = DatabaseTarget::postgres(
            connectionText(target, false) + QStringLiteral(" password=") + quotedOption(*password),
            &parseError);
        if (!withPassword) {
            reason = connectionProblem(m_lang, parseError);
            break;
        }
        open = store->open(*withPassword, &reason);
    }
    if (open) return store;
    *error = t::openFailed.in(m_lang).arg(databaseName(m_lang, target), storeProblem(m_lang, reason));
    return nullptr;
}

void StoreOpener::remember(const DatabaseTarget& target) {
    const QString value = target.kind() == DatabaseTarget::Kind::SQLite
                              ? kSqlitePrefix + QFileInfo(target.sqliteFile()).absoluteFilePath()
                              : kPostgresPrefix + connectionText(target, false);
    writeSetting(*m_services.settings, setting::DeskLastDatabase, value);
}

std::optional<DatabaseTarget> StoreOpener::last() const {
    const QString last = readSetting(*m_services.settings, setting::DeskLastDatabase);
    if (last.startsWith(kSqlitePrefix)) return DatabaseTarget::sqlite(last.mid(kSqlitePrefix.size()));
    if (last.startsWith(kPostgresPrefix)) {
        exporting::ConnectionTextError error;
        return DatabaseTarget::postgres(last.mid(kPostgresPrefix.size()), &error);
    }
    return std::nullopt;
}

QString StoreOpener::lastFolder() const {
    const QString last = readSetting(*m_services.settings, setting::DeskLastDatabase);
    return last.startsWith(kSqlitePrefix) ? QFileInfo(last.mid(kSqlitePrefix.size())).absolutePath()
                                          : m_services.folders->homeFolder();
}

QString StoreOpener::lastConnection() const {
    const QString last = readSetting(*m_services.settings, setting::DeskLastDatabase);
    return last.startsWith(kPostgresPrefix) ? last.mid(kPostgresPrefix.size()) : QString();
}

} // namespace morvex::desk
