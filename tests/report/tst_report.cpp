// The report text and the display lines of the report box.

#include "record/field_catalogue.h"
#include "record/incident_record.h"
#include "report/display_lines.h"
#include "report/report_text.h"

#include <QRegularExpression>
#include <QtTest>

using namespace morvex;

namespace {

// Composes whole reports as text, splits them at CR LF and checks lines by their position, so a
// label, value or blank line that moves shows up as a mismatch. The values come either from a
// source that echoes control names, which proves the wiring, or from an IncidentRecord, which
// proves how stored contents are shown. The wrapping of long lines is tested apart, with plain
// strings and a character count as the measure. The tests share only constants and each builds its
// own record, so none depends on another having run.
const QDateTime kPrinted(QDate(2012, 3, 5), QTime(9, 7, 3));
const ReportHeader kHeader{QStringLiteral("Ana Puig"), QStringLiteral("grupo@example.com")};

// Splits on CR LF only and keeps empty parts: a blank report line keeps its index, and a break at
// the very end would add one entry.
QStringList reportLines(Lang lang, const ReportValues& values) {
    return composeReport(lang, values, kHeader, kPrinted).split(QStringLiteral("\r\n"));
}

// Every control shows its own name in brackets, so a line tells which control it came from.
class NamedValues final : public ReportValues {
public:
    // The opening bracket also marks where a value starts: the comparison of the languages looks
    // for the first one, so no label may contain it.
    QString shown(const QString& control) const override { return QStringLiteral("[%1]").arg(control); }
};

int field(const char* control) {
    return fieldIndexOfControl(control);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for its namesake, which then runs once per row.
class TestReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blankForm_data();
    void blankForm();
    void linesComeFromTheirControls();
    void languagesPutTheSameValuesInTheSamePlaces();
    void commentKeepsItsLineBreaks();
    void otherValuesCannotForgeLines();
    void recordCaptions_data();
    void recordCaptions();
    void recordFieldsAsTheEditorShowsThem();
    void displayLines_data();
    void displayLines();
};

void TestReport::blankForm_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("lastLine");
    // kPrinted has one-digit day, month, hour, minute and second, so this line also proves the
    // zero padding: 5 March, 9:07:03 gives 05/03/2012 and 09:07:03.
    QTest::newRow("es") << Lang::Spanish << QStringLiteral("Imprimido el 05/03/2012 a las 09:07:03 .");
    QTest::newRow("ca") << Lang::Catalan << QStringLiteral("Imprès el 05/03/2012 a les 09:07:03 .");
}

