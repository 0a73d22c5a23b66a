#pragma once

// A field meter's log of measurements, read as text: one line per channel under a header line,
// comma, semicolon or tab separated, UTF-8 (with or without a byte-order mark), UTF-16 with its
// mark, or Windows-1252. Core code (QtCore only): the editor's import and `morvex-tool rows
// import` read a file the same way. The reader says what the file holds; which value goes into
// which box of the form, and as what text, is meter_value.h and editor/core/meter_rows.h.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace morvex::meter {

// A meter's log of ten or a hundred channels is a few kilobytes; anything larger than this is
// not one, and is refused before it is read.
inline constexpr qint64 kMaxFileBytes = 1024 * 1024;
inline constexpr int kMaxRows = 1000;     // measurement lines
inline constexpr int kMaxColumns = 64;    // cells of a line
inline constexpr int kMaxCellChars = 256; // a longer cell is kept cut here, and marked as cut

// The boxes of a channel row a column can go to.
enum class Box { None, Channel, Level, Cber, Mer, CarrierToNoise };
inline constexpr Box kBoxes[] = {Box::Channel, Box::Level, Box::Cber, Box::Mer, Box::CarrierToNoise};

// The unit a header or a cell states.
enum class Unit {
    Unstated,
    DbMicroVolt, // dBµV, dBuV: the level box's own
    DbMilliVolt, // dBmV: + 60 gives dBµV
    DbMilliWatt, // dBm: a power; its dBµV depend on the impedance
    Db,          // MER, C/N
    Other,       // anything else in brackets: MHz, %, V...
};

struct Column {
    QString header; // the header cell as the file has it
    Box guess = Box::None;
    Unit unit = Unit::Unstated;
    QString unitText; // the unit as written ("dBµV", "MHz"), empty when none
};

struct Row {
    int line = 0;       // line number in the file, from 1
    QStringList cells;  // one per column (missing cells empty)
    int extraCells = 0; // cells beyond the header's columns
    bool cut = false;   // a cell longer than kMaxCellChars was cut
};

struct Table {
    QString encoding; // "UTF-8", "UTF-8 (BOM)", "UTF-16 (BOM)", "Windows-1252"
    QChar separator;  // ',', ';' or '\t'
    int headerLine = 0;
    // The header line's cells, folded (see fold()) and joined: what a remembered column map is
    // kept under, so the next file of the same meter maps the same way.
    QString headerKey;
    std::vector<Column> columns;
    std::vector<Row> rows;
};

enum class Refusal {
    None,
    Unreadable,     // the system's reason in detail
    Link,           // a symbolic link: not followed
    NotRegular,     // a folder, a device, a pipe
    TooLarge,       // over kMaxFileBytes
    Empty,          // no bytes, or only blanks
    Binary,         // NUL bytes or control characters: not text
    NoUsableColumn, // no header names a channel, level, CBER, MER or C/N column
    HeaderOnly,     // a header and no measurement line
    TooManyRows,    // over kMaxRows
    TooManyColumns, // over kMaxColumns
};

struct ReadResult {
    Refusal refusal = Refusal::None;
    QString detail; // the system's reason, or the limit
    Table table;
    bool ok() const { return refusal == Refusal::None; }
};

// Reads at most kMaxFileBytes + 1 bytes of a regular file (the file rules' openReceivedFile for a
// path the user named: a link to a file is followed; a folder, device or pipe is refused).
ReadResult readMeterFile(const QString& path);
// The same on bytes in memory (the fuzz target, the tests).
ReadResult readMeterBytes(QByteArrayView bytes);

// The refusal in English, as the tool prints it.
QString englishRefusal(const ReadResult& result);

// A header cell folded for matching: accents and case away, µ and μ as "u".
QString fold(QStringView text);

// What a header cell names: its box (None when it names none of them) and unit.
Column describeHeader(const QString& header);

// Which column goes to which box, one entry per column. The guess gives each box at most one
// column: the best-named one, the leftmost of equals.
using ColumnMap = std::vector<Box>;
ColumnMap guessedMap(const Table& table);
bool mapUsesAnyBox(const ColumnMap& map);

// The map as stored text ("channel,,level,cber,mer", one name per column) and back; a text
// that does not fit the table's columns gives an empty map.
QString mapText(const ColumnMap& map);
ColumnMap mapFromText(const QString& text, const Table& table);
// The box's name in maps and in the tool's output: "channel", "level", "cber", "mer", "cn".
QString boxName(Box box);
Box boxOfName(QStringView name);

} // namespace morvex::meter
