#include "about/credits.h"

#include "lang/about_texts.h"
#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

namespace morvex {

namespace {
QString valueOf(const SettingsStore* store, const SettingEntry& entry) {
    return store ? readSetting(*store, entry) : QString::fromUtf8(entry.defaultValue);
}
} // namespace

QString creditsText(const SettingsStore* store) {
    // The names in the order of the lines that carry them.
    const SettingEntry* const names[] = {
        &setting::CreditsAuthor,
        &setting::CreditsCollaborator1,
        &setting::CreditsCollaborator2,
        &setting::CreditsReviewerName,
        &setting::CreditsReviewerEmployerCatalan,
        &setting::CreditsReviewerPositionCatalan,
        &setting::CreditsAuthor,
        &setting::CreditsCollaborator1,
        &setting::CreditsCollaborator2,
        &setting::CreditsReviewerName,
        &setting::CreditsReviewerEmployerSpanish,
        &setting::CreditsReviewerPositionSpanish,
        &setting::CreditsFirm,
    };
    QStringList lines;
    std::size_t next = 0;
    for (const char* fixed : about_texts::kCreditsLines) {
        if (fixed) {
            lines << QString::fromUtf8(fixed);
        } else {
            Q_ASSERT(next < std::size(names));
            // A name is one line of the credits: a stored line break would shift the rest.
            QString name = valueOf(store, *names[next++]);
            name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines << name;
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

void CreditsCrawl::restart(int boxHeight, int textHeight) {
    m_boxHeight = boxHeight;
    m_textHeight = textHeight;
    m_top = boxHeight;
}

int CreditsCrawl::step() {
    const int drawnAt = m_top;
    --m_top;
    // With a box of 3 and a text of 2, the tops returned are 3, 2, 1, 0, -1, -2, then 3 again.
    if (m_top < -m_textHeight) m_top = m_boxHeight;
    return drawnAt;
}

} // namespace morvex
