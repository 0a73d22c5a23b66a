#include "desk/list_export.h"

#include "desk/incident_table_model.h"
#include "export/export_command.h"
#include "export/export_rows.h"
#include "lang/desk_texts.h"
#include "platform/file_rules.h"
#include "platform/line_pages.h"

#include <QDate>

namespace morvex::desk {

namespace t = texts::desk;

namespace {

QString shortened(const QString& text, int most) {
    const QString one = text.simplified();
    return one.size() <= most ? one : one.left(most - 1) + QStringLiteral("…");
}

QString shownDate(const QString& iso) {
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
}

} // namespace

QStringList listCsvColumns() {
    return exporting::exportColumns() +
           QStringList{QStringLiteral("imported_at"), QStringLiteral("pictures"),
                       QStringLiteral("status"),      QStringLiteral("assigned_to"),
                       QStringLiteral("priority"),    QStringLiteral("below_norm")};
}

QString filterDescription(Lang lang, const IncidentFilter& f) {
    QStringList parts;
    if (!f.text.trimmed().isEmpty()) parts.append(t::describeText.in(lang).arg(f.text.trimmed()));
    if (!f.province.isEmpty()) parts.append(t::describeProvince.in(lang).arg(f.province));
    if (f.from.isValid())
        parts.append(t::describeFrom.in(lang).arg(f.from.toString(QStringLiteral("dd/MM/yyyy"))));
    if (f.to.isValid()) parts.append(t::describeTo.in(lang).arg(f.to.toString(QStringLiteral("dd/MM/yyyy"))));
    if (f.status)
        parts.append(
            t::describeStatus.in(lang).arg(statusText(lang, exporting::statusWord(*f.status)).toLower()));
    if (f.belowNormOnly) parts.append(t::describeBelowNorm.in(lang));
    if (f.assignee)
        parts.append(f.assignee->isEmpty()
                         ? t::unassigned.in(lang).remove(QLatin1Char('(')).remove(QLatin1Char(')'))
                         : t::describeAssignee.in(lang).arg(*f.assignee));
    if (f.priority)
        parts.append(t::describePriority.in(lang).arg(
            priorityText(lang, exporting::priorityWord(*f.priority)).toLower()));
    return parts.isEmpty() ? t::filterNone.in(lang) : parts.join(QStringLiteral(", "));
}

QStringList listLines(Lang lang, const exporting::IncidentStore& store, const IncidentFilter& filter,
                      const norm::NormLimits& limits, const ListOrder& order, const QDateTime& now,
                      int* count, QString* error) {
    QVariantList binds;
    const QString where = exporting::whereClause(store, filter, limits, &binds);
    QStringList lines;
    const int company = exporting::exportValueIndex("Instaladora_empresa") + 2;
    const int town = exporting::exportValueIndex("Instaladora_localidad") + 2;
    const int province = exporting::exportValueIndex("Instaladora_provincia") + 2;
    int n = 0;
    const bool ok = store.list(
        where, binds, order.clause, order.binds, limits,
        [&](const exporting::IncidentStore::Listed& l) {
            QStringList parts{shownDate(l.measuredOn), shortened(l.cells.value(company), 32),
                              shortened(l.cells.value(town), 24) + QStringLiteral(" (") +
                                  shortened(l.cells.value(province), 20) + QLatin1Char(')'),
                              statusText(lang, l.status)};
            if (l.worstMer) parts.append(QStringLiteral("MER %1 dB").arg(*l.worstMer, 0, 'f', 1));
            if (l.belowNorm) parts.append(t::normBelow.in(lang).toLower());
            parts.append(t::priorityIs.in(lang).arg(priorityText(lang, l.priority).toLower()));
            if (!l.assignedTo.isEmpty())
                parts.append(t::assignedTo.in(lang).arg(shortened(l.assignedTo, 24)));
            lines.append(parts.join(QStringLiteral(" · ")));
            ++n;
            return true;
        },
        error);
    if (!ok) return {};
    const QString howMany = n == 1 ? t::countOneIncident.in(lang) : t::countIncidents.in(lang).arg(n);
    lines.prepend(QString());
    lines.prepend(t::listHeading.in(lang).arg(filterDescription(lang, filter), howMany,
                                              now.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    if (count) *count = n;
    return lines;
}

bool writeListCsv(const exporting::IncidentStore& store, const IncidentFilter& filter,
                  const norm::NormLimits& limits, const ListOrder& order, const QString& path, int* count,
                  QString* error) {
    ReplacingFile file(path);
    if (!file.open(error)) return false;
    QByteArray pending = exporting::csvLine(listCsvColumns()).toUtf8();
    QString writeError;
    bool written = true;
    int n = 0;
    QVariantList binds;
    const QString where = exporting::whereClause(store, filter, limits, &binds);
    const bool ok = store.list(
        where, binds, order.clause, order.binds, limits,
        [&](const exporting::IncidentStore::Listed& l) {
            pending += exporting::csvLine(
                           l.cells + QStringList{l.importedAt, QString::number(l.pictureCount), l.status,
                                                 l.assignedTo, l.priority,
                                                 l.belowNorm ? QStringLiteral("1") : QStringLiteral("0")})
                           .toUtf8();
            ++n;
            // Down in pieces of 64 KiB or so.
            if (pending.size() >= 64 * 1024) {
                written = file.write(pending, &writeError);
                pending.clear();
            }
            return written;
        },
        error);
    if (!ok || !written || !file.write(pending, &writeError) || !file.commit(&writeError)) {
        if (ok && error) *error = writeError;
        file.cancel();
        return false;
    }
    if (count) *count = n;
    return true;
}

bool writeListPdf(Lang lang, const exporting::IncidentStore& store, const IncidentFilter& filter,
                  const norm::NormLimits& limits, const ListOrder& order, const QDateTime& now,
                  const QString& path, int* count, QString* error) {
    int n = 0;
    const QStringList lines = listLines(lang, store, filter, limits, order, now, &n, error);
    if (lines.isEmpty()) return false;
    if (!writeLinesPdf(lines, path, t::exportListTitle.in(lang), error)) return false;
    if (count) *count = n;
    return true;
}

} // namespace morvex::desk
