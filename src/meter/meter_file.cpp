#include "meter/meter_file.h"

#include "meter/meter_value.h"
#include "platform/cp1252.h"
#include "platform/file_rules.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace morvex::meter {
namespace {

// ---- decoding -------------------------------------------------------------------------------

bool startsWith(QByteArrayView bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < qsizetype(mark.size())) return false;
    qsizetype i = 0;
    for (unsigned char c : mark)
        if (static_cast<unsigned char>(bytes[i++]) != c) return false;
    return true;
}

// A control character no text file of a meter holds: NUL and the C0 controls other than tab,
// line feed, form feed and carriage return (and the end-of-file mark of old DOS programs).
bool isBinaryControl(char16_t c) {
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != 0x1A;
}

bool decode(QByteArrayView bytes, QString* text, QString* encoding) {
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *text = d.decode(bytes.sliced(3));
        *encoding = QStringLiteral("UTF-8 (BOM)");
        return true;
    }
    if (startsWith(bytes, {0xFF, 0xFE}) || startsWith(bytes, {0xFE, 0xFF})) {
        const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
        QStringDecoder d(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                         QStringDecoder::Flag::Stateless);
        *text = d.decode(bytes.sliced(2));
        *encoding = QStringLiteral("UTF-16 (BOM)");
        return !d.hasError();
    }
    // Without a mark: UTF-8 when every byte fits it, Windows-1252 otherwise (every byte decodes).
    for (char c : bytes)
        if (c == '\0') return false;
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString utf8 = d.decode(bytes);
    if (!d.hasError()) {
        *text = std::move(utf8);
        *encoding = QStringLiteral("UTF-8");
    } else {
        *text = decodeCp1252(bytes);
        *encoding = QStringLiteral("Windows-1252");
    }
    return true;
}

// ---- cells ----------------------------------------------------------------------------------

struct Record {
    int line = 0;
    QStringList cells;
    bool cut = false;
    bool tooMany = false; // more than kMaxColumns cells; the rest were not kept
};

// Splits text into records of cells: quoted cells ("a;b", "" for a quote) may hold the
// separator and line breaks. Stops after `most` records that hold anything.
std::vector<Record> splitRecords(const QString& text, QChar sep, int most) {
    std::vector<Record> records;
    Record current;
    QString cell;
    bool quoted = false, wasQuoted = false, any = false;
    int line = 1;
    current.line = 1;
    auto endCell = [&] {
        if (current.cells.size() >= kMaxColumns) {
            current.tooMany = true;
        } else {
            if (!wasQuoted) cell = cell.trimmed();
            current.cells.append(cell);
        }
        cell.clear();
        wasQuoted = false;
    };
    auto endRecord = [&] {
        endCell();
        const bool holds = std::any_of(current.cells.begin(), current.cells.end(),
                                       [](const QString& c) { return !c.trimmed().isEmpty(); });
        if (holds) records.push_back(std::move(current));
        current = Record{};
        current.line = line;
        any = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    ++i;
                    if (cell.size() < kMaxCellChars)
                        cell += c;
                    else
                        current.cut = true;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n') ++line;
                if (cell.size() < kMaxCellChars)
                    cell += c;
                else
                    current.cut = true;
            }
            continue;
        }
        if (c == u'"' && cell.trimmed().isEmpty()) {
            quoted = wasQuoted = true;
            cell.clear();
        } else if (c == sep) {
            endCell();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            ++line;
            endRecord();
            if (int(records.size()) >= most) return records;
        } else {
            any = true;
            if (cell.size() < kMaxCellChars)
                cell += c;
            else
                current.cut = true;
        }
    }
    (void)any;
    endRecord();
    return records;
}

// ---- headers --------------------------------------------------------------------------------

struct NameRule {
    const char* folded;
    Box box;
    int rank; // higher: a better name for the box
};

