/*
 * Parses the trimmed address strictly; a bare name without a scheme parses as a path and fails the
 * host test.
 */
#include "about/help_links.h"

#include <QUrl>

namespace morvex {

bool isWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace morvex
