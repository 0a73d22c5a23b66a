/*
 * Checks the INI reader and writer by putting exact bytes into a file, calling the public
 * functions on it, and comparing either the value handed back or the file's complete bytes. Each
 * test works in a temporary folder that init() makes, so no test sees another's file. The
 * table-driven tests get their rows from the function of the same name ending in _data.
 * IniDocument is used directly where a test needs the uncut value, the order of sections, or many
 * changes in one save; the other tests go through the path-based functions.
 */
#include "platform/cp1252.h"
#include "transfer/ini_document.h"
#include "transfer/read_ini_file_mod.h"

#include "file_size_limit.h"
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QtTest>

#ifdef Q_OS_LINUX
#endif

using namespace morvex;
using ReadIniFile_MOD::ReadIniValue;
using ReadIniFile_MOD::WriteIniValue;

namespace {

// An unopenable file gives the same empty array as an empty one, so tests that care about the
// difference ask QFile::exists().
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// Opened without QIODevice::Text, so the line ends reach the disk exactly as the test spells them.
// QVERIFY and QCOMPARE return only from this helper: a failure is recorded, but the calling test
// runs on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// True when every LF in the bytes ends a CR LF pair and every CR starts one.
bool onlyCrLf(const QByteArray& bytes) {
    // The index tests come first in each condition, so the neighbour is not read outside the
    // array. "\n" alone fails at i = 0, "a\r" fails at the last byte, and "a\r\n" passes.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    }
    // Empty input also ends here and counts as true.
    return true;
}

// A value that none of the test files contains, so a result equal to it means "not found" and
// cannot be mistaken for an empty or stored value.
const QString kDefault = QStringLiteral("<default>");

} // namespace

// QtTest finds the tests through the private slots, so a test must be declared there to run;
// path() sits in a plain private section and is not taken for one.
class TestTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, which is why a
    // row can assume that no file exists yet.
    void init();

    void readingRules_data();
    void readingRules();
    void writesInPlaceAndAppends();
    void writesTheCodePage();
    void firstRunSection_data();
    void firstRunSection();
    void replacingASectionKeepsTheRest();
    void readLimit();
    void losslessValues_data();
    void losslessValues();
    void manyValuesInOneWriteMatchOneByOne();
    void invalidNamesAreRefused_data();
    void invalidNamesAreRefused();
    void failedWriteLeavesTheOldFile();
    void unwritableTargets_data();
    void unwritableTargets();
    void binaryFile();
    void longLines();

private:
    // Only builds the name; nothing is created. It needs the folder from init(), so it cannot be
    // used from the _data functions, which run before it.
    QString path(const QString& name = QStringLiteral("Edicion.ini")) const { return m_dir->filePath(name); }
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder and
    // whatever the last test left there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTransfer::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// One file exercising every reading rule; each row asks it for one value.
