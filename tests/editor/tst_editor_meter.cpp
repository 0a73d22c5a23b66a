// "Importar medidas": a field meter's log into the channel rows through the file chooser and
// the preview, and the norm marks beside the rows.

#include "editor/core/meter_rows.h"
#include "editor/meter_import.h"
#include "editor/meter_preview.h"
#include "editor/norm_marks.h"
#include "editor/record_binding.h"
#include "modes_fixture.h"
#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTableWidget>

using namespace morvex;
using namespace morvex::test;
using meter::Box;

Q_DECLARE_METATYPE(NormMark::State)

namespace {

QString fixture(const char* name) {
    return QStringLiteral(MORVEX_METER_DATA "/") + QString::fromLatin1(name);
}

// The editor in editing, as after "Empezar" and a date.
struct MeterFixture : ModesFixture {
    explicit MeterFixture(Lang lang) : ModesFixture(lang) {
        ts.dateAnswers = {QStringLiteral("02/01/2027")};
        editor->Com_nuevo_Click();
    }
    QString value(const char* control) const {
        return controlValue(editor->control(QString::fromLatin1(control)));
    }
    // Row r's channel, level, CBER, MER, C/N and A/D, as the record will hold them.
    QString row(int r) const {
        const ChannelRowControls& c = kChannelRows[std::size_t(r - 1)];
        return QStringList{value(c.channel), value(c.level), value(c.cber),
                           value(c.mer),     value(c.cn),    value(c.analogDigital)}
            .join(u'|');
    }
    QStringList rows() const {
        QStringList all;
        for (int r = 1; r <= 10; ++r)
            all.append(row(r));
        return all;
    }
};

// Runs `act` on the preview once it is up, inside its modal loop (a bounded wait on the
// condition); a preview that never opens fails the test.
void whenPreviewShows(const std::function<void(MeterPreviewDialog*)>& act) {
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(10000);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<MeterPreviewDialog*>(w);
            if (!preview || !preview->isVisible()) continue;
            timer->stop();
            timer->deleteLater();
            act(preview);
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail("the preview did not open", __FILE__, __LINE__);
        }
    });
    timer->start();
}

// The import button clicked with `path` chosen; the preview accepted (or handled by `act`).
bool importThroughButton(MeterFixture& f, const QString& path,
                         const std::function<void(MeterPreviewDialog*)>& act = {}) {
    f.ts.fileChooser.answers = {path};
    bool previewed = false;
    whenPreviewShows([&](MeterPreviewDialog* preview) {
        previewed = true;
        if (act)
            act(preview);
        else
            preview->accept();
    });
    f.button("Com_importar")->click();
    return previewed;
}

// What the preview's rows table shows, per file row: line, form row, the five values.
QStringList previewCells(MeterPreviewDialog* preview) {
    auto* table = preview->findChild<QTableWidget*>(QStringLiteral("meterRows"));
    QStringList lines;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = MeterPreviewDialog::Line; c < MeterPreviewDialog::Problems; ++c)
            cells.append(table->item(r, c)->text());
        lines.append(cells.join(u'|'));
    }
    return lines;
}

// The same from `morvex-tool rows import --json`.
QStringList toolCells(const QString& path, const QStringList& extra = {}) {
    QProcess tool;
    tool.start(QStringLiteral(MORVEX_TOOL),
               QStringList{QStringLiteral("rows"), QStringLiteral("import"), path} + extra +
                   QStringList{QStringLiteral("--json")});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        qWarning() << tool.readAllStandardError();
        return {QStringLiteral("the tool failed")};
    }
    const QJsonObject doc = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    QStringList lines;
    for (const QJsonValue& v : doc.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = v.toObject();
        QStringList cells{QString::number(row.value(QStringLiteral("line")).toInt())};
        const int formRow = row.value(QStringLiteral("row")).toInt();
        cells.append(formRow > 0 ? QString::number(formRow) : QString());
        const QJsonObject values = row.value(QStringLiteral("values")).toObject();
        for (const char* box : {"channel", "level", "cber", "mer", "cn"})
            cells.append(
                values.value(QLatin1String(box)).toObject().value(QStringLiteral("typed")).toString());
        lines.append(cells.join(u'|'));
    }
    return lines;
}

