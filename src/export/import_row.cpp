#include "export/import_row.h"

#include "export/coordinates.h"
#include "export/export_rows.h"
#include "platform/cp1252.h"
#include "record/field_catalogue.h"

#include <QDate>

#include <algorithm>

#include <optional>

namespace morvex::exporting {

namespace {

using Kind = ImportRow::Kind;
using Value = ImportRow::Value;

// What the derived values are made of.
struct Derived {
    QString measuredOn; // YYYY-MM-DD, or null
    std::optional<double> latitude, longitude;
    int channelCount = 0;
    std::optional<double> worstMer;
    // level_low, level_high, level_under, level_over, mer_low, mer_under, cber_high, cber_over.
    std::array<std::optional<double>, 8> worst;
    bool belowNorm = false;
    bool coordinatesUnparsed = false; // a coordinates box the parser does not read
    std::vector<norm::ChannelJudgement> rows;
};

// Keeps the lowest (or highest) value seen in *slot.
void keep(std::optional<double>* slot, double v, bool lowest) {
    if (!*slot || (lowest ? v < **slot : v > **slot)) *slot = v;
}

// Where the values derive() reads stand among the 118 (looked up once).
struct Indices {
    int date = exportValueIndex("Ubicacion_Fecha");
    int coordinates = exportValueIndex("Instaladora_observaciones");
    std::array<int, std::size(kSearchedFields)> searched = [] {
        std::array<int, std::size(kSearchedFields)> a{};
        for (std::size_t k = 0; k < a.size(); ++k)
            a[k] = exportValueIndex(kSearchedFields[k]);
        return a;
    }();
};
const Indices& indices() {
    static const Indices i;
    return i;
}

// The measurement date "dd/MM/yyyy" as "yyyy-MM-dd", or a null text. The common form of ten
// characters is read by hand; anything else goes to QDate's parser, which decides.
QString isoDate(const QString& typed) {
    const QString t = typed.trimmed();
    auto digit = [&](qsizetype i) { return t[i] >= u'0' && t[i] <= u'9' ? t[i].unicode() - u'0' : -1; };
    if (t.size() == 10 && t[2] == u'/' && t[5] == u'/') {
        int v[8], k = 0;
        for (qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9})
            v[k++] = digit(i);
        if (std::all_of(std::begin(v), std::end(v), [](int x) { return x >= 0; })) {
            const int day = v[0] * 10 + v[1], month = v[2] * 10 + v[3];
            const int year = v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7];
            if (!QDate::isValid(year, month, day)) return {};
            QString iso = t.sliced(6, 4) + u'-' + t.sliced(3, 2) + u'-' + t.sliced(0, 2);
            return iso;
        }
    }
    const QDate date = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

Derived derive(const QStringList& values, const norm::NormLimits& limits) {
    using MeasureKind = norm::MeasuredValue::Kind;
    Derived d;
    d.measuredOn = isoDate(values.value(indices().date));
    const QString coordinates = values.value(indices().coordinates);
    if (const auto p = parseCoordinates(coordinates)) {
        d.latitude = p->latitude;
        d.longitude = p->longitude;
    } else {
        d.coordinatesUnparsed = !coordinates.isEmpty();
    }
    d.rows = norm::judgeChannels(values, limits);
    d.belowNorm = norm::belowNorm(d.rows);
    for (const norm::ChannelJudgement& r : d.rows) {
        if (!r.channel.isEmpty()) ++d.channelCount;
        if (r.analogue()) continue;
        if (r.level.kind == MeasureKind::Exact) {
            keep(&d.worst[0], r.level.value, true);
            keep(&d.worst[1], r.level.value, false);
        } else if (r.level.kind == MeasureKind::Below) {
            keep(&d.worst[2], r.level.value, true);
        } else if (r.level.kind == MeasureKind::Above) {
            keep(&d.worst[3], r.level.value, false);
        }
        if (r.mer.kind == MeasureKind::Exact) keep(&d.worst[4], r.mer.value, true);
        if (r.mer.kind == MeasureKind::Below) keep(&d.worst[5], r.mer.value, true);
        if (r.cber.kind == MeasureKind::Exact) keep(&d.worst[6], r.cber.value, false);
        if (r.cber.kind == MeasureKind::Above) keep(&d.worst[7], r.cber.value, false);
    }
    double mer = 0;
    if (norm::worstMer(d.rows, &mer)) d.worstMer = mer;
    return d;
}

// Which of the 118 values derive() reads: the others need no QString of their own.
const std::array<bool, kKeyedFieldCount>& derivedFrom() {
    static const std::array<bool, kKeyedFieldCount> used = [] {
        std::array<bool, kKeyedFieldCount> u{};
        auto use = [&](int index) {
            if (index >= 0) u[std::size_t(index)] = true;
        };
        for (const ChannelRowControls& c : kChannelRows)
            for (const char* control : {c.channel, c.level, c.cber, c.mer, c.cn, c.analogDigital})
                use(keyedValueIndexOfControl(control));
        use(exportValueIndex("Ubicacion_Fecha"));
        use(exportValueIndex("Instaladora_observaciones"));
        for (const char* key : kSearchedFields)
            use(exportValueIndex(key));
        return u;
    }();
    return used;
}

const char* kindWord(const norm::MeasuredValue& v) {
    switch (v.kind) {
    case norm::MeasuredValue::Kind::Exact:
        return "=";
    case norm::MeasuredValue::Kind::Below:
        return "<";
    case norm::MeasuredValue::Kind::Above:
        return ">";
    case norm::MeasuredValue::Kind::Empty:
    case norm::MeasuredValue::Kind::Unparsed:
        break;
    }
    return nullptr;
}

// Appends the values of one row, its texts to the row's buffer.
class Builder {
public:
    Builder(ImportRow* row, bool postgres) : m_row(row), m_postgres(postgres) {}