void TestTransfer::readingRules_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Joined from pieces with an explicit QChar, because a plain C string would end at the NUL and
    // the expected value would shrink to "a".
    const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    const QString none = kDefault;
    auto row = [](const char* name, const QString& section, const QString& key, const QString& expected) {
        QTest::newRow(name) << section << key << expected;
    };
    // clang-format off
    row("plain",                                 "Alpha",  "Plain",           "value");
    row("section name in other case",            "ALPHA",  "Plain",           "value");
    row("key name in other case",                "alpha",  "pLAIN",           "value");
    // The names passed in are trimmed as well as those in the file.
    row("blanks around the asked names",         " Alpha\t", "  Plain ",      "value");
    row("blanks around key and value",           "Alpha",  "Padded",          "spaced out");
    row("tabs around key and value",             "Alpha",  "Tabbed",          "x");
    row("double quotes removed",                 "Alpha",  "Double",          "quoted");
    row("single quotes removed",                 "Alpha",  "Single",          "single");
    row("blanks inside quotes kept",             "Alpha",  "Inner",           "  kept  ");
    row("leading quote alone kept",              "Alpha",  "Half",            "\"half");
    row("quotes that do not match kept",         "Alpha",  "Mixed",           "\"mixed'");
    // A single character is both first and last, so a reader that compared only the two ends would
    // strip it; a pair needs two characters.
    row("one quote kept",                        "Alpha",  "Lone",            "\"");
    row("quotes inside kept",                    "Alpha",  "Middle",          "say \"hi\"");
    row("equals sign in the value",              "Alpha",  "Equals",          "a=b");
    // "Empty=" is a present key with an empty value; the default is for absent keys.
    row("empty value is not the default",        "Alpha",  "Empty",           "");
    row("comment line",                          "Alpha",  "Commented",       none);
    // Guards against storing the comment line as an entry whose key is ";Commented".
    row("comment line asked with its ;",         "Alpha",  ";Commented",      none);
    row("indented comment line",                 "Alpha",  "Indented",        none);
    row("line without equals sign",              "Alpha",  "NoEquals",        none);
    // The second entry is spelled "dup", so this row also shows that duplicates are matched
    // without regard to case.
    row("first of duplicate keys",               "Alpha",  "Dup",             "first");
    row("escaped line breaks",                   "Alpha",  "Escaped",         "two\r\nlines");
    // The file holds "C:\temp" in quotes. \t is not among the escapes the reader decodes, so the
    // backslash and the t both stay and no tab appears.
    row("unknown escape read as written",        "Alpha",  "Path",            "C:\\temp");
    row("unescaped inner quotes read as written", "Alpha", "Quoted",          "say \"hi\"");
    // Escapes are decoded only inside quotes. This bare value has two backslashes before "server"
    // in the file, and both come back.
    row("backslashes of a bare value kept",      "Alpha",  "Backslashes",     "C:\\\\server");
    row("NUL byte in a value",                   "Alpha",  "Nul",             nul);
    row("code page characters",                  "Alpha",  "Latin",           QStringLiteral("Señal €"));
    row("entry before any section",              "Alpha",  "Orphan",          none);
    row("blanks inside brackets, LF line ends",  "Spaced", "Key",             "lf");
    // Case folding has to cover Ñ and ñ, not just ASCII letters, and a CR without an LF has to end
    // a line, or the header and its entry would run together.
    row("section with enye in other case, lone CR line ends",
                                                 QStringLiteral("UBICACION_SEÑALRECIBE"), "sorvek", "enye");
    // "[Broken" is skipped as a header, so the section above it stays open and receives InBroken.
    row("header without ] opens no section",     QStringLiteral("Ubicacion_SeñalRecibe"), "InBroken", "stays");
    // Lookup stops at the first section of that name. The later [alpha] is not merged into it, so
    // its extra key cannot be reached this way.
    row("key only in a later duplicate section", "Alpha",  "OnlyInDuplicate", none);
    row("section after a duplicate",             "Beta",   "Key",             "beta");
    row("missing section",                       "Gamma",  "Key",             none);
    row("missing key",                           "Beta",   "Nope",            none);
    // clang-format on
}

