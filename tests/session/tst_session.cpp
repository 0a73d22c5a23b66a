// The real program in a real X session: Xvfb with the openbox window manager, the morvex
// executable with its real message boxes, date picker and printers, driven by key presses and
// clicks through the X server, and watched as a user watches it: which windows are mapped and
// stay mapped, their titles and places, the pixels where a marker blinks. Each flow runs a copy
// of the program in a folder of its own, with a home and settings of its own.

#include "bundle/bundle_reader.h"
#include "editor/editor_layout.h"
#include "outbox/incident_start.h"
#include "pictures/picture_provenance.h"
#include "platform/settings_store.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "record/incident_identity.h"
#include "settings/language_choice.h"
#include "settings/settings_catalogue.h"
#include "transfer/ini_document.h"
#include "transfer/transfer_table.h"
#include "x_session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace morvex;
using morvex::session::XSession;
using morvex::session::XWindow;

Q_DECLARE_METATYPE(morvex::Lang)

namespace {

const QString kClass = QStringLiteral("morvex");
// Bounds for what a user waits for: generous, so that a loaded machine is slow, not red.
constexpr int kAppears = 20000;
constexpr int kGoes = 10000;
// How long a window must stay before it counts as staying.
constexpr int kStays = 1200;

int px(int twips) {
    return (twips + 7) / 15;
}

// A control's place on the editor, in pixels from the editor's top-left corner.
QRect editorPlace(const char* name, Lang lang) {
    QPoint panel, tools;
    for (const layout::LayoutControl& c : layout::controls()) {
        if (std::strcmp(c.name, "Fram_imprime") == 0) panel = QPoint(c.place.left, c.place.top);
        if (std::strcmp(c.name, "Frame_multiple") == 0) tools = QPoint(c.place.left, c.place.top);
    }
    for (const layout::LayoutControl& c : layout::controls()) {
        if (std::strcmp(layout::variantName(c, lang), name) != 0) continue;
        const layout::Rect r = layout::variantPlace(c, lang);
        const QPoint at = c.panel == layout::Panel::FramImprime     ? panel
                          : c.panel == layout::Panel::FrameMultiple ? tools
                                                                    : QPoint();
        return QRect(px(at.x() + r.left), px(at.y() + r.top), px(r.width), px(r.height));
    }
    qWarning() << "no control" << name;
    return {};
}

// A box of channel row `row` (1 to 10), in pixels from the editor's top-left corner.
QRect rowBoxPlace(int row, layout::Column column) {
    for (const layout::LayoutColumn& c : layout::columns())
        if (c.column == column) return QRect(px(c.left), px(layout::rowTop(row)), px(c.width), px(c.height));
    return {};
}

// The values that pass every mandatory-field test, by control; the date and both questions too.
IncidentRecord filledRecord() {
    IncidentRecord r = IncidentRecord::blankForm();
    auto set = [&r](const char* control, const QString& value) {
        const int i = fieldIndexOfControl(control);
        if (i < 0)
            qWarning() << "no field for" << control;
        else
            r.setField(i, value);
    };
    for (const char* name : {"txtFields(51)",       "txtFields(52)",
                             "txtFields(54)",       "txtFields(55)",
                             "txtFields(56)",       "txtFields(57)",
                             "txtFields(58)",       "txtFields(77)",
                             "TextContactoEmpresa", "TextContactoResponsable",
                             "txtelefonos",         "TextCorreo",
                             "txtFields(76)",       "textPoblacion",
                             "txtFields(50)",       "TextCiudad",
                             "Com_digana2",         "Com_digana8",
                             "Com_digana4",         "Com_digana9",
                             "textComentario",      "TexAntena"})
        set(name, QStringLiteral("v%1").arg(fieldIndexOfControl(name)));
    set("TextCorreo", QStringLiteral("antenas@example.com"));
    set("Label_fecha", QStringLiteral("05/03/2012"));
    set("Check_MismaAntena", QStringLiteral("1"));
    set("Check_ExisteCobertura", QStringLiteral("0"));
    return r;
}

// The number of pixels in `image` within `tolerance` of `colour` on every channel.
int pixelsOf(const QImage& image, QColor colour, int tolerance = 12) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) <= tolerance &&
                 std::abs(c.green() - colour.green()) <= tolerance &&
                 std::abs(c.blue() - colour.blue()) <= tolerance;
        }
    return n;
}

// With MORVEX_SESSION_SHOTS set to a folder, the flows leave pictures of their main moments
// there (flow-language-moment.png), for whoever wants to see what they saw.
void keepMoment(const XSession& x, const char* moment) {
    const QString folder = qEnvironmentVariable("MORVEX_SESSION_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    x.saveScreenshot(QDir(folder).filePath(QStringLiteral("%1-%2-%3.png")
                                               .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                    QString::fromLatin1(QTest::currentDataTag()),
                                                    QString::fromLatin1(moment))));
}

// One copy of the program in a folder of its own: the executable, its home and settings.
class Morvex {
public:
    explicit Morvex(XSession& x) : m_x(x) {
        QDir().mkpath(programFolder());
        QDir().mkpath(home());
        QDir().mkpath(configFolder());
    }
    ~Morvex() {
        // A failed flow leaves the screen as it was then, for whoever looks into it.
        if (QTest::currentTestFailed() && m_x.running()) {
            const QString dir = QDir::temp().filePath(QStringLiteral("morvex-session-shots"));
            QDir().mkpath(dir);
            const QString saved = m_x.saveScreenshot(
                QDir(dir).filePath(QStringLiteral("%1-%2.png")
                                       .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                            QString::fromLatin1(QTest::currentDataTag()))));
            if (!saved.isEmpty()) qWarning("the screen at the failure: %s", qPrintable(saved));
            qWarning("the program's output: %s", qPrintable(log()));
        }
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    Morvex(const Morvex&) = delete;
    Morvex& operator=(const Morvex&) = delete;

    QString programFolder() const { return m_dir.filePath(QStringLiteral("program")); }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString configFolder() const { return m_dir.filePath(QStringLiteral("home/.config/Morvex")); }
    QString file(const char* name) const { return QDir(programFolder()).filePath(QString::fromLatin1(name)); }

