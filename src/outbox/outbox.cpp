#include "outbox/outbox.h"

#include "bundle/bundle_reader.h"
#include "lang/outbox_texts.h"
#include "platform/file_rules.h"
#include "record/field_catalogue.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace morvex::outbox {

namespace t = texts::outbox;

namespace {

QString shown(const IncidentRecord& record, const char* control) {
    const QString value = record.value(fieldIndexOfControl(control));
    const qsizetype nul = value.indexOf(QChar(0));
    QString v = nul < 0 ? value : IncidentRecord::stripSpaces(value.left(nul));
    // One line each: a value never breaks a line of the list or of the mail.
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

// The fields of the company's section: the installer's contact data.
constexpr const char* kSection1[] = {"TextContactoEmpresa", "txtFields(77)", "TextContactoResponsable",
                                     "txtFields(1)",        "txtFields(2)",  "txtelefonos",
                                     "txtFields(4)",        "TextCorreo",    "TextWeb",
                                     "txtFields(50)",       "txtFields(76)", "textPoblacion",
                                     "TextCiudad"};

} // namespace

QString outboxPathIn(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kOutboxFolderName));
}

QString prepareOutbox(const QString& programFolder) {
    const QString folder = outboxPathIn(programFolder);
    if (const QString refusal = folderRefusal(folder); !refusal.isEmpty()) return refusal;
    if (!QDir().mkpath(folder)) return QStringLiteral("the folder cannot be created");
    return {};
}

QStringList channelsOf(const IncidentRecord& record) {
    QStringList channels;
    for (const ChannelRowControls& row : kChannelRows)
        if (const QString c = shown(record, row.channel); !c.isEmpty()) channels.append(c);
    return channels;
}

QList<SentIncident> listOutbox(const QString& programFolder) {
    QList<SentIncident> list;
    const QDir folder(outboxPathIn(programFolder));
    if (!folderRefusal(folder.path()).isEmpty()) return list;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        SentIncident sent;
        sent.path = info.filePath();
        sent.fileName = info.fileName();
        sent.sentAt = info.lastModified();
        if (info.isSymLink()) {
            sent.problem = QString::fromLatin1(kRefusalSymbolicLink);
        } else if (!info.isFile()) {
            sent.problem = QString::fromLatin1(kRefusalNotRegular);
        } else {
            const bundle::ReceivedFile received = bundle::readReceivedFile(info.filePath());
            if (!received.ok) {
                sent.problem = received.reason;
            } else if (received.incident.bundleName.isEmpty()) {
                sent.problem = QStringLiteral("not a bundle");
            } else {
                sent.ok = true;
                sent.record = received.incident.record;
                const IncidentRecord record = IncidentRecord::fromBytes(sent.record);
                sent.date = shown(record, "Label_fecha");
                sent.company = shown(record, "TextContactoEmpresa");
                sent.town = shown(record, "textPoblacion");
                sent.channels = channelsOf(record);
                sent.pictures = int(received.incident.pictures.size());
            }
        }
        list.append(sent);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const SentIncident& a, const SentIncident& b) { return a.sentAt > b.sentAt; });
    return list;
}

IncidentRecord newIncidentFrom(const IncidentRecord& from) {
    IncidentRecord fresh = IncidentRecord::blankForm();
    for (const char* control : kSection1) {
        const int i = fieldIndexOfControl(control);
        fresh.setField(i, shown(from, control));
    }
    return fresh;
}

QString mailBody(Lang lang, const IncidentRecord& record, int pictures, const QString& bundleName) {
    QStringList lines;
    auto line = [&](const BiText& label, const QString& value) {
        lines.append(label.in(lang) + QStringLiteral(" ") + (value.isEmpty() ? QStringLiteral("-") : value));
    };
    line(t::bodyCompany, shown(record, "TextContactoEmpresa"));
    QStringList place;
    for (const char* control : {"textPoblacion", "TextCiudad"})
        if (const QString v = shown(record, control); !v.isEmpty()) place.append(v);
    line(t::bodyPlace, place.join(QStringLiteral(", ")));
    line(t::bodyDate, shown(record, "Label_fecha"));
    lines.append(t::bodyChannels.in(lang));
    int rows = 0;
    for (const ChannelRowControls& row : kChannelRows) {
        const QString channel = shown(record, row.channel);
        if (channel.isEmpty()) continue;
        ++rows;
        QStringList cells{t::bodyChannel.in(lang).arg(channel)};
        auto cell = [&](const char* label, const char* control) {
            if (const QString v = shown(record, control); !v.isEmpty())
                cells.append(QString::fromUtf8(label) + QStringLiteral(" ") + v);
        };
        cell("dBµV", row.level);
        cell("CBER", row.cber);
        cell("MER", row.mer);
        cell("C/N", row.cn);
        if (const QString q = shown(record, row.quality); !q.isEmpty()) cells.append(q);
        lines.append(QStringLiteral("  ") + cells.join(QStringLiteral(", ")));
    }
    if (rows == 0) lines.append(QStringLiteral("  -"));
    line(t::bodyPictures, QString::number(pictures));
    line(t::bodyBundle, bundleName);
    return lines.join(QLatin1Char('\n'));
}

} // namespace morvex::outbox