void TestTransfer::readingRules() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The same file is written for every row, so a rule that goes wrong on one line can also show
    // up in rows that read later lines.
    QByteArray file = "; written by hand\r\n"
                      "Orphan=before any section\r\n"
                      "[Alpha]\r\n"
                      "Plain=value\r\n"
                      "  Padded  =   spaced out   \r\n"
                      "\tTabbed\t=\tx\t\r\n"
                      "Double=\"quoted\"\r\n"
                      "Single='single'\r\n"
                      "Inner=\"  kept  \"\r\n"
                      "Half=\"half\r\n"
                      "Mixed=\"mixed'\r\n"
                      "Lone=\"\r\n"
                      "Middle=say \"hi\"\r\n"
                      "Equals=a=b\r\n"
                      "Empty=\r\n"
                      ";Commented=1\r\n"
                      "   ; Indented=1\r\n"
                      "NoEquals\r\n"
                      "Dup=first\r\n"
                      "dup=second\r\n"
                      "Escaped=\"two\\r\\nlines\"\r\n"
                      "Path=\"C:\\temp\"\r\n"
                      "Quoted=\"say \"hi\"\"\r\n"
                      "Backslashes=C:\\\\server\r\n";
    // The explicit length of 9 counts the embedded NUL and the CR LF; appending the bare literal
    // would stop after "Nul=a".
    file += QByteArray("Nul=a\0b\r\n", 9);
    // The literals are split after \xF1 because a hex escape takes in every hex digit that
    // follows, and the "a" of "al" is one. In the code page 0xF1 is ñ and 0x80 is €. The last line
    // has no line end, so the end of the file must close an entry too.
    file += "Latin=Se\xF1"
            "al \x80\r\n"
            "[  Spaced  ]\n"
            "Key=lf\n"
            "[Ubicacion_Se\xF1"
            "alRecibe]\r"
            "Sorvek=enye\r"
            "[Broken\r\n"
            "InBroken=stays\r\n"
            "[alpha]\r\n"
            "Plain=from the duplicate\r\n"
            "OnlyInDuplicate=x\r\n"
            "[Beta]\r\n"
            "Key=beta";
    writeAll(path(), file);
    QCOMPARE(ReadIniValue(path(), section, key, kDefault), expected);
}

// The writes build on one another: each call works on the file the previous one saved, and only
// the final bytes are compared.
void TestTransfer::writesInPlaceAndAppends() {
    writeAll(path(), "[First]\r\n"
                     "A=1\r\n"
                     "; note\r\n"
                     "B=2\r\n"
                     "\r\n"
                     "[Second]\r\n"
                     "  C = 3  \r\n");
    QVERIFY(WriteIniValue(path(), "first", "b", "two"));    // in place, spelling of the file kept
    QVERIFY(WriteIniValue(path(), "FIRST", "New", "n"));    // end of its section, before the blank line
    QVERIFY(WriteIniValue(path(), "Second", "c", "three")); // in place, rewritten as key=value
    QVERIFY(WriteIniValue(path(), "Second", "D", "4"));     // end of the last section
    QVERIFY(WriteIniValue(path(), "Third", "E", "5"));      // new section at the end of the file
    // Finds the section that the call before it added; a second [Third] or a second E would show
    // in the comparison.
    QVERIFY(WriteIniValue(path(), "Third", "E", "five"));
    // The comment and the blank line between the sections survive. "  C = 3  " loses its blanks
    // once rewritten, yet keeps the capital C although the call asked for "c".
    QCOMPARE(readAll(path()), QByteArray("[First]\r\n"
                                         "A=1\r\n"
                                         "; note\r\n"
                                         "B=two\r\n"
                                         "New=n\r\n"
                                         "\r\n"
                                         "[Second]\r\n"
                                         "C=three\r\n"
                                         "D=4\r\n"
                                         "[Third]\r\n"
                                         "E=five\r\n"));
}

void TestTransfer::writesTheCodePage() {
    // Confirms the starting point: the write below has to create the file.
    QVERIFY(!QFile::exists(path()));
    QVERIFY(
        WriteIniValue(path(), QStringLiteral("Ubicacion_SeñalRecibe"), "Sorvek", QStringLiteral("Señal €")));
    // One byte for ñ and one for €, where UTF-8 would need two and three.
    QCOMPARE(readAll(path()), QByteArray("[Ubicacion_Se\xF1"
                                         "alRecibe]\r\nSorvek=Se\xF1"
                                         "al \x80\r\n"));
    QCOMPARE(ReadIniValue(path(), QStringLiteral("UBICACION_SEÑALRECIBE"), "SORVEK", kDefault),
             QStringLiteral("Señal €"));
}