// The report of an untouched form: 135 lines, labels with their trailing blanks.
void TestReport::blankForm() {
    QFETCH(Lang, lang);
    QFETCH(QString, lastLine);
    const IncidentRecord blank = IncidentRecord::blankForm();
    const QString text = composeReport(lang, RecordReportValues(blank), kHeader, kPrinted);
    QVERIFY(!text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')));
    // Matches a CR without its LF or an LF without its CR. Either would stay hidden inside a line
    // after the split below.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // QCOMPARE leaves the function when it fails, so the fixed indexes below, up to 134, are
    // reached only when they exist.
    QCOMPARE(lines.size(), 135);

    QCOMPARE(lines[0], lang == Lang::Spanish ? QStringLiteral("Grupo de Trabajo Ingeniería Pelnor")
                                             : QStringLiteral("Grup de Treball Enginyeria Pelnor"));
    QCOMPARE(lines[2], QStringLiteral("Responsable: Ana Puig"));
    QCOMPARE(lines[3], QStringLiteral("grupo@example.com"));
    QCOMPARE(lines[4], QString(63, QLatin1Char('-')));
    QCOMPARE(lines[13], QStringLiteral(" ==>    "));
    // Exactly eight blanks of indent: indexes 0 to 7 are blank and index 8 is not.
    for (int n : {7, 23, 106})
        QVERIFY2(lines[n - 1].startsWith(QStringLiteral("        ")) && lines[n - 1][8] != QLatin1Char(' '),
                 qPrintable(lines[n - 1]));
    for (int n : {2, 6, 8, 22, 24, 105, 107, 117, 132, 134})
        QVERIFY2(lines[n - 1].isEmpty(), qPrintable(QString::number(n)));
    // These ten lines are not empty even on an untouched form, because the caption "A/D:" is
    // itself the value shown.
    for (int n = 25; n <= 34; ++n)
        QVERIFY2(lines[n - 1].endsWith(QStringLiteral(":   A/D:")), qPrintable(lines[n - 1]));
    QVERIFY(lines[113].endsWith(QStringLiteral("ó:  ")) || lines[113].endsWith(QStringLiteral("ón:  ")));
    // Every other labelled line is its label alone: the arrow, the words, a colon, three blanks.
    for (int n = 1; n <= 135; ++n) {
        if (!lines[n - 1].startsWith(QStringLiteral(" ==> ")) || n == 14 || n == 114 || (n >= 25 && n <= 34))
            continue;
        QVERIFY2(lines[n - 1].endsWith(QStringLiteral(":   ")) &&
                     !lines[n - 1].endsWith(QStringLiteral("    ")),
                 qPrintable(QStringLiteral("%1: '%2'").arg(n).arg(lines[n - 1])));
    }
    QCOMPARE(lines[134], lastLine);
}

// Which control each line shows, for the lines whose order is easy to get wrong.
void TestReport::linesComeFromTheirControls() {
    const QStringList lines = reportLines(Lang::Spanish, NamedValues());
    QCOMPARE(lines.size(), 135);
    QCOMPARE(lines[8], QStringLiteral(" ==> Nombre de la empresa:   [TextContactoEmpresa]"));
    // Two controls share this line, joined by three blanks with no label or colon.
    QCOMPARE(lines[13], QStringLiteral(" ==> [txtelefonos]   [txtFields(4)]"));
    QCOMPARE(lines[20],
             QStringLiteral(" ==> Dirección o coordenadas donde se hace la medida:   [txtFields(51)]"));
    // Section 2 goes measurement by measurement, rows 1 to 10 in each block.
    for (int row = 0; row < 10; ++row) {
        const ChannelRowControls& r = kChannelRows[std::size_t(row)];
        // Takes a line number from 1 and returns what follows the last colon with three blanks, so
        // the label's wording does not matter here.
        const auto value = [&](int line) { return lines[line - 1].section(QStringLiteral(":   "), -1); };
        QCOMPARE(value(25 + row), QStringLiteral("[%1]").arg(QLatin1String(r.analogDigital)));
        QCOMPARE(value(35 + row), QStringLiteral("[%1]").arg(QLatin1String(r.channel)));
        QCOMPARE(value(45 + row), QStringLiteral("[%1]").arg(QLatin1String(r.level)));
        QCOMPARE(value(55 + row), QStringLiteral("[%1]").arg(QLatin1String(r.cber)));
        QCOMPARE(value(65 + row), QStringLiteral("[%1]").arg(QLatin1String(r.mer)));
        QCOMPARE(value(75 + row), QStringLiteral("[%1]").arg(QLatin1String(r.cn)));
        QCOMPARE(value(85 + row), QStringLiteral("[%1]").arg(QLatin1String(r.quality)));
        QCOMPARE(value(95 + row), QStringLiteral("[%1]").arg(QLatin1String(r.observation)));
    }
    QCOMPARE(lines[107], QStringLiteral(" ==> Polarización de la antena:   [Com_digana9]"));
    QCOMPARE(lines[113], QStringLiteral(" ==> Modo de Propagación:  [Com_digana4]"));
    QCOMPARE(lines[115],
             QStringLiteral(" ==> Descripción de TDT-SAT por el Satélite Hispasat:   [txtFields(53)]"));
    // This line and the next read label captions, not the check boxes. recordCaptions sets the
    // boxes and expects the answers on these same lines.
    QCOMPARE(lines[118],
             QStringLiteral(" ==> Se utiliza la misma antena para canales analógicos y digitales?:   "
                            "[Label_MismaAntena]"));
    QCOMPARE(lines[119],
             QStringLiteral(" ==> Existe cobertura de televisión analógica?:   [Label_ExisteCobertura]"));
    QCOMPARE(lines[130], QStringLiteral(" ==> Descripción del Punto Medido:   [textComentario]"));
    QCOMPARE(lines[132], QStringLiteral(" ==> Fecha de la medición:   [Label_fecha]"));
}

void TestReport::languagesPutTheSameValuesInTheSamePlaces() {
    const QStringList es = reportLines(Lang::Spanish, NamedValues());
    const QStringList ca = reportLines(Lang::Catalan, NamedValues());
    QCOMPARE(ca.size(), es.size());
    int valued = 0;
    for (int i = 0; i < es.size(); ++i) {
        // Labels differ in length between the languages, so each line has its own value position;
        // -1 means the line shows no value.
        const qsizetype e = es[i].indexOf(QLatin1Char('[')), c = ca[i].indexOf(QLatin1Char('['));
        QCOMPARE(c < 0, e < 0);
        if (e < 0) continue;
        ++valued;
        QCOMPARE(ca[i].mid(c), es[i].mid(e));
        QCOMPARE(ca[i].left(c).endsWith(QLatin1Char(' ')), true);
    }
    QCOMPARE(valued, 117); // lines 9 to 21, 25 to 104, 108 to 116, 118 to 131 and 133
}

void TestReport::commentKeepsItsLineBreaks() {
    IncidentRecord record = IncidentRecord::blankForm();
    record.setField(field("textComentario"), QStringLiteral("Señal débil\r\ncon lluvia"));
    const QStringList lines = reportLines(Lang::Spanish, RecordReportValues(record));
    // One break inside the comment adds one line, 135 to 136, and moves what follows down by one:
    // the date goes from index 132 to 133.
    QCOMPARE(lines.size(), 136);
    QCOMPARE(lines[130], QStringLiteral(" ==> Descripción del Punto Medido:   Señal débil"));
    // The continuation carries no arrow and no indent.
    QCOMPARE(lines[131], QStringLiteral("con lluvia"));
    QCOMPARE(lines[132], QString());
    QVERIFY(lines[133].startsWith(QStringLiteral(" ==> Fecha de la medición:   ")));
}

// A data file from elsewhere may hold line breaks in any field: outside the comment they are
// shown escaped, so no value makes a line of its own (a forged "Responsable:" line, say).
void TestReport::otherValuesCannotForgeLines() {
    IncidentRecord record = IncidentRecord::blankForm();
    record.setField(field("TextContactoEmpresa"), QStringLiteral("Antenas\r\nResponsable: Otro"));
    record.setField(field("Combo6"), QStringLiteral("Buena\nMala"));
    // The header does not come from the record, so its escaping needs a value of its own.
    const ReportHeader header{QStringLiteral("Ana\nPuig"), QStringLiteral("grupo@example.com")};
    const QStringList lines = composeReport(Lang::Spanish, RecordReportValues(record), header, kPrinted)
                                  .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 135);
    QCOMPARE(lines[2], QStringLiteral("Responsable: Ana\\nPuig"));
    QCOMPARE(lines[8], QStringLiteral(" ==> Nombre de la empresa:   Antenas\\r\\nResponsable: Otro"));
    QCOMPARE(lines[84], QStringLiteral(" ==> Análisis subjetivo de la calidad de la señal:   Buena\\nMala"));
}