    // A second run (no greeting) with the language chosen before.
    void chooseLanguage(Lang lang) {
        SettingsStore store(configFolder());
        morvex::chooseLanguage(lang, store, lang == Lang::Spanish, lang == Lang::Catalan);
        writeSetting(store, setting::NumTimes, QStringLiteral("3"));
    }
    void storeRecord(const IncidentRecord& record) {
        DataFile data;
        QVERIFY(data.open(file("Morvex_datos.dat")));
        QVERIFY(data.writeRecord1(record));
    }
    IncidentRecord storedRecord() const {
        IncidentRecord record;
        DataFile data;
        if (data.open(file("Morvex_datos.dat"))) data.readRecord1(record);
        return record;
    }

    bool start() {
        const QString program = QDir(programFolder()).filePath(QStringLiteral("morvex"));
        // MORVEX_SESSION_PROGRAM runs the flows against another build (an older one, to see a
        // fault they catch).
        const QString built = qEnvironmentVariableIsEmpty("MORVEX_SESSION_PROGRAM")
                                  ? QStringLiteral(MORVEX_PROGRAM)
                                  : qEnvironmentVariable("MORVEX_SESSION_PROGRAM");
        if (!QFile::exists(program) && !QFile::copy(built, program)) return false;
        QProcessEnvironment env = m_x.environment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!m_pathFirst.isEmpty())
            env.insert(QStringLiteral("PATH"),
                       m_pathFirst + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(home());
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("morvex.log")));
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("morvex.log")), QIODevice::Append);
        m_process.start(program, {});
        return m_process.waitForStarted(10000);
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Programs found in this folder before the system's (a stand-in mail program).
    void putFirstOnPath(const QString& folder) { m_pathFirst = folder; }
    bool waitForEnd(int ms) {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
    }

    QList<XWindow> windows() const { return m_x.windows(kClass); }
    XWindow titled(const QString& title) const { return m_x.windowTitled(kClass, title); }
    // Waits for a mapped window with that title; invalid when none came.
    XWindow waitTitled(const QString& title, int ms = kAppears) const {
        XWindow found;
        XSession::waitFor(
            [&] {
                found = titled(title);
                return found.valid();
            },
            ms);
        return found;
    }
    bool waitGone(quint64 id, int ms = kGoes) const {
        return XSession::waitFor([&] { return !m_x.window(id).valid(); }, ms);
    }
    // True when the window is still mapped after kStays, and was all the time.
    bool stays(quint64 id) const {
        return !XSession::waitFor([&] { return !m_x.window(id).valid(); }, kStays);
    }
    // The program's windows besides `owner` (message boxes, the picker).
    QList<XWindow> dialogsOf(const XWindow& owner) const {
        QList<XWindow> found;
        for (const XWindow& w : windows())
            if (w.id != owner.id) found.append(w);
        return found;
    }

    // The host window: the one whose title names the working group and the version.
    XWindow waitHost() {
        XSession::waitFor(
            [&] {
                for (const XWindow& w : windows())
                    if (w.title.contains(QStringLiteral("Pelnor")) &&
                        w.title.contains(QStringLiteral("1.2.4")) && w.client.width() > 1000)
                        m_host = w;
                return m_host.valid();
            },
            kAppears);
        if (!m_host.valid()) return m_host;
        // Shown once the editor's gradient is painted at its top-left corner and the window
        // manager has put the window where it stays.
        XSession::waitFor(
            [&] {
                const XWindow now = m_x.window(m_host.id);
                const bool settled = now.client == m_host.client;
                m_host = now;
                // The top edge, above the first section's outline.
                return settled &&
                       pixelsOf(m_x.grab(QRect(m_host.client.topLeft() + QPoint(10, 0), QSize(30, 2))),
                                QColor(113, 177, 255), 16) >= 50;
            },
            kAppears);
        return m_host;
    }
    // A point of the editor, given in pixels from its top-left corner, on the screen. The editor
    // fills the host's client area, one pixel above its top.
    QPoint onEditor(QPoint at) const { return m_host.client.topLeft() + QPoint(0, -1) + at; }
    QPoint centreOf(const char* control, Lang lang) const {
        return onEditor(editorPlace(control, lang).center());
    }
    void click(const char* control, Lang lang) const { m_x.click(centreOf(control, lang)); }
    // What the user sees of a control now.
    QImage look(const char* control, Lang lang) const {
        return m_x.grab(
            QRect(onEditor(editorPlace(control, lang).topLeft()), editorPlace(control, lang).size()));
    }
    // Clicks a control and waits until `watched` looks different (the main button's caption
    // changes, the print panel's list appears): the click has been handled.
    bool clickAndWaitForChange(const char* control, Lang lang, const char* watched) const {
        const QImage before = look(watched, lang);
        click(control, lang);
        return XSession::waitFor([&] { return look(watched, lang) != before; }, kAppears);
    }

    QString log() const {
        QFile f(m_dir.filePath(QStringLiteral("morvex.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
    }

private:
    XSession& m_x;
    QTemporaryDir m_dir;
    QProcess m_process;
    XWindow m_host;
    QString m_pathFirst;
};

// A CUPS administration command; false when it is missing or fails.
bool cupsAdmin(const char* command, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(
        QString::fromLatin1(command), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (program.isEmpty()) return false;
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void startPickerAndMissingData_data() { languages(); }
    void startPickerAndMissingData();
    void saveWithAChannelLessRow_data() { languages(); }
    void saveWithAChannelLessRow();
    void closeQuestionInEditing_data();
    void closeQuestionInEditing();
    void printToThePdfEntry_data() { languages(); }
    void printToThePdfEntry();
    void stoppedAndRefusingPrinters_data() { languages(); }
    void stoppedAndRefusingPrinters();
    void packShowAndScrollPictures_data() { languages(); }
    void packShowAndScrollPictures();
    void aboutWindowTitle_data() { languages(); }
    void saveAndSendWhileOpen_data() { languages(); }
    void saveAndSendWhileOpen();
    void manyIncidentsFromOneFolder_data();
    void manyIncidentsFromOneFolder();
    void aboutWindowTitle();
    void importMeasurements_data() { languages(); }
    void importMeasurements();

private:
    static void languages() {
        QTest::addColumn<Lang>("lang");
        QTest::newRow("es") << Lang::Spanish;
        QTest::newRow("ca") << Lang::Catalan;
    }

    XSession m_x;
};

void TestSession::initTestCase() {
    QString why;
    if (!m_x.start(&why)) QSKIP(qPrintable(QStringLiteral("no X session can run here: ") + why));
}

void TestSession::cleanupTestCase() {
    m_x.stop();
}

// First run (Catalan, with the greeting) or a Spanish start: "Començar"/"Empezar" opens the
// picker next to the date label on the screen; Escape leaves it; "Guardar" with an empty form
// shows the first missing field's box, which stays until it is answered.
void TestSession::startPickerAndMissingData() {
    QFETCH(Lang, lang);
    const bool es = lang == Lang::Spanish;
    Morvex m(m_x);
    if (es) m.chooseLanguage(Lang::Spanish);
    QVERIFY(m.start());

    if (!es) {
        // The first run greets in Catalan, before the editor shows.
        const XWindow greeting = m.waitTitled(QStringLiteral("Morvex"));
        QVERIFY2(greeting.valid(), qPrintable(m.log()));
        QVERIFY(m.stays(greeting.id));
        m_x.activate(greeting.id);
        QVERIFY(m_x.copyBoxText().contains(
            QStringLiteral("Aquesta és la primera vegada que s'arrenca el Morvex.")));
        m_x.key(QStringLiteral("Return"));
        QVERIFY(m.waitGone(greeting.id));
    }
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));
    QVERIFY(m.dialogsOf(host).isEmpty());

    m.click("Com_nuevo", lang);
    // The picker: titled by the language choice, at the date label's bottom-right corner on the
    // screen, 140 twips to the right and 60 below.
    const QString pickerTitle = es ? QStringLiteral("Pon la fecha en la que se hizo la medición")
                                   : QStringLiteral("Posa la data en la qual es va fer el mesurament");
    XWindow picker;
    QVERIFY2(XSession::waitFor(
                 [&] {
                     const QList<XWindow> d = m.dialogsOf(host);
                     if (!d.isEmpty()) picker = d.first();
                     return picker.valid();
                 },
                 kAppears),
             "the date picker did not open");
    QCOMPARE(picker.title, pickerTitle);
    keepMoment(m_x, "picker");
    const QRect label = editorPlace("Label_fecha", lang);
    const QPoint corner = m.onEditor(label.bottomRight() + QPoint(1, 1));
    const QPoint expected = corner + QPoint(px(140), px(60));
    QVERIFY2((picker.frame.topLeft() - expected).manhattanLength() <= 6,
             qPrintable(QStringLiteral("the picker opened at %1,%2; the label's corner is at %3,%4")
                            .arg(picker.frame.x())
                            .arg(picker.frame.y())
                            .arg(corner.x())
                            .arg(corner.y())));
    QVERIFY(m.stays(picker.id));
    m_x.key(QStringLiteral("Escape"));
    QVERIFY2(m.waitGone(picker.id), "Escape did not close the picker");

    // "Guardar" now stands where "Començar" stood; the empty form fails at its first field.
    m.click("ComModificar", lang);
    XWindow box;
    QVERIFY(XSession::waitFor(
        [&] {
            const QList<XWindow> d = m.dialogsOf(host);
            if (d.size() == 1) box = d.first();
            return box.valid();
        },
        kAppears));
    QCOMPARE(box.title, es ? QStringLiteral("Datos incompletos") : QStringLiteral("Dades incompletes"));
    QVERIFY2(m.stays(box.id), "the missing-data box went away unanswered");
    QCOMPARE(m.dialogsOf(host).size(), 1);
    m_x.activate(box.id);
    const QString missing = m_x.copyBoxText();
    QVERIFY2(missing.contains(es ? QStringLiteral("Campo Coordenadas es obligatorio.")
                                 : QStringLiteral("Camp Coordenades és obligatori.")),
             qPrintable(missing));
    m_x.key(QStringLiteral("Return"));
    QVERIFY(m.waitGone(box.id));
    QVERIFY(m.dialogsOf(host).isEmpty());
    QVERIFY(m.running());
}

// A save whose form has no channel, and a row with a level but no channel: the save's own
// message first and alone, then the row's warning, then the marker blinking beside the row.
void TestSession::saveWithAChannelLessRow() {
    QFETCH(Lang, lang);
    const bool es = lang == Lang::Spanish;
    Morvex m(m_x);
    m.chooseLanguage(lang);
    IncidentRecord record = filledRecord();
    record.setField(fieldIndexOfControl("txtFields(7)"), QStringLiteral("60")); // row 2's dBuV
    m.storeRecord(record);
    QVERIFY(m.start());
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));

    // "Modificar": its caption becomes "Guardar".
    QVERIFY2(m.clickAndWaitForChange("ComModificar", lang, "ComModificar"),
             "Modificar did not start editing");
    QVERIFY(m.dialogsOf(host).isEmpty());
    m.click("ComModificar", lang); // "Guardar"

    const QString saveTitle = es ? QStringLiteral("No hay ningún canal introducido en las cajas de texto")
                                 : QStringLiteral("No hi ha cap canal introduït a les caixes de text");
    const XWindow first = m.waitTitled(saveTitle);
    QVERIFY2(first.valid(), "the save's no-channel message did not come");
    // It stays alone: the row pass waits until the save has returned.
    QVERIFY(m.stays(first.id));
    const QList<XWindow> boxes = m.dialogsOf(host);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, saveTitle);
    m_x.activate(first.id);
    QVERIFY(m_x.copyBoxText().contains(es ? QStringLiteral("Obviamente para enviarnos la incidencia")
                                          : QStringLiteral("Òbviament per enviar-nos la incidència")));
    m_x.key(QStringLiteral("Return"));
    QVERIFY(m.waitGone(first.id));

    const QString rowTitle =
        es ? QStringLiteral("No hay número de canal introducido en su caja de texto")
           : QStringLiteral("No hi ha nombre de canal introduït en la seva caixa de text");
    const XWindow second = m.waitTitled(rowTitle);
    QVERIFY2(second.valid(), "the row's warning did not come after the save's message");
    m_x.activate(second.id);
    m_x.key(QStringLiteral("Return"));
    QVERIFY(m.waitGone(second.id));

    // ImaRojo beside row 2's channel box (5355, 1000 twips; 180 twips square), red, blinking.
    const QRect marker(m.onEditor(QPoint(px(5355), px(1000))), QSize(px(180), px(180)));
    int on = 0, off = 0;
    XSession::waitFor(
        [&] {
            const QImage seen = m_x.grab(marker.adjusted(2, 2, -2, -2));
            const bool red = pixelsOf(seen, QColor(255, 0, 0), 40) > seen.width() * seen.height() / 2;
            (red ? on : off) += 1;
            if (red && on == 1) keepMoment(m_x, "marker");
            return on > 0 && off > 0;
        },
        4000);
    QVERIFY2(on > 0, "the marker never showed beside the row");
    QVERIFY2(off > 0, "the marker does not blink");
}