void TestTransfer::firstRunSection_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << false << QByteArray() << QByteArray("[PrimeraVEZ]\r\nNuevo=StartINI\r\n");
    QTest::newRow("empty file") << true << QByteArray() << QByteArray("[PrimeraVEZ]\r\nNuevo=StartINI\r\n");
    QTest::newRow("file with field sections only")
        << true << QByteArray("[Instaladora_empresa]\r\nSorvek=ACME\r\n")
        << QByteArray("[Instaladora_empresa]\r\nSorvek=ACME\r\n[PrimeraVEZ]\r\nNuevo=StartINI\r\n");
    // Replacing drops every entry and comment of the section, here Otro and "; fuera", but keeps
    // the header's spelling and the blank line that separates it from the next section.
    QTest::newRow("section already there, replaced alone")
        << true
        << QByteArray("[primeravez]\r\nNuevo=Viejo\r\nOtro=1\r\n; fuera\r\n\r\n"
                      "[Instaladora_empresa]\r\nSorvek=ACME\r\n")
        << QByteArray("[primeravez]\r\nNuevo=StartINI\r\n\r\n[Instaladora_empresa]\r\nSorvek=ACME\r\n");
}

void TestTransfer::firstRunSection() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // The flag is needed because an empty "before" would otherwise leave the missing file and the
    // empty file indistinguishable.
    if (exists) writeAll(path(), before);
    QVERIFY(writeFirstRunSection(path()));
    QCOMPARE(readAll(path()), after);
    // In the last row the header on disk is "[primeravez]", so this read also relies on matching
    // without case.
    QCOMPARE(ReadIniValue(path(), "PrimeraVEZ", "Nuevo", kDefault), QStringLiteral("StartINI"));
}

void TestTransfer::replacingASectionKeepsTheRest() {
    writeAll(path(), "[A]\r\nK=1\r\n[B]\r\nOld=x\r\n;c\r\nOther=y\r\n\r\n[C]\r\nK=3\r\n[b]\r\nOld=dup\r\n");
    // " b " is trimmed and matches [B], the first of the two candidates; the later [b] must keep
    // its entry. The new entries are written in list order, so Old moves from first to last.
    QVERIFY(writeIniSection(path(), " b ", {{"One", "1"}, {"Two", " 2 "}, {"Old", "new"}}));
    // " 2 " gains quotes because the reader would trim bare blanks.
    QCOMPARE(readAll(path()), QByteArray("[A]\r\nK=1\r\n[B]\r\nOne=1\r\nTwo=\" 2 \"\r\nOld=new\r\n\r\n"
                                         "[C]\r\nK=3\r\n[b]\r\nOld=dup\r\n"));
    // Entries not in the new list are gone rather than merged.
    QCOMPARE(ReadIniValue(path(), "B", "Other", kDefault), kDefault);
    QCOMPARE(ReadIniValue(path(), "B", "Two", kDefault), QStringLiteral(" 2 "));

    // An empty list leaves the header without entries.
    QVERIFY(writeIniSection(path(), "C", {}));
    QCOMPARE(readAll(path()), QByteArray("[A]\r\nK=1\r\n[B]\r\nOne=1\r\nTwo=\" 2 \"\r\nOld=new\r\n\r\n"
                                         "[C]\r\n[b]\r\nOld=dup\r\n"));
}

void TestTransfer::readLimit() {
    QString comment;
    // Repeating digits make a shifted or misplaced cut visible, which a run of one letter would
    // hide. Each pass adds one character.
    for (int i = 0; comment.size() < 1000; ++i)
        comment += QString::number(i % 10);
    QCOMPARE(comment.size(), 1000);
    QVERIFY(WriteIniValue(path(), "Tecnicos_Comentario", "Sorvek", comment));
    // 1000 characters go in and the first 999 come back, so the limit is on the result, not on
    // what may be stored.
    QCOMPARE(ReadIniValue(path(), "Tecnicos_Comentario", "Sorvek", kDefault), comment.left(999));

    // The file keeps the whole value; only what the reader hands back is cut.
    IniDocument doc;
    QVERIFY(doc.load(path()));
    QCOMPARE(doc.value(u"Tecnicos_Comentario", u"Sorvek"), std::optional<QString>(comment));

    // A line break inside counts as its two characters; the default is cut the same way.
    const QString broken = QString(998, u'a') + QStringLiteral("\r\nb");
    QVERIFY(WriteIniValue(path(), "Tecnicos_Comentario", "Sorvek", broken));
    // The value has 998 + 3 = 1001 characters. The 999th is the CR, so the cut falls between CR
    // and LF. On disk the break is written as escapes, which shows that the limit is applied after
    // decoding.
    QCOMPARE(ReadIniValue(path(), "Tecnicos_Comentario", "Sorvek", kDefault), QString(998, u'a') + u'\r');
    QCOMPARE(ReadIniValue(path(), "Tecnicos_Comentario", "Missing", QString(1200, u'd')), QString(999, u'd'));
    // The limit on the default holds even when there is no file to read.
    QCOMPARE(ReadIniValue(path(QStringLiteral("missing.ini")), "S", "K", QString(1200, u'd')),
             QString(999, u'd'));
}