// The installer's hand: each box clicked and typed into, the A/D box clicked until digital.
void typeRows(MeterFixture& f, const QStringList& rows) {
    for (int r = 0; r < rows.size(); ++r) {
        const ChannelRowControls& c = kChannelRows[std::size_t(r)];
        const QStringList texts = rows[r].split(u'|');
        const char* boxes[] = {c.channel, c.level, c.cber, c.mer, c.cn};
        for (int b = 0; b < 5; ++b) {
            auto* box = f.get<QLineEdit>(boxes[b]);
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClicks(box, texts.value(b));
        }
        auto* ad = f.get<QCheckBox>(c.analogDigital);
        for (int i = 0; i < 3 && ad->checkState() != Qt::Checked; ++i)
            QTest::mouseClick(ad, Qt::LeftButton, {}, QPoint(ad->width() - 6, ad->height() / 2));
    }
}

} // namespace

class TstEditorMeter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixturesFillTheRowsAsTyped_data();
    void fixturesFillTheRowsAsTyped();
    void previewIsWhatTheToolPrints_data();
    void previewIsWhatTheToolPrints();
    void previewNamesWhatCannotBeUsed();
    void changedMapIsRememberedPerHeader();
    void moreThanTenRowsTheUserPicks();
    void filledRowsOnlyAfterAQuestion();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void cancelChangesNothing();
    void buttonInTheToolPanel();
    void normMarks_data();
    void normMarks();
    void marksFollowTypingAndTheSettings();
};

void TstEditorMeter::fixturesFillTheRowsAsTyped_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("typed"); // what the installer would type reading the meter
    QTest::newRow("es, semicolon, BOM, decimal commas, extra column")
        << int(Lang::Spanish) << fixture("semicolon_es_bom.csv")
        << QStringList{"21|62,5|1,2E-6|31,2|33,8", "27|58,1|<1,0E-8|29,4|30,1", "34|66,0|3,4E-5|33,0|35,2",
                       "44|49,7|8,1E-4|22,3|24,0"};
    QTest::newRow("ca, tab, Windows-1252, an unreadable MER")
        << int(Lang::Catalan) << fixture("tab_ca_cp1252.txt")
        << QStringList{"23|61,4|2,0E-5|30,8|32,1", "26|59,0|1,1E-4||29,7", "39|72,3|<1E-8|27,5|31,0",
                       "45|54,8|6,5E-4|25,1|26,3"};
    QTest::newRow("es, comma, quoted, dBmV, meter floors")
        << int(Lang::Spanish) << fixture("comma_en_dbmv.csv")
        << QStringList{"21|62.5|1.2E-4|31.2|33.0", "27|58.1|<1.0E-8|29.4|30.5", "34|49.0|2.0E-3|>32|12.4",
                       "44|68.25|9.9E-4|18.7|20.1"};
    QTest::newRow("ca, 14 channels: the first ten")
        << int(Lang::Catalan) << fixture("semicolon_14_channels.csv")
        << QStringList{"21|50.0|1.0E-4|22.0|24.0", "22|51.3|1.1E-5|22.7|24.6", "24|52.6|1.2E-6|23.4|25.2",
                       "25|53.9|1.3E-4|24.1|25.8", "27|55.2|1.4E-5|24.8|26.4", "29|56.5|1.5E-6|25.5|27.0",
                       "31|57.8|1.6E-4|26.2|27.6", "33|59.1|1.7E-5|26.9|28.2", "34|60.4|1.8E-6|27.6|28.8",
                       "38|61.7|1.0E-4|28.3|29.4"};
    QTest::newRow("es, dBm refused, units line")
        << int(Lang::Spanish) << fixture("units_line_dbm.csv")
        << QStringList{"21||1.0E-6|30.1|31.0", "27||2.3E-5|28.7|29.9"};
    // What the boxes do not take is left out, not cut: S12 (rows 1 to 6 take digits), a level of
    // 24 characters, a level below zero.
    QTest::newRow("es, values the boxes refuse") << int(Lang::Spanish) << fixture("comma_letters.csv")
                                                 << QStringList{"21||1,0E-5|30,0", "22||1,0E-5|30,0"};
}

void TstEditorMeter::fixturesFillTheRowsAsTyped() {
    QFETCH(int, lang);
    QFETCH(QString, file);
    QFETCH(QStringList, typed);
    MeterFixture imported{Lang(lang)};
    QVERIFY(importThroughButton(imported, file));
    MeterFixture byHand{Lang(lang)};
    typeRows(byHand, typed);
    QCOMPARE(imported.rows(), byHand.rows());
    imported.editor->recordFromControls();
    byHand.editor->recordFromControls();
    QCOMPARE(imported.editor->record().bytes(), byHand.editor->record().bytes());
}