void TestSession::closeQuestionInEditing_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<bool>("yes");
    QTest::newRow("es-no") << Lang::Spanish << false;
    QTest::newRow("ca-no") << Lang::Catalan << false;
    QTest::newRow("ca-si") << Lang::Catalan << true;
}

// Closing the host while editing asks; Escape is no answer; "No" ends without saving, "Sí"
// saves without the checks. Either way the program's lock goes with it.
void TestSession::closeQuestionInEditing() {
    QFETCH(Lang, lang);
    QFETCH(bool, yes);
    const bool es = lang == Lang::Spanish;
    Morvex m(m_x);
    m.chooseLanguage(lang);
    m.storeRecord(filledRecord());
    QVERIFY(m.start());
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));
    QVERIFY2(m.clickAndWaitForChange("ComModificar", lang, "ComModificar"),
             "Modificar did not start editing");

    m_x.activate(host.id);
    m_x.key(QStringLiteral("alt+F4")); // openbox's close
    const QString title = es ? QStringLiteral("Se han realizado cambios sin guardar")
                             : QStringLiteral("S'han realitzat canvis sense guardar");
    const XWindow question = m.waitTitled(title);
    QVERIFY2(question.valid(), "closing while editing did not ask");
    keepMoment(m_x, "question");
    m_x.activate(question.id);
    QVERIFY(m_x.copyBoxText().contains(es ? QStringLiteral("¿Quieres guardar ahora los cambios realizados?")
                                          : QStringLiteral("Vols guardar ara els canvis realitzats?")));
    m_x.key(QStringLiteral("Escape"));
    QVERIFY2(m.stays(question.id), "Escape answered the close question");
    QVERIFY(m.running());

    QVERIFY(!QFile::exists(m.file("Start.ini")));
    QVERIFY(QFile::exists(m.file("Morvex.lock")));
    // The underlined letter of the button answers: "No", or "Sí".
    m_x.key(yes ? QStringLiteral("s") : QStringLiteral("n"));
    QVERIFY2(m.waitForEnd(kGoes), "the program did not end after the answer");
    QCOMPARE(QFile::exists(m.file("Start.ini")), yes);
    QVERIFY(m.windows().isEmpty());
    QVERIFY2(!QFile::exists(m.file("Morvex.lock")), "the program's lock was left behind");
}

