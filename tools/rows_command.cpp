// morvex-tool rows import: what a field meter's log would put into the ten channel rows, as the
// editor's preview shows it (the same reader and the same plan).

#include "command.h"

#include "editor/core/meter_rows.h"
#include "meter/meter_file.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace morvex::meter;

constexpr const char* kUsage =
    "  morvex-tool rows import FILE [--map BOX=COLUMN[,BOX=COLUMN...]] [--json]\n"
    "      what a field meter's log (CSV, semicolon or tab separated) would put into the ten\n"
    "      channel rows: each value as it would be typed, and what cannot be used and why.\n"
    "      BOX: channel, level, cber, mer, cn; COLUMN: its number from 1 or its header.\n"
    "      Without --map the columns are found by their headers.";

QString separatorName(QChar c) {
    if (c == u'\t') return QStringLiteral("tab");
    if (c == u';') return QStringLiteral("semicolon");
    return QStringLiteral("comma");
}

// "channel=1,level=Nivel (dBµV)": the map replaces the guess; a box not named is not used.
bool parseMap(const QString& text, const Table& table, ColumnMap* map, QString* error) {
    ColumnMap m(table.columns.size(), Box::None);
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0) {
            *error = QStringLiteral("--map: \"%1\" is not BOX=COLUMN").arg(part);
            return false;
        }
        const Box box = boxOfName(part.left(eq).trimmed());
        if (box == Box::None) {
            *error = QStringLiteral("--map: unknown box \"%1\" (channel, level, cber, mer, cn)")
                         .arg(part.left(eq));
            return false;
        }
        const QString column = part.mid(eq + 1).trimmed();
        bool number = false;
        int index = column.toInt(&number) - 1;
        if (!number) {
            index = -1;
            for (std::size_t c = 0; c < table.columns.size(); ++c)
                if (fold(table.columns[c].header).simplified() == fold(column).simplified()) index = int(c);
        }
        if (index < 0 || index >= int(table.columns.size())) {
            *error = QStringLiteral("--map: the file has no column \"%1\"").arg(column);
            return false;
        }
        for (Box& b : m)
            if (b == box) b = Box::None;
        m[std::size_t(index)] = box;
    }
    *map = m;
    return true;
}

QJsonObject valueJson(const PlannedValue& v) {
    QJsonObject o{{QStringLiteral("cell"), v.cell}, {QStringLiteral("typed"), v.boxText()}};
    const QString problem = englishProblem(v);
    if (!problem.isEmpty()) o.insert(QStringLiteral("problem"), problem);
    return o;
}

int runRows(const QStringList& args, QTextStream&, QTextStream& out, QTextStream& err) {
    if (args.value(0) != QLatin1String("import")) {
        err << "morvex-tool rows: the only subcommand is import\n" << kUsage << '\n';
        return 2;
    }
    QString file, mapOption;
    bool json = false, mapGiven = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--json")) {
            json = true;
        } else if (args[i] == QLatin1String("--map") && i + 1 < args.size()) {
            mapOption = args[++i];
            mapGiven = true;
        } else if (args[i].startsWith(QLatin1String("--")) || !file.isEmpty()) {
            err << "morvex-tool rows import: unexpected argument \"" << args[i] << "\"\n" << kUsage << '\n';
            return 2;
        } else {
            file = args[i];
        }
    }
    if (file.isEmpty()) {
        err << "morvex-tool rows import: no file given\n" << kUsage << '\n';
        return 2;
    }
    const ReadResult read = readMeterFile(file);
    const QString name = QFileInfo(file).fileName();
    if (!read.ok()) {
        err << "morvex-tool: \"" << name << "\": " << englishRefusal(read) << '\n';
        return 2;
    }
    const Table& table = read.table;
    ColumnMap map = guessedMap(table);
    if (mapGiven) {
        QString error;
        if (!parseMap(mapOption, table, &map, &error)) {
            err << "morvex-tool rows import: " << error << '\n';
            return 2;
        }
    }
    if (!mapUsesAnyBox(map)) {
        ReadResult none;
        none.refusal = Refusal::NoUsableColumn;
        err << "morvex-tool: \"" << name << "\": " << englishRefusal(none) << '\n';
        return 2;
    }
    const Plan plan = planRows(table, map);

    if (json) {
        QJsonArray columns;
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            columns.append(QJsonObject{
                {QStringLiteral("number"), int(c) + 1},
                {QStringLiteral("header"), table.columns[c].header},
                {QStringLiteral("box"), boxName(map[c])},
                {QStringLiteral("unit"), unitName(table.columns[c].unit, table.columns[c].unitText)}});
        QJsonArray rows;
        for (const PlannedRow& r : plan.rows) {
            QJsonObject values;
            for (Box b : kBoxes)
                if (std::find(map.begin(), map.end(), b) != map.end())
                    values.insert(boxName(b), valueJson(r.value(b)));
            QJsonObject row{{QStringLiteral("line"), r.line},
                            {QStringLiteral("row"), r.formRow},
                            {QStringLiteral("cells"), QJsonArray::fromStringList(r.cells)},
                            {QStringLiteral("values"), values}};
            const QString problem = englishProblem(r);
            if (!problem.isEmpty()) row.insert(QStringLiteral("problem"), problem);
            rows.append(row);
        }
        const QJsonObject doc{{QStringLiteral("file"), name},
                              {QStringLiteral("encoding"), table.encoding},
                              {QStringLiteral("separator"), separatorName(table.separator)},
                              {QStringLiteral("headerLine"), table.headerLine},
                              {QStringLiteral("columns"), columns},
                              {QStringLiteral("rows"), rows},
                              {QStringLiteral("taken"), plan.taken()}};
        out << QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented));
        return 0;
    }

    out << "file: " << name << '\n';
    out << "encoding: " << table.encoding << ", separator: " << separatorName(table.separator)
        << ", header on line " << table.headerLine << '\n';
    out << "columns:\n";
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const Column& col = table.columns[c];
        out << "  " << (c + 1) << " \"" << col.header << "\" -> "
            << (map[c] == Box::None ? QStringLiteral("not used") : boxName(map[c]));
        const QString unit = unitName(col.unit, col.unitText);
        if (map[c] != Box::None && !unit.isEmpty()) out << " (" << unit << ')';
        out << '\n';
    }
    out << "rows:\n";
    for (const PlannedRow& r : plan.rows) {
        out << "  line " << r.line << " -> ";
        if (r.formRow > 0)
            out << "row " << r.formRow << ':';
        else
            out << englishProblem(r) << ':';
        QStringList parts;
        for (Box b : kBoxes)
            if (std::find(map.begin(), map.end(), b) != map.end())
                parts.append(boxName(b) + QStringLiteral(" \"") + r.value(b).boxText() + u'"');
        out << ' ' << parts.join(QStringLiteral(", ")) << '\n';
        for (Box b : kBoxes) {
            const QString problem = englishProblem(r.value(b));
            if (!problem.isEmpty()) out << "      " << boxName(b) << ": " << problem << '\n';
        }
    }
    out << "taken: " << plan.taken() << " of " << plan.rows.size() << " rows\n";
    return 0;
}

} // namespace

MORVEX_TOOL_COMMAND(rows, "rows", kUsage, &runRows);