void TstEditorMeter::previewIsWhatTheToolPrints_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("map"); // chosen in the preview, and given to the tool as --map
    for (const char* name : {"semicolon_es_bom.csv", "tab_ca_cp1252.txt", "comma_en_dbmv.csv",
                             "semicolon_14_channels.csv", "units_line_dbm.csv", "comma_letters.csv"})
        QTest::newRow(name) << fixture(name) << QString();
    QTest::newRow("post-BER chosen as CBER, no C/N")
        << fixture("comma_en_dbmv.csv") << "channel=1,level=3,cber=6";
    QTest::newRow("columns swapped") << fixture("tab_ca_cp1252.txt") << "channel=1,level=2,mer=5,cn=3";
}

void TstEditorMeter::previewIsWhatTheToolPrints() {
    QFETCH(QString, file);
    QFETCH(QString, map);
    MeterFixture f{Lang::Spanish};
    QStringList shown;
    QVERIFY(importThroughButton(f, file, [&](MeterPreviewDialog* preview) {
        if (!map.isEmpty()) {
            for (int c = 1; c <= int(preview->map().size()); ++c)
                preview->setColumnBox(c, Box::None);
            for (const QString& pair : map.split(u','))
                preview->setColumnBox(pair.section(u'=', 1).toInt(),
                                      meter::boxOfName(pair.section(u'=', 0, 0)));
        }
        shown = previewCells(preview);
        preview->reject();
    }));
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown,
             toolCells(file, map.isEmpty() ? QStringList() : QStringList{QStringLiteral("--map"), map}));
}

void TstEditorMeter::previewNamesWhatCannotBeUsed() {
    MeterFixture f{Lang::Catalan};
    QString problems, columnBox, summary;
    QVERIFY(importThroughButton(f, fixture("comma_letters.csv"), [&](MeterPreviewDialog* preview) {
        auto* table = preview->findChild<QTableWidget*>(QStringLiteral("meterRows"));
        for (int r = 0; r < table->rowCount(); ++r)
            problems += table->item(r, MeterPreviewDialog::Problems)->text() + u'\n';
        columnBox = preview->findChild<QComboBox*>(QStringLiteral("meterColumnBox(2)"))->currentText();
        summary = preview->findChild<QLabel*>(QStringLiteral("meterSummary"))->text();
        preview->reject();
    }));
    QCOMPARE(columnBox, QStringLiteral("Nivell (dBµV)"));
    QCOMPARE(problems, QStringLiteral(
                           "sense un canal que es pugui usar: la fila no es pren; Canal: «S12»: el caràcter "
                           "«S» no es pot escriure en aquesta casella\n"
                           "Nivell (dBµV): «60.123456789012345678901» no hi cap: la casella admet 20 "
                           "caràcters\n"
                           "Nivell (dBµV): «-3.0»: el caràcter «-» no es pot escriure en aquesta casella\n"));
    QCOMPARE(summary, QStringLiteral("S'ompliran 2 files de canals, com a digitals."));
    QCOMPARE(f.rows().first(), QStringLiteral("|||||2")); // cancelled: nothing changed
}

void TstEditorMeter::changedMapIsRememberedPerHeader() {
    QTemporaryDir dir;
    auto write = [&](const char* name, const char* text) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    };
    const QString first = write("first.csv", "Canal;A;B;C\n21;62,5;1,0E-5;30,2\n");
    const QString second = write("second.csv", "canal ; a ; b ; c\n33;58;2,0E-4;27,1\n");
    MeterFixture f{Lang::Spanish};
    QVERIFY(importThroughButton(f, first, [&](MeterPreviewDialog* preview) {
        QCOMPARE(preview->findChild<QComboBox*>(QStringLiteral("meterColumnBox(2)"))->currentData().toInt(),
                 int(Box::None));
        preview->setColumnBox(2, Box::Level);
        preview->setColumnBox(3, Box::Cber);
        preview->setColumnBox(4, Box::Mer);
        QCOMPARE(previewCells(preview), QStringList{"2|1|21|62.5|1.0E-5|30.2|"});
        preview->accept();
    }));
    QCOMPARE(f.row(1), QStringLiteral("21|62.5|1.0E-5|30.2||1"));
    // Another file of the same meter: the map is there with no choice.
    f.ts.dialogs.script = {MsgAnswer::Yes}; // row 1 holds the first file's values
    QVERIFY(importThroughButton(f, second, [&](MeterPreviewDialog* preview) {
        for (auto [column, box] : {std::pair{2, Box::Level}, std::pair{3, Box::Cber}, std::pair{4, Box::Mer}})
            QCOMPARE(preview->findChild<QComboBox*>(QStringLiteral("meterColumnBox(%1)").arg(column))
                         ->currentData()
                         .toInt(),
                     int(box));
        preview->accept();
    }));
    QCOMPARE(f.row(1), QStringLiteral("33|58|2.0E-4|27.1||1"));
    // A box takes one column: giving it to another takes it from the first.
    QVERIFY(importThroughButton(f, second, [&](MeterPreviewDialog* preview) {
        preview->setColumnBox(4, Box::Level);
        QCOMPARE(preview->map(), (meter::ColumnMap{Box::Channel, Box::None, Box::Cber, Box::Level}));
        preview->reject();
    }));
}