// Viewing, "Imprimir", the last line of the list (the PDF file), confirm: the report is in the
// program's folder and the panel has closed.
void TestSession::printToThePdfEntry() {
    QFETCH(Lang, lang);
    Morvex m(m_x);
    m.chooseLanguage(lang);
    m.storeRecord(filledRecord());
    QVERIFY(m.start());
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));

    QVERIFY2(m.clickAndWaitForChange("Com_imp", lang, "List_imp"), "the print panel did not open");
    m.click("List_imp", lang);
    // The list finds the line typed: the PDF file, last in the list.
    m_x.type(lang == Lang::Spanish ? QStringLiteral("Archivo PDF") : QStringLiteral("Arxiu PDF"));
    m.click("Com_elige_imp", lang);
    XWindow box;
    QVERIFY(XSession::waitFor(
        [&] {
            const QList<XWindow> d = m.dialogsOf(host);
            if (d.size() == 1) box = d.first();
            return box.valid();
        },
        kAppears));
    QCOMPARE(box.title, QStringLiteral("Pelnor"));
    m_x.activate(box.id);
    m_x.key(QStringLiteral("Return"));
    QVERIFY(m.waitGone(box.id));
    QFile pdf(m.file("Morvex_informe.pdf"));
    QVERIFY2(pdf.open(QIODevice::ReadOnly), "no report PDF in the program's folder");
    QVERIFY(pdf.read(5) == "%PDF-");
    // The panel is gone: where its list stood, the form shows again.
    const QRect list(m.centreOf("List_imp", lang) - QPoint(20, 20), QSize(40, 40));
    QCOMPARE(pixelsOf(m_x.grab(list), QColor(255, 255, 255), 3), 0);
}

// A stopped queue takes the job and says it waits; a queue that refuses jobs says so, in the
// editor's language. The queues are this test's own.
void TestSession::stoppedAndRefusingPrinters() {
    QFETCH(Lang, lang);
    const bool es = lang == Lang::Spanish;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString stopped = QStringLiteral("MorvexSesionParada") + pid;
    const QString refusing = QStringLiteral("MorvexSesionRechaza") + pid;
    auto addQueue = [](const QString& queue) {
        return cupsAdmin("lpadmin",
                         {QStringLiteral("-p"), queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                          QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"),
                          QStringLiteral("-E")});
    };
    if (!addQueue(stopped))
        QSKIP("cannot add a CUPS queue here (no CUPS scheduler, no cups-pdf, or no right to lpadmin)");
    const auto removeStopped = qScopeGuard([&] { cupsAdmin("lpadmin", {QStringLiteral("-x"), stopped}); });
    QVERIFY(addQueue(refusing));
    const auto removeRefusing = qScopeGuard([&] { cupsAdmin("lpadmin", {QStringLiteral("-x"), refusing}); });
    QVERIFY(cupsAdmin("cupsdisable", {stopped}));
    QVERIFY(cupsAdmin("cupsreject", {refusing}));

    Morvex m(m_x);
    m.chooseLanguage(lang);
    m.storeRecord(filledRecord());
    QVERIFY(m.start());
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));

    auto printOn = [&](const QString& queue) {
        QVERIFY2(m.clickAndWaitForChange("Com_imp", lang, "List_imp"), "the print panel did not open");
        m.click("List_imp", lang);
        m_x.key(QStringLiteral("Home"));
        m_x.type(queue); // the list finds the line typed
        m.click("Com_elige_imp", lang);
        // "Se usará la impresora: ..." names it; then the printing.
        const XWindow willUse = m.waitTitled(QStringLiteral("Pelnor"));
        QVERIFY2(willUse.valid(), "no message named the printer");
        m_x.activate(willUse.id);
        m_x.key(QStringLiteral("Return"));
        QVERIFY(m.waitGone(willUse.id));
    };

    printOn(stopped);
    const XWindow waits =
        m.waitTitled(es ? QStringLiteral("Impresora detenida") : QStringLiteral("Impressora aturada"));
    QVERIFY2(waits.valid(), "a stopped printer took the job without a word");
    keepMoment(m_x, "stopped");
    m_x.activate(waits.id);
    const QString waitText = m_x.copyBoxText();
    QVERIFY2(waitText.contains(stopped) &&
                 waitText.contains(es ? QStringLiteral("está detenida") : QStringLiteral("està aturada")),
             qPrintable(waitText));
    m_x.key(QStringLiteral("Return"));
    QVERIFY(m.waitGone(waits.id));

    printOn(refusing);
    const XWindow failed = m.waitTitled(es ? QStringLiteral("Impresión no realizada")
                                           : QStringLiteral("Impressió no realitzada"));
    QVERIFY2(failed.valid(), "a printer that refuses jobs was not reported");
    QVERIFY(m.stays(failed.id));
    m_x.activate(failed.id);
    // Every word in the editor's language.
    const QString failText = m_x.copyBoxText();
    QVERIFY2(failText.contains(es ? QStringLiteral("La impresora no acepta trabajos.")
                                  : QStringLiteral("La impressora no accepta treballs.")),
             qPrintable(failText));
    QVERIFY2(!failText.contains(QStringLiteral("accept jobs")), qPrintable(failText));
    m_x.key(QStringLiteral("Return"));
    QVERIFY(m.waitGone(failed.id));
}