void TestTransfer::losslessValues_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("onDisk");
    // Quotes are needed here for the leading blanks and for the line breaks, which would otherwise
    // end the entry.
    QTest::newRow("multi-line comment with leading blanks")
        << QStringLiteral("  Antena orientada\r\n  hacia el repetidor\r\nSin señal")
        << QStringLiteral("\"  Antena orientada\\r\\n  hacia el repetidor\\r\\nSin señal\"");
    auto row = [](const char* name, const QString& value, const QString& onDisk) {
        QTest::newRow(name) << value << onDisk;
    };
    // clang-format off
    row("trailing blank",            "abc ",              "\"abc \"");
    row("leading tab",               "\tabc",             "\"\tabc\"");
    row("only blanks",               "   ",               "\"   \"");
    // Stored bare, the outer quotes would be taken for delimiters and lost, so the value is
    // wrapped in a second pair and its own double quotes are escaped.
    row("in double quotes",          "\"x\"",             "\"\\\"x\\\"\"");
    row("in single quotes",          "'x'",               "\"'x'\"");
    row("just two quotes",           "\"\"",              "\"\\\"\\\"\"");
    // Here the value is four characters: quote, backslash, n, quote. The backslash must be
    // doubled, or reading would turn it and the n into a line feed.
    row("looks escaped, in quotes",  "\"\\n\"",           "\"\\\"\\\\n\\\"\"");
    // The line feed forces quotes, and within quotes the plain backslash has to be doubled too.
    // Compare the bare path below, where backslashes are left alone.
    row("backslash and LF",          "a\\b\n",            "\"a\\\\b\\n\"");
    row("lone CR",                   "a\rb",              "\"a\\rb\"");
    row("bare path",                 "C:\\Morvex\\datos", "C:\\Morvex\\datos");
    row("bare with escapes inside",  "a\\\"b\\n",         "a\\\"b\\n");
    row("bare with inner quotes",    "say \"hi\"",        "say \"hi\"");
    // No closing quote matches it, so the reader strips nothing and the value can stay bare.
    row("bare leading quote",        "\"half",            "\"half");
    row("bare single quote",         "'",                 "'");
    row("bare code page text",       QStringLiteral("Señal €"), QStringLiteral("Señal €"));
    row("bare empty",                "",                  "");
    row("bare date",                 "05/03/2012",        "05/03/2012");
    // clang-format on
}

// What is stored comes back exactly, bare whenever the profile rules allow it.
void TestTransfer::losslessValues() {
    QFETCH(QString, value);
    QFETCH(QString, onDisk);
    QVERIFY(WriteIniValue(path(), "Tecnicos_Comentario", "Sorvek", value));
    // Comparing the bytes as well as the value catches needless quoting, which a round trip alone
    // would not notice.
    QCOMPARE(readAll(path()), "[Tecnicos_Comentario]\r\nSorvek=" + encodeCp1252(onDisk) + "\r\n");
    QCOMPARE(ReadIniValue(path(), "Tecnicos_Comentario", "Sorvek", kDefault), value);
    // Blanks that another writer puts around the stored text change nothing.
    writeAll(path(), "[Tecnicos_Comentario]\r\n  Sorvek =  " + encodeCp1252(onDisk) + " \t\r\n");
    // The blanks outside the quotes are trimmed before the quotes come off, so blanks that belong
    // to the value are kept.
    QCOMPARE(ReadIniValue(path(), "Tecnicos_Comentario", "Sorvek", kDefault), value);
}