void TestReport::recordCaptions_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("rowCaption");
    QTest::addColumn<QString>("answer");
    QTest::newRow("ticked") << "1"
                            << "D"
                            << "SI";
    QTest::newRow("empty") << "0"
                           << "A"
                           << "NO";
    QTest::newRow("grey") << "2"
                          << "A/D:"
                          << "";
    // Text that is not a check state gives the same result as grey: the row keeps its starting
    // caption and the answer stays empty.
    QTest::newRow("damaged") << "x"
                             << "A/D:"
                             << "";
}

// A record read into a new editor: the captions the check boxes' reactions give.
void TestReport::recordCaptions() {
    QFETCH(QString, stored);
    QFETCH(QString, rowCaption);
    QFETCH(QString, answer);
    IncidentRecord record = IncidentRecord::blankForm();
    record.setField(field("Check(4)"), stored);
    record.setField(field("Check_MismaAntena"), stored);
    record.setField(field("Check_ExisteCobertura"), stored);
    const QStringList lines = reportLines(Lang::Spanish, RecordReportValues(record));
    QCOMPARE(lines[28], QStringLiteral(" ==> Analógico/Digital?:   ") + rowCaption);
    // The row above was not touched and must keep its caption, which shows that a box changes its
    // own row only.
    QCOMPARE(lines[27], QStringLiteral(" ==> Analógico/Digital?:   A/D:"));
    // The separator is part of the comparison because an empty answer alone would match the end of
    // any line.
    QVERIFY(lines[118].endsWith(QStringLiteral("?:   ") + answer));
    QVERIFY(lines[119].endsWith(QStringLiteral("?:   ") + answer));
}