// "Capturas": the pictures of the home folder packed, extracted and shown; the wheel scrolls
// them by rows; the window's frame has no maximise (a double click on its title leaves it).
void TestSession::packShowAndScrollPictures() {
    QFETCH(Lang, lang);
    Morvex m(m_x);
    m.chooseLanguage(lang);
    // Four rows of three 320 x 240 pictures, one colour per row.
    const QColor rows[] = {QColor(200, 30, 30), QColor(30, 160, 30), QColor(30, 30, 200),
                           QColor(200, 200, 30)};
    for (int i = 0; i < 12; ++i) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(rows[i / 3]);
        QVERIFY(picture.save(
            QDir(m.home()).filePath(QStringLiteral("captura%1.jpg").arg(i, 2, 10, QLatin1Char('0'))), "JPG",
            95));
    }
    QVERIFY(m.start());
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));
    m.click("Command4", lang);

    // The picture window inside the host: its background, RGB(143, 176, 219), fills the host.
    const QColor background(143, 176, 219);
    QImage screen;
    QVERIFY2(XSession::waitFor(
                 [&] {
                     screen = m_x.grab(host.client);
                     return pixelsOf(screen, background, 2) > screen.width() * screen.height() / 3;
                 },
                 kAppears),
             "the picture window did not open");
    // Its client area: the first long stretch of background, right of the browser's drive list
    // (2500 twips wide) at the top, gives the top and, less the list's width, the left.
    auto findClient = [&](const QImage& seen) {
        for (int y = 0; y < seen.height(); ++y) {
            int run = 0;
            for (int x = 0; x < seen.width(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                const bool bg = std::abs(c.red() - background.red()) <= 2 &&
                                std::abs(c.green() - background.green()) <= 2 &&
                                std::abs(c.blue() - background.blue()) <= 2;
                run = bg ? run + 1 : 0;
                if (run == 50) return QPoint(x - 49 - px(2500), y) + host.client.topLeft();
            }
        }
        return QPoint(-1, -1);
    };
    const QPoint client = findClient(screen);
    QVERIFY(client.y() >= 0);
    auto at = [&](int left, int top) { return client + QPoint(px(left), px(top)); };

    // A double click on the title bar (just above the client area) does not maximise it.
    m_x.doubleClick(at(9000, 0) - QPoint(0, 8));
    QVERIFY2(!XSession::waitFor([&] { return findClient(m_x.grab(host.client)) != client; }, kStays),
             "the double click on the title moved or resized the picture window");

    // Guardar capturas (pack), then Guardar (extract), then Mostrar (show); buttons of Frame2 at
    // 0, 6720 twips, each 120 twips in.
    auto button = [&](int top) { return at(120 + 2235 / 2, 6720 + top + 495 / 2); };
    m_x.click(button(1680));
    XWindow packed;
    QVERIFY(XSession::waitFor(
        [&] {
            const QList<XWindow> d = m.dialogsOf(host);
            if (d.size() == 1) packed = d.first();
            return packed.valid();
        },
        kAppears));
    m_x.activate(packed.id);
    m_x.key(QStringLiteral("Return"));
    QVERIFY(m.waitGone(packed.id));
    QVERIFY(QFile::exists(m.file("Morvex_picture.dat")));
    m_x.click(button(960));
    QVERIFY(
        XSession::waitFor([&] { return QFile::exists(m.file("Morvex_capturas/captura11.jpg")); }, kAppears));
    m_x.click(button(240));

    // The viewer shows the first row at its top; one notch towards the user shows the second.
    const QRect top(at(600, 300), QSize(20, 20));
    QVERIFY2(XSession::waitFor([&] { return pixelsOf(m_x.grab(top), rows[0]) == 400; }, kAppears),
             "the first row of pictures did not show");
    m_x.wheel(at(6000, 4000), -1);
    QVERIFY2(XSession::waitFor([&] { return pixelsOf(m_x.grab(top), rows[1]) == 400; }, kGoes),
             "the wheel did not scroll the pictures");
    keepMoment(m_x, "wheel");
    m_x.wheel(at(6000, 4000), 1);
    QVERIFY(XSession::waitFor([&] { return pixelsOf(m_x.grab(top), rows[0]) == 400; }, kGoes));
}

// The about window's title types itself and blinks; at no moment does the title bar show the
// program's name in its place.
void TestSession::aboutWindowTitle() {
    QFETCH(Lang, lang);
    Morvex m(m_x);
    m.chooseLanguage(lang);
    QVERIFY(m.start());
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));
    m.click("Com_about", lang);
    const QString full = QStringLiteral(" Grup de treball d'Enginyeria Pelnor");
    XWindow about;
    QVERIFY2(XSession::waitFor(
                 [&] {
                     for (const XWindow& w : m.windows())
                         if (w.id != host.id && w.client.size() == QSize(px(7515), px(5505))) about = w;
                     return about.valid();
                 },
                 kAppears),
             "the about window did not open");
    // Typing takes 37 ticks of 80 ms, then ten blinks of 100 ms: watch through the first blinks.
    QStringList seen;
    XSession::waitFor(
        [&] {
            const QString title = m_x.window(about.id).title;
            if (seen.isEmpty() || seen.last() != title) seen.append(title);
            return seen.size() > 3 && seen.last() == full && seen.count(QStringLiteral(" ")) >= 3;
        },
        8000);
    for (const QString& title : seen)
        QVERIFY2(full.startsWith(title) && !title.isEmpty(),
                 qPrintable(QStringLiteral("the title bar read \"%1\"").arg(title)));
    QVERIFY2(seen.contains(full), qPrintable(seen.join(QStringLiteral(" | "))));
    QVERIFY2(seen.count(QStringLiteral(" ")) >= 3, qPrintable(seen.join(QStringLiteral(" | "))));
    keepMoment(m_x, "about");
}