// Runs the same values through three routes, one file per route: a call per value, one IniDocument
// saved once, and writeIniValues(). The results must agree byte for byte.
void TestTransfer::manyValuesInOneWriteMatchOneByOne() {
    // An earlier file from another writer: LF line ends, a comment, two of the sections already
    // there (out of order), one of them spelled in another case.
    const QByteArray before = "[PrimeraVEZ]\nNuevo=StartINI\n; a mano\n[seccion_60]\nSorvek=viejo\n"
                              "[Seccion_5]\nSorvek=\"viejo\"\n";
    QList<std::pair<QString, QString>> values;
    for (int i = 1; i <= 118; ++i) {
        // Later conditions override earlier ones: 60 gives the two-line value, 70 the quoted one,
        // and 77 and 110 are both cleared.
        QString value = QStringLiteral("valor %1 ñ").arg(i);
        if (i % 10 == 0) value = QStringLiteral("  línea %1\r\nsegunda").arg(i);
        if (i % 7 == 0) value = QStringLiteral("\"%1\"").arg(i);
        if (i % 11 == 0) value.clear();
        values.append({QStringLiteral("Seccion_%1").arg(i), value});
    }

    const QString oneByOne = path(QStringLiteral("one.ini"));
    const QString batch = path(QStringLiteral("batch.ini"));
    writeAll(oneByOne, before);
    writeAll(batch, before);
    for (const auto& [section, value] : values)
        QVERIFY(WriteIniValue(oneByOne, section, "Sorvek", value));

    IniDocument doc;
    QVERIFY(doc.load(batch));
    // These changes stay in memory; the file is touched once, by save().
    for (const auto& [section, value] : values)
        QVERIFY(doc.setValue(section, u"Sorvek", value));
    QVERIFY(doc.save(batch));

    const QString helper = path(QStringLiteral("helper.ini"));
    writeAll(helper, before);
    QList<IniValue> list;
    for (const auto& [section, value] : values)
        list.append({section, QStringLiteral("Sorvek"), value});
    QVERIFY(writeIniValues(helper, list));

    const QByteArray written = readAll(batch);
    QCOMPARE(written, readAll(oneByOne));
    QCOMPARE(readAll(helper), written);
    // The starting file used LF alone, so saving converts the line ends of untouched lines as
    // well.
    QVERIFY(onlyCrLf(written));
    QVERIFY(written.startsWith("[PrimeraVEZ]\r\nNuevo=StartINI\r\n; a mano\r\n[seccion_60]\r\nSorvek="));

    // A second copy rewrites every entry in place: one section per key, in the first order.
    IniDocument first;
    QVERIFY(first.load(batch));
    const QStringList order = first.sectionNames();
    // Three sections were there at the start. Seccion_5 and seccion_60 are reused, so 116 of the
    // 118 are added: 3 + 116 = 119.
    QCOMPARE(order.size(), 119);
    for (const auto& [section, value] : values)
        QVERIFY(first.setValue(section, u"Sorvek", value + u'2'));
    QVERIFY(first.save(batch));
    IniDocument second;
    QVERIFY(second.load(batch));
    QCOMPARE(second.sectionNames(), order);
    for (const auto& [section, value] : values) {
        // Exactly one key shows that the second round replaced the entry instead of adding
        // another.
        QCOMPARE(second.keys(section), QStringList{QStringLiteral("Sorvek")});
        QCOMPARE(second.readValue(section, u"sorvek", kDefault), value + u'2');
    }
}