constexpr NameRule kNames[] = {
    {"canal", Box::Channel, 3},      {"channel", Box::Channel, 3},   {"ch", Box::Channel, 2},
    {"chan", Box::Channel, 2},       {"can", Box::Channel, 1},       {"nivel", Box::Level, 3},
    {"nivell", Box::Level, 3},       {"level", Box::Level, 3},       {"potencia", Box::Level, 2},
    {"power", Box::Level, 2},        {"lvl", Box::Level, 1},         {"niv", Box::Level, 1},
    {"pot", Box::Level, 1},          {"pwr", Box::Level, 1},         {"mer", Box::Mer, 3},
    {"cber", Box::Cber, 3},          {"preber", Box::Cber, 3},       {"berpre", Box::Cber, 3},
    {"ber", Box::Cber, 2},           {"cn", Box::CarrierToNoise, 3}, {"snr", Box::CarrierToNoise, 2},
    {"cnr", Box::CarrierToNoise, 2}, {"sn", Box::CarrierToNoise, 1},
};

struct HeaderName {
    Box box = Box::None;
    int rank = 0;
    Unit unit = Unit::Unstated;
    QString unitText;
};

// "Nivel (dBµV)", "Level [dBuV]", "Potencia dBm", "MER(dB)", "C/N", "pre-BER", "Ch.": the name
// is the letters and digits outside brackets, once a unit word is taken off; the unit is the
// bracket's text or a unit word.
HeaderName readHeader(const QString& header) {
    HeaderName h;
    QString outside, inside;
    int depth = 0;
    for (QChar c : header) {
        if (c == u'(' || c == u'[') {
            ++depth;
            if (!inside.isEmpty()) inside += u' ';
        } else if (c == u')' || c == u']') {
            depth = std::max(0, depth - 1);
        } else if (depth > 0) {
            inside += c;
        } else {
            outside += c;
        }
    }
    QString unitText = inside.trimmed();
    // A unit word at the end outside brackets: "Nivel dBµV", "MER dB".
    QStringList words = outside.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.size() > 1 && unitOf(words.last()) != Unit::Other) {
        if (unitText.isEmpty()) unitText = words.last();
        words.removeLast();
    } else if (words.size() == 1) {
        // "NivelDBUV", "MERdB": a unit glued to a known name.
        const QString f = fold(words.first());
        for (const char* u : {"dbuv", "dbmv", "dbm", "db"}) {
            const QLatin1String unit(u);
            if (f.size() <= unit.size() || !f.endsWith(unit)) continue;
            QString name;
            for (QChar c : f.left(f.size() - unit.size()))
                if (c.isLetterOrNumber()) name += c;
            const bool known = std::any_of(std::begin(kNames), std::end(kNames), [&](const NameRule& r) {
                return name == QLatin1String(r.folded);
            });
            if (known) {
                if (unitText.isEmpty()) unitText = words.first().right(unit.size());
                words.first().chop(unit.size());
            }
            break;
        }
    }
    // Words in brackets that are no unit ("antes de Viterbi") describe the column.
    if (unitOf(unitText) == Unit::Other && (unitText.size() > 6 || unitText.contains(u' '))) unitText.clear();
    QString name;
    for (QChar c : fold(words.join(QString())))
        if (c.isLetterOrNumber()) name += c;
    for (const NameRule& r : kNames)
        if (name == QLatin1String(r.folded)) {
            h.box = r.box;
            h.rank = r.rank;
        }
    h.unitText = unitText;
    h.unit = unitOf(unitText);
    return h;
}

// A line of units under the header (";dBµV;;dB;dB"): every cell empty or a unit, one at least.
bool isUnitLine(const Record& r) {
    bool any = false;
    for (const QString& c : r.cells) {
        const QString t = c.trimmed();
        if (t.isEmpty()) continue;
        QString bare = t;
        if (bare.startsWith(u'(') || bare.startsWith(u'[')) bare = bare.mid(1);
        if (bare.endsWith(u')') || bare.endsWith(u']')) bare.chop(1);
        if (unitOf(bare) == Unit::Other) return false;
        any = true;
    }
    return any;
}

int recognised(const Record& r) {
    int n = 0;
    for (const QString& c : r.cells)
        if (readHeader(c).box != Box::None) ++n;
    return n;
}

} // namespace

QString fold(QStringView text) {
    QString out;
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (c == u'\u00B5' || c == u'\u03BC') {
            out += u'u';
            continue;
        }
        out += c.toLower();
    }
    return out;
}

Column describeHeader(const QString& header) {
    const HeaderName h = readHeader(header);
    Column c;
    c.header = header;
    c.guess = h.box;
    c.unit = h.unit;
    c.unitText = h.unitText;
    return c;
}