// "Guardar" puts the record into the data file while the program stays open; "Preparar envío"
// makes the incident's bundle beside it and hands it to the mail program (a stand-in xdg-email
// that keeps its arguments).
void TestSession::saveAndSendWhileOpen() {
    QFETCH(Lang, lang);
    const bool es = lang == Lang::Spanish;
    Morvex m(m_x);
    m.chooseLanguage(lang);
    IncidentRecord record = filledRecord();
    // Row 1 complete, so the row pass after the save finds nothing to say.
    const std::pair<const char*, const char*> row1[] = {{"txtFields(42)", "45"},
                                                        {"txtFields(5)", "62"},
                                                        {"txtFields(20)", "1E-5"},
                                                        {"Combo6", "Buena"},
                                                        {"Check(0)", "1"}};
    for (const auto& [control, value] : row1)
        record.setField(fieldIndexOfControl(control), QString::fromLatin1(value));
    m.storeRecord(record);
    QTemporaryDir bin;
    const QString argsFile = bin.filePath(QStringLiteral("args"));
    {
        QFile script(bin.filePath(QStringLiteral("xdg-email")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\n"
                                    "mv '%1.part' '%1'\n")
                         .arg(argsFile)
                         .toUtf8());
    }
    QVERIFY(QFile::setPermissions(bin.filePath(QStringLiteral("xdg-email")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m.putFirstOnPath(bin.path());
    QVERIFY(m.start());
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));

    QVERIFY2(m.clickAndWaitForChange("ComModificar", lang, "ComModificar"),
             "Modificar did not start editing");
    m.click("TextContactoEmpresa", lang);
    m_x.key(QStringLiteral("ctrl+a"));
    m_x.type(QStringLiteral("Antenas Puig"));
    m.click("ComModificar", lang); // "Guardar"
    const int company = fieldIndexOfControl("TextContactoEmpresa");
    QVERIFY2(XSession::waitFor(
                 [&] { return m.storedRecord().value(company) == QStringLiteral("Antenas Puig"); }, kAppears),
             "the data file does not hold the saved record");
    QVERIFY(m.running());
    QVERIFY(m.stays(host.id));
    QVERIFY(m.dialogsOf(host).isEmpty());

    QVERIFY2(m.clickAndWaitForChange("Com_imp", lang, "List_imp"), "the print panel did not open");
    m.click("List_imp", lang);
    m_x.type(es ? QStringLiteral("Preparar env") : QStringLiteral("Preparar envi"));
    m.click("Com_elige_imp", lang);
    // A fresh settings file: the working group's address is asked for, with nothing offered.
    const XWindow ask = m.waitTitled(es ? QStringLiteral("Dirección del grupo de trabajo")
                                        : QStringLiteral("Adreça del grup de treball"));
    QVERIFY2(ask.valid(), "the first send did not ask for the address");
    keepMoment(m_x, "address");
    m_x.activate(ask.id);
    m_x.type(QStringLiteral("grupo.ingenieria@operador.es"));
    m_x.key(QStringLiteral("Return"));
    QVERIFY(m.waitGone(ask.id));
    QVERIFY2(XSession::waitFor([&] { return QFile::exists(argsFile); }, kAppears),
             "the mail program was not called");
    QFile args(argsFile);
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QStringList given = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(given.value(0), QStringLiteral("--attach"));
    const QString sent = given.value(1);
    // Kept in the outbox beside the data file.
    QCOMPARE(QFileInfo(sent).absolutePath(), QFileInfo(m.file("Morvex_enviadas/x")).absolutePath());
    QVERIFY2(QFileInfo(sent).fileName().startsWith(QStringLiteral("Morvex_2012-03-05_Antenas-Puig_")),
             qPrintable(sent));
    QCOMPARE(given.value(2), QStringLiteral("--subject"));
    QVERIFY2(given.value(3).contains(QStringLiteral("Antenas Puig")), qPrintable(given.value(3)));
    QCOMPARE(given.value(4), QStringLiteral("--body"));
    QVERIFY2(given.contains(QStringLiteral("Empresa: Antenas Puig")),
             qPrintable(given.join(QLatin1Char('|'))));
    QVERIFY2(given.contains(QStringLiteral("  Canal 45, dBµV 62, CBER 1E-5, Buena")),
             qPrintable(given.join(QLatin1Char('|'))));
    // The address typed, never the placeholder.
    QCOMPARE(given.last(), QStringLiteral("grupo.ingenieria@operador.es"));
    QVERIFY(!given.join(QLatin1Char('|')).contains(QStringLiteral("example.com")));
    const bundle::ReceivedFile received = bundle::readReceivedFile(sent);
    QVERIFY2(received.ok, qPrintable(received.reason));
    QCOMPARE(IncidentRecord::fromBytes(received.incident.record).value(company),
             QStringLiteral("Antenas Puig"));
    QVERIFY(m.dialogsOf(host).isEmpty());
}

// Two incidents from one folder, as an installer sends them over the months: A with its four
// pictures, then B, begun from A's company in the window of sent incidents (or by hand, with the
// clearing button). The first send asks for the working group's address (a fresh settings
// file); a stand-in xdg-email records what each send hands over. What goes wrong is gathered
// and the flow goes on where it can, so that a run against an older build names every fault.
void TestSession::manyIncidentsFromOneFolder_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<bool>("fromOutbox");
    QTest::newRow("es") << Lang::Spanish << true;
    QTest::newRow("ca") << Lang::Catalan << true;
    QTest::newRow("es, B begun by hand") << Lang::Spanish << false;
}