void TestTransfer::invalidNamesAreRefused_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("key with equals sign") << "S"
                                          << "a=b";
    QTest::newRow("key with line break") << "S"
                                         << "a\nb";
    // Such a key could be written but not found again, since its line would be read as a comment.
    QTest::newRow("key read as a comment") << "S"
                                           << ";a";
    QTest::newRow("key read as a section") << "S"
                                           << "[a]";
    QTest::newRow("empty key") << "S"
                               << "";
    QTest::newRow("blank key") << "S"
                               << "  ";
    // U+0141 has no byte in code page 1252, so the name could not be stored without changing it.
    QTest::newRow("key outside the code page") << "S" << QStringLiteral("\u0141");
    QTest::newRow("section with line break") << "S\r"
                                             << "K";
    QTest::newRow("empty section") << ""
                                   << "K";
    QTest::newRow("section outside the code page") << QStringLiteral("\u0141") << "K";
}

void TestTransfer::invalidNamesAreRefused() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QVERIFY(!WriteIniValue(path(), section, key, "v"));
    // A refused name must not leave an empty file behind.
    QVERIFY(!QFile::exists(path()));
    const QByteArray before = "[S]\r\nK=1\r\n";
    writeAll(path(), before);
    QVERIFY(!WriteIniValue(path(), section, key, "v"));
    QVERIFY(!writeIniSection(path(), section, {{key, "v"}}));
    QCOMPARE(readAll(path()), before);
    // Many at once: the bad one is left out, the others are written.
    QVERIFY(!writeIniValues(path(), {{section, key, "v"}, {"S", "K", "2"}}));
    // The false result reports the entry left out, not an untouched file: K has gone from 1 to 2.
    QCOMPARE(readAll(path()), QByteArray("[S]\r\nK=2\r\n"));
}

void TestTransfer::failedWriteLeavesTheOldFile() {
    if (!test::FileSizeLimit::available()) QSKIP("needs a per-process file size limit");
    const QByteArray before = "[Tecnicos_Comentario]\r\nSorvek=antes\r\n";
    writeAll(path(), before);
    // Files of this process may not grow past 1 KiB: the new file fails while being written.
    test::FileSizeLimit limit(1024);
    QVERIFY(limit.active());
    // The outcome is stored first so that the limit can be lifted before any check runs. The 4000
    // characters are well past the 1024 bytes allowed.
    const bool written = WriteIniValue(path(), "Tecnicos_Comentario", "Sorvek", QString(4000, u'x'));
    limit.lift();

    QVERIFY(!written);
    QCOMPARE(readAll(path()), before);
    // Hidden files are listed too, so a partly written temporary file left in the folder would be
    // noticed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Edicion.ini")});
    // The same write succeeds without the limit, which ties the earlier failure to the file size.
    QVERIFY(WriteIniValue(path(), "Tecnicos_Comentario", "Sorvek", QString(4000, u'x')));
}

void TestTransfer::unwritableTargets_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("read-only file") << "readonly";
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("folder in the file's place") << "folder";
    QTest::newRow("file too large") << "huge";
    // A link to another file (a copy of the system's password file, say) is not written through.
    QTest::newRow("link to another file") << "link";
    QTest::newRow("dangling link") << "dangling";
}