void TstEditorMeter::moreThanTenRowsTheUserPicks() {
    MeterFixture f{Lang::Spanish};
    QVERIFY(importThroughButton(f, fixture("semicolon_14_channels.csv"), [&](MeterPreviewDialog* preview) {
        auto* table = preview->findChild<QTableWidget*>(QStringLiteral("meterRows"));
        auto* summary = preview->findChild<QLabel*>(QStringLiteral("meterSummary"));
        auto* import = preview->findChild<QPushButton*>(QStringLiteral("meterImport"));
        int checked = 0;
        for (int r = 0; r < table->rowCount(); ++r)
            checked += table->item(r, MeterPreviewDialog::Take)->checkState() == Qt::Checked;
        QCOMPARE(checked, 10);
        QCOMPARE(table->item(10, MeterPreviewDialog::Problems)->text(),
                 QStringLiteral("después de diez filas: no se toma"));
        // An eleventh: too many, the import waits.
        table->item(13, MeterPreviewDialog::Take)->setCheckState(Qt::Checked);
        QCOMPARE(summary->text(), QStringLiteral("Hay 11 filas elegidas: elija como máximo diez."));
        QVERIFY(!import->isEnabled());
        // One of the first left out: ten again, in the file's order.
        table->item(0, MeterPreviewDialog::Take)->setCheckState(Qt::Unchecked);
        QVERIFY(import->isEnabled());
        QCOMPARE(table->item(13, MeterPreviewDialog::FormRow)->text(), QStringLiteral("10"));
        QTest::mouseClick(import, Qt::LeftButton);
    }));
    QCOMPARE(f.row(1).section(u'|', 0, 0), QStringLiteral("22"));
    QCOMPARE(f.row(9).section(u'|', 0, 0), QStringLiteral("38"));
    QCOMPARE(f.row(10), QStringLiteral("48|66.9|1.4E-5|31.1|31.8|1"));
}

void TstEditorMeter::filledRowsOnlyAfterAQuestion() {
    MeterFixture f{Lang::Spanish};
    const ChannelRowControls& row2 = kChannelRows[1];
    setText(f.get(row2.channel), QStringLiteral("40"));
    setText(f.get(row2.quality), QStringLiteral("Buena"));
    setText(f.get(row2.observation), QStringLiteral("antena vieja"));
    const QStringList before = f.rows();
    f.ts.dialogs.script = {MsgAnswer::No};
    QVERIFY(importThroughButton(f, fixture("semicolon_es_bom.csv")));
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(f.ts.dialogs.shown[0].text,
             QStringLiteral("Ya hay datos en las filas: 2.\n¿Reemplazarlos por las medidas del archivo?"));
    QCOMPARE(f.ts.dialogs.shown[0].buttons, MsgButtons::YesNo);
    QCOMPARE(f.rows(), before);

    f.ts.dialogs.script = {MsgAnswer::Yes};
    QVERIFY(importThroughButton(f, fixture("semicolon_es_bom.csv")));
    QCOMPARE(f.row(2), QStringLiteral("27|58.1|<1.0E-8|29.4|30.1|1"));
    // Another channel now: the old channel's quality and remark went with it.
    QCOMPARE(f.value(row2.quality), QString());
    QCOMPARE(f.value(row2.observation), QString());
    QCOMPARE(f.row(5), QStringLiteral("|||||2")); // rows beyond the file untouched
}

void TstEditorMeter::refusedFilesChangeNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "El archivo está vacío.";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                            << "No es un archivo de texto.";
    QTest::newRow("header only") << QByteArray("Canal;Nivel;MER\n")
                                 << "El archivo sólo tiene la cabecera, ninguna medida.";
    QTest::newRow("no usable column") << QByteArray("Fecha;Hora\n1;2\n")
                                      << "Ninguna columna se reconoce como canal, nivel, CBER, MER o C/N.";
}