void TestSession::manyIncidentsFromOneFolder() {
    QFETCH(Lang, lang);
    QFETCH(bool, fromOutbox);
    const bool es = lang == Lang::Spanish;
    QStringList faults;
    auto expect = [&faults](bool ok, const QString& what) {
        if (!ok) faults << what;
        return ok;
    };
    Morvex m(m_x);
    m.chooseLanguage(lang);
    IncidentRecord a = filledRecord();
    const std::pair<const char*, const char*> row1[] = {
        {"txtFields(42)", "45"}, {"txtFields(5)", "62"}, {"txtFields(20)", "1E-5"},
        {"Combo6", "Buena"},     {"Check(0)", "1"},      {"TextContactoEmpresa", "Antenas Puig"}};
    for (const auto& [control, value] : row1)
        a.setField(fieldIndexOfControl(control), QString::fromLatin1(value));
    m.storeRecord(a);
    // A was started an hour ago and its four pictures packed for it since.
    const QDateTime startA = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(outbox::writeIncidentStart(m.programFolder(), startA));
    {
        QFile archive(m.file("Morvex_picture.dat"));
        QVERIFY(archive.open(QIODevice::WriteOnly));
        QByteArray bytes(4, '\0');
        bytes[0] = 4;
        for (int i = 0; i < 4; ++i) {
            const QByteArray name = QByteArray("captura") + QByteArray::number(i) + ".jpg";
            const char head[12] = {char(i), 0, 0, 0, 8, 0, 0, 0, char(name.size()), 0, 0, 0};
            bytes += QByteArray(head, 12) + name + QByteArray(8, char('a' + i));
        }
        QVERIFY(archive.write(bytes) == bytes.size());
    }
    QVERIFY(pictures::writeProvenance(m.programFolder(), identityOf(a, startA), startA.addSecs(600)));
    // B, whole, in the copy the paste button brings back.
    IncidentRecord b = a;
    b.setField(fieldIndexOfControl("Label_fecha"), QStringLiteral("06/03/2012"));
    b.setField(fieldIndexOfControl("txtFields(42)"), QStringLiteral("47"));
    {
        IniDocument edicion;
        for (const transfer::Entry& e : transfer::entries())
            edicion.setValue(QString::fromUtf8(e.key), QString::fromLatin1(transfer::kValueKey),
                             b.value(fieldIndexOfControl(e.control)));
        QVERIFY(edicion.save(m.file("Edicion.ini")));
    }
    QTemporaryDir bin;
    {
        QFile script(bin.filePath(QStringLiteral("xdg-email")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\nd='%1'; n=1\nwhile [ -e \"$d/args.$n\" ]; do n=$((n+1)); done\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/part\"\n"
                           "mv \"$d/part\" \"$d/args.$n\"\n")
                .arg(bin.path())
                .toUtf8());
    }
    QVERIFY(QFile::setPermissions(bin.filePath(QStringLiteral("xdg-email")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m.putFirstOnPath(bin.path());
    auto handedOver = [&](int n) {
        QStringList given;
        const QString path = bin.filePath(QStringLiteral("args.%1").arg(n));
        if (!XSession::waitFor([&] { return QFile::exists(path); }, kAppears)) return given;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            given = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return given;
    };
    const QString address = QStringLiteral("grupo.ingenieria@operador.es");
    const QString addressTitle =
        es ? QStringLiteral("Dirección del grupo de trabajo") : QStringLiteral("Adreça del grup de treball");
    QVERIFY(m.start());
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));

    // "Preparar envío"; the address typed (or the one offered taken) when asked.
    auto send = [&](bool typeIt) {
        m.click("Com_imp", lang);
        QTest::qWait(300);
        m.click("List_imp", lang);
        m_x.type(es ? QStringLiteral("Preparar env") : QStringLiteral("Preparar envi"));
        m.click("Com_elige_imp", lang);
        const XWindow ask = m.waitTitled(addressTitle, 8000);
        if (!expect(ask.valid(), QStringLiteral("no question for the address"))) return;
        m_x.activate(ask.id);
        if (typeIt) m_x.type(address);
        m_x.key(QStringLiteral("Return"));
        m.waitGone(ask.id);
    };
    auto picturesIn = [](const QString& bundlePath) {
        const bundle::ReceivedFile received = bundle::readReceivedFile(bundlePath);
        return received.ok ? int(received.incident.pictures.size()) : -1;
    };

    // A: its own pictures go, without a question.
    send(true);
    const QStringList sentA = handedOver(1);
    QVERIFY2(!sentA.isEmpty(), "the mail program was not called for A");
    expect(sentA.last() == address, QStringLiteral("A went to ") + sentA.last());
    expect(sentA.contains(QStringLiteral("--body")), QStringLiteral("A's mail has no text"));
    expect(picturesIn(sentA.value(1)) == 4, QStringLiteral("A's bundle does not hold its four pictures"));
    expect(QFileInfo(sentA.value(1)).absolutePath() == QFileInfo(m.file("Morvex_enviadas/x")).absolutePath(),
           QStringLiteral("A's bundle is not in the outbox"));
    expect(m.dialogsOf(host).isEmpty(), QStringLiteral("a box after sending A"));
    expect(!QFile::exists(m.file("Morvex_picture.dat")),
           QStringLiteral("A's pictures stayed for the next incident"));

    const int company = fieldIndexOfControl("TextContactoEmpresa");
    const int channel = fieldIndexOfControl("txtFields(42)");
    const int date = fieldIndexOfControl("Label_fecha");
    if (fromOutbox) {
        // B from A's company, in the window of sent incidents: the newest is chosen; Alt+N.
        m.click("Com_enviadas", lang);
        QTest::qWait(500);
        m_x.key(QStringLiteral("alt+n"));
        const QString listTitle =
            es ? QStringLiteral("Incidencias enviadas") : QStringLiteral("Incidències enviades");
        const XWindow confirm = m.waitTitled(listTitle, 8000);
        QVERIFY2(expect(confirm.valid(), QStringLiteral("no new incident offered from the outbox")),
                 qPrintable(faults.join(QStringLiteral("; "))));
        m_x.activate(confirm.id);
        m_x.key(QStringLiteral("s"));
        QVERIFY(m.waitGone(confirm.id));
        QVERIFY2(XSession::waitFor([&] { return m.storedRecord().value(date).isEmpty(); }, kAppears),
                 "the new incident is not in the data file");
        const IncidentRecord fresh = m.storedRecord();
        expect(fresh.value(company) == QStringLiteral("Antenas Puig") &&
                   fresh.value(fieldIndexOfControl("TextCorreo")) ==
                       a.value(fieldIndexOfControl("TextCorreo")),
               QStringLiteral("the new incident lost A's company section"));
        expect(fresh.value(channel).isEmpty() && fresh.value(fieldIndexOfControl("textComentario")).isEmpty(),
               QStringLiteral("the new incident kept more than A's company section"));
    } else {
        // By hand: "Modificar", the clearing button.
        m.click("ComModificar", lang);
        QTest::qWait(300);
        m.click("Com_borra_tex", lang);
        QTest::qWait(300);
    }

    // "Empezar", no date from the picker, the rest pasted, "Guardar".
    m.click("Com_nuevo", lang);
    XWindow picker;
    QVERIFY(XSession::waitFor(
        [&] {
            const QList<XWindow> d = m.dialogsOf(host);
            if (!d.isEmpty()) picker = d.first();
            return picker.valid();
        },
        kAppears));
    m_x.key(QStringLiteral("Escape"));
    QVERIFY(m.waitGone(picker.id));
    m.click("Com_paste", lang);
    QTest::qWait(300);
    m.click("ComModificar", lang); // "Guardar"
    QVERIFY2(
        XSession::waitFor([&] { return m.storedRecord().value(channel) == QStringLiteral("47"); }, kAppears),
        "B was not saved");
    QVERIFY(m.dialogsOf(host).isEmpty());

    // B goes with the address offered, and without A's pictures.
    send(false);
    const QStringList sentB = handedOver(2);
    QVERIFY2(!sentB.isEmpty(), "the mail program was not called for B");
    expect(sentB.last() == address, QStringLiteral("B went to ") + sentB.last());
    expect(
        bundle::readReceivedFile(sentB.value(1)).ok &&
            IncidentRecord::fromBytes(bundle::readReceivedFile(sentB.value(1)).incident.record).value(date) ==
                QStringLiteral("06/03/2012"),
        QStringLiteral("B's bundle does not hold B"));
    expect(picturesIn(sentB.value(1)) == 0, QStringLiteral("B's bundle holds A's pictures"));
    expect(m.dialogsOf(host).isEmpty(), QStringLiteral("a box after sending B"));

    if (fromOutbox) {
        // The list shows both, as a user copies it.
        m.click("Com_enviadas", lang);
        QTest::qWait(500);
        const QString listed = m_x.copyBoxText();
        keepMoment(m_x, "outbox");
        expect(listed.contains(QStringLiteral("05/03/2012\tAntenas Puig")) &&
                   listed.contains(QStringLiteral("06/03/2012\tAntenas Puig")),
               QStringLiteral("the outbox does not list both: ") + listed);
    }

    m_x.activate(host.id);
    m_x.key(QStringLiteral("alt+F4"));
    QVERIFY2(m.waitForEnd(kGoes), "the program did not end");
    expect(!QFile::exists(m.file("Morvex.lock")), QStringLiteral("the lock was left behind"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"

void TestSession::importMeasurements() {
    // "Importar medidas" as an installer uses it: the file dialog, the preview, the rows filled,
    // the norm marks beside them. One file per language: the Spanish meter's semicolon file with
    // decimal commas, the Catalan one's tab file in Windows-1252.
    QFETCH(Lang, lang);
    const bool es = lang == Lang::Spanish;
    Morvex m(m_x);
    m.chooseLanguage(lang);
    m.storeRecord(filledRecord());
    const QString file = QStringLiteral(MORVEX_METER_DATA "/") +
                         (es ? QStringLiteral("semicolon_es_bom.csv") : QStringLiteral("tab_ca_cp1252.txt"));
    QVERIFY(m.start());
    const XWindow host = m.waitHost();
    QVERIFY2(host.valid(), qPrintable(m.log()));
    m.click("ComModificar", lang); // "Modificar": editing, the tool panel on
    QTest::qWait(300);
    QVERIFY(m.dialogsOf(host).isEmpty());

    m.click("Com_importar", lang);
    const XWindow chooser = m.waitTitled(es ? QStringLiteral("Importar medidas del medidor de campo")
                                            : QStringLiteral("Importar mesures del mesurador de camp"));
    QVERIFY2(chooser.valid(), "the file dialog did not open");
    m_x.activate(chooser.id);
    m_x.type(file);
    m_x.key(QStringLiteral("Return"));
    QVERIFY(m.waitGone(chooser.id));

    const XWindow preview = m.waitTitled(es ? QStringLiteral("Importar medidas: vista previa")
                                            : QStringLiteral("Importar mesures: vista prèvia"));
    QVERIFY2(preview.valid(), "the preview did not open");
    QVERIFY(m.stays(preview.id));
    keepMoment(m_x, "preview");
    // Nothing is typed into the form while the preview is up.
    m_x.activate(preview.id);
    m_x.key(QStringLiteral("Return")); // "Importar", the preview's default button
    QVERIFY(m.waitGone(preview.id));
    QVERIFY(m.dialogsOf(host).isEmpty()); // the rows were empty: no question
    keepMoment(m_x, "rows");

    // The rows as a user reads them back: each box selected and copied.
    auto boxText = [&](int row, layout::Column column) {
        m_x.click(m.onEditor(rowBoxPlace(row, column).center()));
        m_x.key(QStringLiteral("ctrl+a"));
        return m_x.copyBoxText();
    };
    using C = layout::Column;
    const QStringList row1 = {boxText(1, C::Channel), boxText(1, C::Level), boxText(1, C::Cber),
                              boxText(1, C::Mer), boxText(1, C::Cn)};
    const QStringList expected = es ? QStringList{"21", "62.5", "1.2E-6", "31.2", "33.8"}
                                    : QStringList{"23", "61.4", "2.0E-5", "30.8", "32.1"};
    QCOMPARE(row1, expected);
    QCOMPARE(boxText(4, C::Channel), es ? QStringLiteral("44") : QStringLiteral("45"));

    // The marks: row 1 meets the norm (green); the Catalan file's row 3 has 72.3 dBµV (red).
    auto markColour = [&](int row, const QColor& colour) {
        const QRect mark(m.onEditor(QPoint(px(4395), px(layout::rowTop(row) + 90))), QSize(px(135), px(135)));
        return XSession::waitFor([&] { return pixelsOf(m_x.grab(mark), colour, 60) >= 6; }, 4000);
    };
    QVERIFY2(markColour(1, QColor(40, 180, 40)), "no green mark beside row 1");
    if (!es) QVERIFY2(markColour(3, QColor(230, 30, 30)), "no red mark beside row 3");
    QVERIFY(!markColour(5, QColor(40, 180, 40))); // an empty row has none
}