ReadResult readMeterBytes(QByteArrayView bytes) {
    ReadResult result;
    auto refuse = [&](Refusal r, QString detail = {}) {
        result = ReadResult{};
        result.refusal = r;
        result.detail = std::move(detail);
        return result;
    };
    if (bytes.size() > kMaxFileBytes) return refuse(Refusal::TooLarge);
    QString text, encoding;
    if (!decode(bytes, &text, &encoding)) return refuse(Refusal::Binary);
    int controls = 0;
    for (QChar c : text)
        if (isBinaryControl(c.unicode())) ++controls;
    if (controls > 0) return refuse(Refusal::Binary);
    if (text.trimmed().isEmpty()) return refuse(Refusal::Empty);

    // The separator and the header: the first lines are split with each separator, and the line
    // naming most boxes wins (with more cells on a tie); tab before semicolon before comma.
    constexpr int kLookAhead = 40;
    const std::array<QChar, 3> separators = {u'\t', u';', u','};
    int bestScore = -1, bestCells = 0;
    QChar bestSep = u';';
    std::size_t bestHeader = 0;
    for (QChar sep : separators) {
        const std::vector<Record> first = splitRecords(text, sep, kLookAhead);
        for (std::size_t i = 0; i < first.size(); ++i) {
            const int score = recognised(first[i]);
            const int cells = int(first[i].cells.size());
            if (score > bestScore || (score == bestScore && score > 0 && cells > bestCells)) {
                bestScore = score;
                bestCells = cells;
                bestSep = sep;
                bestHeader = i;
            }
        }
    }
    if (bestScore <= 0) {
        // No line names a box: the first line is taken as the header with the separator that
        // splits it most, so that a map remembered for this header can still apply.
        bestCells = 0;
        for (QChar sep : separators) {
            const std::vector<Record> first = splitRecords(text, sep, 1);
            if (!first.empty() && int(first[0].cells.size()) > bestCells) {
                bestCells = int(first[0].cells.size());
                bestSep = sep;
            }
        }
        bestHeader = 0;
    }

    std::vector<Record> records = splitRecords(text, bestSep, int(bestHeader) + kMaxRows + 3);
    if (records.empty()) return refuse(Refusal::Empty);
    const Record& header = records[bestHeader];
    if (header.tooMany) return refuse(Refusal::TooManyColumns, QString::number(kMaxColumns));

    Table& t = result.table;
    t.encoding = encoding;
    t.separator = bestSep;
    t.headerLine = header.line;
    QStringList keyParts;
    for (const QString& cell : header.cells) {
        t.columns.push_back(describeHeader(cell));
        keyParts.append(fold(cell).simplified());
    }
    t.headerKey = keyParts.join(u'|');

    std::size_t next = bestHeader + 1;
    if (next < records.size() && isUnitLine(records[next])) {
        const Record& units = records[next];
        for (qsizetype c = 0; c < units.cells.size() && c < qsizetype(t.columns.size()); ++c) {
            QString u = units.cells[c].trimmed();
            if (u.isEmpty()) continue;
            if (u.startsWith(u'(') || u.startsWith(u'[')) u = u.mid(1);
            if (u.endsWith(u')') || u.endsWith(u']')) u.chop(1);
            Column& col = t.columns[std::size_t(c)];
            if (col.unitText.isEmpty()) {
                col.unitText = u;
                col.unit = unitOf(u);
            }
        }
        ++next;
    }
    for (std::size_t i = next; i < records.size(); ++i) {
        if (int(t.rows.size()) >= kMaxRows) return refuse(Refusal::TooManyRows, QString::number(kMaxRows));
        Record& r = records[i];
        Row row;
        row.line = r.line;
        row.cut = r.cut;
        row.extraCells = std::max<int>(0, int(r.cells.size()) - int(t.columns.size())) + (r.tooMany ? 1 : 0);
        row.cells = r.cells.mid(0, qsizetype(t.columns.size()));
        while (row.cells.size() < qsizetype(t.columns.size()))
            row.cells.append(QString());
        t.rows.push_back(std::move(row));
    }
    if (bestScore <= 0 && t.columns.size() < 1) return refuse(Refusal::NoUsableColumn);
    if (t.rows.empty()) {
        if (bestScore <= 0) return refuse(Refusal::NoUsableColumn);
        return refuse(Refusal::HeaderOnly);
    }
    return result;
}