void TstEditorMeter::refusedFilesChangeNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    MeterFixture f{Lang::Spanish};
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("medidas.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QStringList before = f.rows();
    f.ts.fileChooser.answers = {file.fileName()};
    f.ts.dialogs.script = {MsgAnswer::Ok};
    f.button("Com_importar")->click();
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(
        f.ts.dialogs.shown[0].text,
        QStringLiteral("No se pueden importar las medidas de «medidas.csv»:\n%1\n\nNo se ha cambiado nada.")
            .arg(reason));
    QCOMPARE(f.ts.dialogs.shown[0].icon, MsgIcon::Exclamation);
    QCOMPARE(f.rows(), before);
}

void TstEditorMeter::cancelChangesNothing() {
    MeterFixture f{Lang::Catalan};
    const QStringList before = f.rows();
    f.ts.fileChooser.answers = {QString()};
    f.button("Com_importar")->click();
    QCOMPARE(f.ts.fileChooser.asked.size(), 1);
    QCOMPARE(f.ts.fileChooser.asked[0].title, QStringLiteral("Importar mesures del mesurador de camp"));
    QCOMPARE(f.ts.fileChooser.asked[0].folder, f.ts.folders->home);
    QVERIFY(f.ts.fileChooser.asked[0].filters.first().startsWith(QStringLiteral("Mesures (*.csv")));
    // The preview cancelled: nothing changes, nothing is remembered.
    QVERIFY(importThroughButton(f, fixture("tab_ca_cp1252.txt"), [](MeterPreviewDialog* p) { p->reject(); }));
    QCOMPARE(f.rows(), before);
    // The next choice starts in the folder of the last file.
    f.ts.fileChooser.answers = {QString()};
    f.button("Com_importar")->click();
    QCOMPARE(QDir(f.ts.fileChooser.asked.last().folder), QFileInfo(fixture("tab_ca_cp1252.txt")).dir());
}

void TstEditorMeter::buttonInTheToolPanel() {
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        ModesFixture viewing{lang};
        QPushButton* button = viewing.button("Com_importar");
        QVERIFY(button->parentWidget() == viewing.get("Frame_multiple"));
        QVERIFY(!button->isEnabled()); // the tool panel is off outside editing
        QCOMPARE(button->accessibleName(), lang == Lang::Spanish ? QStringLiteral("Importar medidas")
                                                                 : QStringLiteral("Importar mesures"));
        // Beside paste and copy, in their row, none over another.
        QWidget* paste = viewing.get("Com_paste");
        QWidget* copy = viewing.get("Com_copy_directo");
        QCOMPARE(button->y(), paste->y());
        QVERIFY(copy->x() > paste->x() && button->x() > copy->x());
        QVERIFY(button->geometry().right() < button->parentWidget()->width());
        MeterFixture editing{lang};
        QVERIFY(editing.button("Com_importar")->isEnabled());
    }
}

void TstEditorMeter::normMarks_data() {
    QTest::addColumn<QString>("ad"); // "1" digital, "0" analogue, "2" grey
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("cber");
    QTest::addColumn<QString>("mer");
    QTest::addColumn<NormMark::State>("state");
    QTest::addColumn<QString>("tooltip");
    using S = NormMark::State;
    QTest::newRow("within") << "1"
                            << "62.5"
                            << "1.2E-6"
                            << "31.2" << S::Within << "Cumple la norma.";
    QTest::newRow("limits themselves") << "1"
                                       << "47"
                                       << "1E-3"
                                       << "21" << S::Within << "Cumple la norma.";
    QTest::newRow("grey A/D judged as digital") << "2"
                                                << "62.5"
                                                << "1.2E-6"
                                                << "31.2" << S::Within << "Cumple la norma.";
    QTest::newRow("level too high") << "1"
                                    << "72.3"
                                    << "<1E-8"
                                    << "27.5" << S::Outside
                                    << "Fuera de norma:\n  Nivel 72.3 dBµV (de 47 a 70)";
    QTest::newRow("meter floor below the MER minimum")
        << "1"
        << "60"
        << "1E-5"
        << "<15" << S::Outside << "Fuera de norma:\n  MER <15 dB (mínimo 21)";
    QTest::newRow("CBER above the ceiling")
        << "1"
        << "60"
        << ">2E-3"
        << "30" << S::Outside << "Fuera de norma:\n  CBER >2E-3 (máximo 1E-3)";
    QTest::newRow("meter floor of CBER") << "1"
                                         << "60"
                                         << "<1E-8"
                                         << ">32" << S::Within << "Cumple la norma.";
    QTest::newRow("a ceiling that does not decide")
        << "1"
        << "60"
        << "1E-5"
        << ">9" << S::Unknown << "No se puede decidir:\n  MER >9 dB (mínimo 21)";
    QTest::newRow("unreadable") << "1"
                                << "6O"
                                << "1E-5"
                                << "30" << S::Unknown << "No se puede leer:\n  Nivel (dBµV): «6O»";
    QTest::newRow("two faults and one unreadable") << "1"
                                                   << "40"
                                                   << "x"
                                                   << "18" << S::Outside
                                                   << "Fuera de norma:\n  Nivel 40 dBµV (de 47 a 70)\n  MER "
                                                      "18 dB (mínimo 21)\nNo se puede leer:\n  CBER: «x»";
    QTest::newRow("not measured yet") << "1"
                                      << "60"
                                      << ""
                                      << "" << S::Unknown << "MER (dB) sin medir\nCBER sin medir";
    QTest::newRow("analogue") << "0"
                              << "80"
                              << ""
                              << "" << S::Analogue << "Canal analógico: la norma es para canales digitales.";
}