    Value utf8(QByteArrayView bytes) {
        const qsizetype at = m_row->texts.size();
        m_row->texts.append(bytes.data(), bytes.size());
        return finish(at);
    }
    Value text(const QString& s) { return utf8(s.toUtf8()); }
    Value cp1252(QByteArrayView bytes) {
        const qsizetype at = m_row->texts.size();
        appendCp1252AsUtf8(bytes, &m_row->texts);
        return finish(at);
    }
    static Value integer(qint64 v) { return {Kind::Integer, v, 0, 0, 0}; }
    static Value real(std::optional<double> v) { return v ? Value{Kind::Real, 0, *v, 0, 0} : Value{}; }

private:
    Value finish(qsizetype at) {
        // PostgreSQL's texts cannot hold U+0000: a NUL byte of a field that was never fully
        // written becomes U+FFFD, the replacement character (the record's SHA-256 still tells
        // the stored record apart).
        if (m_postgres && m_row->texts.indexOf('\0', at) >= 0) {
            const QByteArray replaced = m_row->texts.sliced(at).replace('\0', "\xEF\xBF\xBD");
            m_row->texts.truncate(at);
            m_row->texts.append(replaced);
        }
        return {Kind::Text, 0, 0, at, m_row->texts.size() - at};
    }

    ImportRow* m_row;
    bool m_postgres;
};

// The values after the export's cells: imported_at and the derived ones, then the channel rows.
void appendDerived(ImportRow* row, Builder& b, const QString& file, const QStringList& values,
                   const QString& importedAt, int pictureCount, const norm::NormLimits& limits) {
    const Derived d = derive(values, limits);
    std::vector<Value>& v = row->incident;
    v.push_back(b.text(importedAt));
    v.push_back(Builder::integer(pictureCount));
    v.push_back(d.measuredOn.isNull() ? Value{} : b.text(d.measuredOn));
    v.push_back(Builder::real(d.latitude));
    v.push_back(Builder::real(d.longitude));
    v.push_back(Builder::integer(d.channelCount));
    v.push_back(Builder::real(d.worstMer));
    v.push_back(b.utf8("new"));
    v.push_back(b.text(searchTextOf(file, values)));
    for (const std::optional<double>& w : d.worst)
        v.push_back(Builder::real(w));
    v.push_back(Builder::integer(d.belowNorm ? 1 : 0));
    v.push_back(Builder::integer(d.coordinatesUnparsed ? 1 : 0));

    row->channels.reserve(d.rows.size());
    for (const norm::ChannelJudgement& r : d.rows) {
        ImportRow::ChannelValues c;
        std::size_t k = 0;
        c[k++] = Builder::integer(r.row);
        c[k++] = b.text(r.channel);
        c[k++] = b.text(r.adState);
        for (const norm::MeasuredValue* m : {&r.level, &r.cber, &r.mer}) {
            const char* kind = kindWord(*m);
            c[k++] = kind ? Builder::real(m->value) : Value{};
            c[k++] = kind ? b.utf8(kind) : Value{};
        }
        row->channels.push_back(c);
    }
}

} // namespace