ReadResult readMeterFile(const QString& path) {
    ReadResult result;
    auto refuse = [&](Refusal r, QString detail = {}) {
        result.refusal = r;
        result.detail = std::move(detail);
        return result;
    };
    // A file the user named: a link to it is followed, as the user meant; only a regular file
    // is opened (a pipe put there does not hang the read).
    QFile file;
    QString error;
    switch (openReceivedFile(file, path, QString(), &error)) {
    case ReceivedOpen::Opened:
        break;
    case ReceivedOpen::Missing:
        return refuse(Refusal::Unreadable,
                      error.isEmpty() ? QStringLiteral("No such file or directory") : error);
    case ReceivedOpen::Folder:
    case ReceivedOpen::NotRegular:
        return refuse(Refusal::NotRegular);
    case ReceivedOpen::Link:
        return refuse(Refusal::Link);
    case ReceivedOpen::Failed:
        return refuse(Refusal::Unreadable, error);
    }
    if (file.size() > kMaxFileBytes) return refuse(Refusal::TooLarge);
    // One byte more than the limit: a file that grew since it was looked at is refused too.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) return refuse(Refusal::Unreadable, file.errorString());
    return readMeterBytes(bytes);
}

QString englishRefusal(const ReadResult& result) {
    switch (result.refusal) {
    case Refusal::None:
        return {};
    case Refusal::Unreadable:
        return QStringLiteral("cannot be read: %1").arg(result.detail);
    case Refusal::Link:
        return QStringLiteral("is a symbolic link");
    case Refusal::NotRegular:
        return QStringLiteral("Not a regular file");
    case Refusal::TooLarge:
        return QStringLiteral("larger than %1 KiB: not a meter's log").arg(kMaxFileBytes / 1024);
    case Refusal::Empty:
        return QStringLiteral("empty file");
    case Refusal::Binary:
        return QStringLiteral("not a text file (binary content)");
    case Refusal::NoUsableColumn:
        return QStringLiteral("no column names a channel, level, CBER, MER or C/N");
    case Refusal::HeaderOnly:
        return QStringLiteral("a header line and no measurements");
    case Refusal::TooManyRows:
        return QStringLiteral("more than %1 measurement lines").arg(kMaxRows);
    case Refusal::TooManyColumns:
        return QStringLiteral("more than %1 columns").arg(kMaxColumns);
    }
    return {};
}

ColumnMap guessedMap(const Table& table) {
    ColumnMap map(table.columns.size(), Box::None);
    for (Box box : kBoxes) {
        int best = -1, bestRank = 0;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (table.columns[c].guess != box) continue;
            const int rank = readHeader(table.columns[c].header).rank;
            if (rank > bestRank) {
                bestRank = rank;
                best = int(c);
            }
        }
        if (best >= 0) map[std::size_t(best)] = box;
    }
    return map;
}

bool mapUsesAnyBox(const ColumnMap& map) {
    return std::any_of(map.begin(), map.end(), [](Box b) { return b != Box::None; });
}

QString boxName(Box box) {
    switch (box) {
    case Box::None:
        return {};
    case Box::Channel:
        return QStringLiteral("channel");
    case Box::Level:
        return QStringLiteral("level");
    case Box::Cber:
        return QStringLiteral("cber");
    case Box::Mer:
        return QStringLiteral("mer");
    case Box::CarrierToNoise:
        return QStringLiteral("cn");
    }
    return {};
}

Box boxOfName(QStringView name) {
    for (Box b : kBoxes)
        if (name.compare(boxName(b), Qt::CaseInsensitive) == 0) return b;
    return Box::None;
}

QString mapText(const ColumnMap& map) {
    QStringList names;
    for (Box b : map)
        names.append(boxName(b));
    return names.join(u',');
}

ColumnMap mapFromText(const QString& text, const Table& table) {
    const QStringList names = text.split(u',');
    if (names.size() != qsizetype(table.columns.size())) return {};
    ColumnMap map;
    bool used[6] = {};
    for (const QString& n : names) {
        const Box b = n.isEmpty() ? Box::None : boxOfName(n);
        if (!n.isEmpty() && b == Box::None) return {};
        if (b != Box::None && used[int(b)]) return {};
        used[int(b)] = true;
        map.push_back(b);
    }
    return map;
}

} // namespace morvex::meter