void TestReport::recordFieldsAsTheEditorShowsThem() {
    IncidentRecord record = IncidentRecord::blankForm();
    record.setField(field("TextContactoEmpresa"), QStringLiteral("  Antenas  Martí "));
    record.setField(field("Label_fecha"), QStringLiteral("21/12/2026"));
    record.setField(field("Combo6"), QStringLiteral("Buena"));
    const QStringList spaced = reportLines(Lang::Spanish, RecordReportValues(record));
    // Blanks at the ends are dropped, while the two between the words stay.
    QCOMPARE(spaced[8], QStringLiteral(" ==> Nombre de la empresa:   Antenas  Martí"));
    QCOMPARE(spaced[84], QStringLiteral(" ==> Análisis subjetivo de la calidad de la señal:   Buena"));
    QCOMPARE(spaced[132], QStringLiteral(" ==> Fecha de la medición:   21/12/2026"));
    // A record that was never written is all NUL bytes: the boxes show nothing.
    const QStringList unwritten = reportLines(Lang::Spanish, RecordReportValues(IncidentRecord()));
    QCOMPARE(unwritten[8], QStringLiteral(" ==> Nombre de la empresa:   "));
    // The NUL bytes count as neither ticked nor empty here, so the row keeps the caption it starts
    // with.
    QCOMPARE(unwritten[24], QStringLiteral(" ==> Analógico/Digital?:   A/D:"));
}

void TestReport::displayLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Empty text still gives one line, an empty one, never an empty list.
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("one character") << "a" << QStringList{"a"};
    QTest::newRow("exactly the width") << "0123456789" << QStringList{"0123456789"};
    // 13 characters stay on a line of ten. The measure passed in counts blanks too, so
    // displayLines itself must leave trailing ones out of the width.
    QTest::newRow("blanks beyond the width stay") << "0123456789   " << QStringList{"0123456789   "};
    // "hello world" would take 11 characters, so the break comes before "world"; the blank stays
    // with the part before it, and joining the parts restores the text.
    QTest::newRow("words") << "hello world again" << QStringList{"hello ", "world ", "again"};
    QTest::newRow("a run of blanks ends the first part")
        << "hello     world" << QStringList{"hello     ", "world"};
    QTest::newRow("long word breaks where it must")
        << "abcdefghijklmno" << QStringList{"abcdefghij", "klmno"};
    // The long word starts on a new line rather than filling the seven places left after "ab ",
    // and is then cut at ten.
    QTest::newRow("word then long word") << "ab abcdefghijklmno" << QStringList{"ab ", "abcdefghij", "klmno"};
    // Leading blanks count towards the width, 4 + 6 = 10, but breaking after them would leave a
    // line of blanks only.
    QTest::newRow("leading blanks are no break") << "    abcdefghij" << QStringList{"    abcdef", "ghij"};
    QTest::newRow("empty lines between") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("line break at the end") << "abc\r\n" << QStringList{"abc", ""};
    QTest::newRow("bare line feed") << "abc\ndef" << QStringList{"abc", "def"};
}

// Measured in characters, ten to the line.
void TestReport::displayLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The namespace is spelled out because inside this method the plain name means the test slot
    // itself.
    const QStringList lines = morvex::displayLines(
        text, [](const QString& s) { return double(s.size()); }, 10);
    QCOMPARE(lines, expected);
}

// Runs without a GUI application, which is enough because the width is a character count and no
// font is measured.
QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