void TstEditorMeter::normMarks() {
    QFETCH(QString, ad);
    QFETCH(QString, level);
    QFETCH(QString, cber);
    QFETCH(QString, mer);
    QFETCH(NormMark::State, state);
    QFETCH(QString, tooltip);
    MeterFixture f{Lang::Spanish};
    const ChannelRowControls& c = kChannelRows[3];
    auto* mark = f.editor->findChild<NormMark*>(QStringLiteral("normMark(4)"));
    QVERIFY(mark);
    QCOMPARE(mark->state(), NormMark::State::Empty);
    // Text set as a paste would (the key filters let no letter in by typing).
    setText(f.get(c.channel), QStringLiteral("45"));
    setControlValue(f.get(c.analogDigital), ad);
    setText(f.get(c.level), level);
    setText(f.get(c.cber), cber);
    setText(f.get(c.mer), mer);
    QCOMPARE(mark->state(), state);
    QCOMPARE(mark->toolTip(), tooltip);
}

void TstEditorMeter::marksFollowTypingAndTheSettings() {
    // The limits are the desk's: a stricter MER set there holds here too.
    TestServices ts;
    writeSetting(*ts.settings, setting::NormMerMin, QStringLiteral("25"));
    ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                       QStringLiteral("NumTimes"), QStringLiteral("3"));
    IncidentEditor editor(Lang::Catalan, ts.services());
    editor.load();
    editor.show();
    ts.dateAnswers = {QStringLiteral("02/01/2027")};
    editor.Com_nuevo_Click();
    const ChannelRowControls& c = kChannelRows[0];
    auto* mark = editor.findChild<NormMark*>(QStringLiteral("normMark(1)"));
    auto type = [&](const char* name, const char* text) {
        auto* box = editor.control<QLineEdit>(QString::fromLatin1(name));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, QString::fromLatin1(text));
    };
    type(c.channel, "21");
    type(c.level, "62,5");
    QCOMPARE(mark->state(), NormMark::State::Unknown);
    type(c.cber, "1,2E-6");
    type(c.mer, "23");
    QCOMPARE(mark->state(), NormMark::State::Outside);
    QCOMPARE(mark->toolTip(), QStringLiteral("Fora de norma:\n  MER 23 dB (mínim 25)"));
    type(c.mer, "4"); // "234"
    QCOMPARE(mark->state(), NormMark::State::Within);
    QCOMPARE(mark->toolTip(), QStringLiteral("Compleix la norma."));

    // The marks lie in section 2's margin: on no control of the form.
    for (int r = 1; r <= 10; ++r) {
        auto* m = editor.findChild<NormMark*>(QStringLiteral("normMark(%1)").arg(r));
        QVERIFY(m && m->isVisible());
        for (QWidget* other : m->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == m || !other->isVisible() || qobject_cast<NormMark*>(other)) continue;
            if (other->objectName().startsWith(QLatin1String("sectionOutline"))) continue;
            QVERIFY2(!other->geometry().intersects(m->geometry()), qPrintable(other->objectName()));
        }
    }
}

QTEST_MAIN(TstEditorMeter)
#include "tst_editor_meter.moc"