QVariant ImportRow::variant(const Value& v) const {
    switch (v.kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        return QVariant(v.integer);
    case Kind::Real:
        return QVariant(v.real);
    case Kind::Text: {
        const QByteArrayView t = text(v);
        // An empty text, not NULL: the text columns are NOT NULL, and Qt binds a null QString
        // as NULL.
        return t.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(QString::fromUtf8(t));
    }
    }
    return QVariant(QMetaType::fromType<QString>());
}

const QStringList& incidentColumns() {
    static const QStringList c =
        exportColumns() + QStringList{"imported_at", "picture_count", "measured_on",         "latitude",
                                      "longitude",   "channel_count", "worst_mer",           "current_status",
                                      "search_text", "level_low",     "level_high",          "level_under",
                                      "level_over",  "mer_low",       "mer_under",           "cber_high",
                                      "cber_over",   "below_norm",    "coordinates_unparsed"};
    return c;
}

const QStringList& channelColumns() {
    static const QStringList c{"incident",   "row_number", "channel",   "ad_state", "level",
                               "level_kind", "cber",       "cber_kind", "mer",      "mer_kind"};
    return c;
}

QString searchTextOf(const QString& file, const QStringList& values) {
    QString text;
    for (int index : indices().searched)
        text += values.value(index) + u'\n';
    text += file;
    return std::move(text).toLower();
}

ImportRow importRow(const QStringList& cells, const QString& importedAt, int pictureCount,
                    const norm::NormLimits& limits, bool postgres) {
    ImportRow row;
    Builder b(&row, postgres);
    row.incident.reserve(std::size_t(incidentColumns().size()));
    for (const QString& c : cells)
        row.incident.push_back(b.text(c));
    appendDerived(&row, b, cells.value(0), cells.mid(2, kKeyedFieldCount), importedAt, pictureCount, limits);
    return row;
}

ImportRow importRow(const QString& file, const QString& recordSha256, QByteArrayView record,
                    const QString& importedAt, int pictureCount, const norm::NormLimits& limits,
                    bool postgres) {
    ImportRow row;
    Builder b(&row, postgres);
    row.texts.reserve(2 * kRecordSize);
    row.incident.reserve(std::size_t(incidentColumns().size()));
    row.incident.push_back(b.text(file));
    row.incident.push_back(b.text(recordSha256));
    // Only the values the derived ones are made of become QStrings (an empty one costs nothing).
    QStringList values(kKeyedFieldCount);
    const std::array<bool, kKeyedFieldCount>& used = derivedFrom();
    std::size_t k = 0;
    for (const RecordField& f : kFields) {
        if (f.kind == FieldKind::Reserved) continue;
        // As IncidentRecord::value(): the spaces around stripped, then decoded.
        QByteArrayView bytes = record.sliced(f.offset, f.width);
        while (!bytes.isEmpty() && bytes.front() == ' ')
            bytes = bytes.sliced(1);
        while (!bytes.isEmpty() && bytes.back() == ' ')
            bytes.chop(1);
        row.incident.push_back(b.cp1252(bytes));
        if (used[k] && !bytes.isEmpty()) values[qsizetype(k)] = decodeCp1252(bytes);
        ++k;
    }
    appendDerived(&row, b, file, values, importedAt, pictureCount, limits);
    return row;
}

} // namespace morvex::exporting