// Sets up one kind of target, then expects all three writing functions to fail and to leave it as
// it was. What can still be read depends on the case, hence readBack.
void TestTransfer::unwritableTargets() {
    QFETCH(QString, target);
    QString file = path();
    const QByteArray before = "[S]\r\nK=old\r\n";
    // Holds for the read-only file, which can be read though not written; the other branches
    // replace it with the default.
    QString readBack = QStringLiteral("old");
    if (target == u"readonly") {
        writeAll(file, before);
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    } else if (target == u"missing") {
        file = m_dir->filePath(QStringLiteral("no/such/folder/Edicion.ini"));
        readBack = kDefault;
    } else if (target == u"folder") {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Edicion.ini")));
        readBack = kDefault;
    } else if (target == u"link") {
        writeAll(m_dir->filePath(QStringLiteral("passwd")), "root:x:0:0:root:/root:/bin/bash\n");
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("passwd")), file));
        // The linked file has no [S] section, so the default is expected here in any case; the
        // checks on its bytes below carry the weight.
        readBack = kDefault;
    } else if (target == u"dangling") {
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere")), file));
        readBack = kDefault;
    } else {
        // The QFile is local to this branch, so it is flushed and closed before the size is taken
        // below.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(before), before.size());
        // One byte over the limit. The file still begins with a valid K=old, so getting the
        // default back shows that the size alone made the reader refuse it.
        QVERIFY(f.resize(IniDocument::kMaxFileSize + 1)); // sparse: quick to make
        readBack = kDefault;
    }
    const QFileInfo info(file);
    // -1 stands for "does not exist". QFileInfo follows links, so a dangling link counts as
    // missing here.
    const qint64 sizeBefore = info.exists() ? info.size() : -1;

    QVERIFY(!WriteIniValue(file, "S", "K", "new"));
    QVERIFY(!writeFirstRunSection(file));
    QVERIFY(!writeIniValues(file, {{"S", "K", "new"}}));
    QCOMPARE(ReadIniValue(file, "S", "K", kDefault), readBack);
    // A new object is needed because QFileInfo caches what it has read and the first could report
    // the old size.
    QFileInfo after(file);
    QCOMPARE(after.exists() ? after.size() : -1, sizeBefore);
    if (target == u"readonly" || target == u"huge") QVERIFY(readAll(file).startsWith(before));
    // Checks the topmost missing folder, so creating even part of the path would be caught.
    if (target == u"missing") QVERIFY(!QDir(m_dir->filePath(QStringLiteral("no"))).exists());
    if (target == u"link") {
        QCOMPARE(readAll(m_dir->filePath(QStringLiteral("passwd"))),
                 QByteArray("root:x:0:0:root:/root:/bin/bash\n"));
        // The link must remain a link; replacing it with a regular file would leave the linked
        // file intact but still change the target.
        QVERIFY(QFileInfo(file).isSymLink());
    }
    if (target == u"dangling") QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("nowhere"))));
}

void TestTransfer::binaryFile() {
    QByteArray junk(64 * 1024, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(20120305);
    for (char& c : junk)
        c = static_cast<char>(random.bounded(256));
    writeAll(path(), junk);
    QCOMPARE(ReadIniValue(path(), "Instaladora_empresa", "Sorvek", kDefault), kDefault);
    QVERIFY(WriteIniValue(path(), "Instaladora_empresa", "Sorvek", "ACME"));
    QCOMPARE(ReadIniValue(path(), "Instaladora_empresa", "Sorvek", kDefault), QStringLiteral("ACME"));
    // The CR LF in front shows that the header starts a line of its own even after arbitrary
    // bytes.
    QVERIFY(readAll(path()).endsWith("\r\n[Instaladora_empresa]\r\nSorvek=ACME\r\n"));
}

void TestTransfer::longLines() {
    const QByteArray longValue(100000, 'x');
    const QByteArray noEquals(100000, 'y');
    const QByteArray longKey = QByteArray(100000, 'k');
    // Builds the complete file around the value of K, so the text written and the text expected
    // later differ in that value alone.
    auto file = [&](const QByteArray& k) {
        return "[A]\r\nLong=" + longValue + "\r\n" + noEquals + "\r\n" + longKey + "=z\r\nK=" + k + "\r\n";
    };
    writeAll(path(), file("1"));
    QCOMPARE(ReadIniValue(path(), "A", "Long", kDefault), QString(999, u'x'));
    // The 999-character limit applies to values handed back, not to names: the whole
    // 100000-character key has to match.
    QCOMPARE(ReadIniValue(path(), "A", QString::fromLatin1(longKey), kDefault), QStringLiteral("z"));
    QCOMPARE(ReadIniValue(path(), "A", "K", kDefault), QStringLiteral("1"));
    QVERIFY(WriteIniValue(path(), "A", "K", "2"));
    // Changing K must carry the long lines over whole, including the one without an equals sign
    // and the value that reading cuts short.
    QCOMPARE(readAll(path()), file("2"));
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
