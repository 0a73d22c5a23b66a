#include "app/arranque.h"
#include "app/lazy_icon_style.h"
#include "app/mdi_morvex.h"
#include "calendar/calendar_settings.h"
#include "editor/incident_editor.h"
#include "record/data_file.h"
#include "settings/settings_catalogue.h"
#include "test_services.h"
#include "transfer/read_ini_file_mod.h"

#include "file_size_limit.h"
#include "full_disk.h"
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>

#include <QStatusBar>
#include <QtTest>

using namespace morvex;

namespace {

QString stored(const test::TestServices& ts, const SettingEntry& entry) {
    // A value that was never written reads as this marker.
    return ts.settings->read(settingApplication(entry), QString::fromUtf8(entry.section),
                             QString::fromUtf8(entry.key), QStringLiteral("<missing>"));
}

void store(test::TestServices& ts, const SettingEntry& entry, const QString& value) {
    QVERIFY(writeSetting(*ts.settings, entry, value));
}

// The data file in the program's own folder. Tests in which the program moves to the user folder
// call DataFile::pathIn on that folder instead, and use this path to check what was left behind.
QString dataPath(const test::TestServices& ts) {
    return DataFile::pathIn(ts.folders->program);
}

// A file that cannot be opened and an empty file give the same empty array. A before-and-after
// comparison therefore proves something only if the first reading is known to have content.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One launch of the program. The tests declare TestServices before the Run, so the run is
// destroyed first, while the services it was built from still exist.
struct Run {
    // The start happens inside the constructor: dialogs shown while starting are already recorded
    // when it returns. A hook or scripted answer meant for the start has to be set before the Run
    // is built.
    explicit Run(test::TestServices& ts) : startup(ts.services()) { started = startup.start(); }
    // Asked afresh at each call, not kept: it is null when the start was refused and again once
    // the host has taken the editor down.
    IncidentEditor* editor() const { return startup.editor(); }
    // Goes through the editor without testing it for null, so it may be used only after a start
    // that produced an editor and before that editor is deleted.
    template <class T> T* control(const char* name) const {
        return editor()->control<T>(QString::fromLatin1(name));
    }
    // Closes the host window as a user would. The result of the close is dropped; tests judge it
    // by the files, settings and dialogs that follow.
    void close() { startup.host()->close(); }
    Arranque_FRM startup;
    bool started = false;
};

} // namespace

class TestApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartWithAnEmptyStore();
    void secondStart();
    void languageWord_data();
    void languageWord();
    void choosingSpanishInTheCatalanEditor();
    void counterGoesOnFrom41();
    void unreadableCounterValues_data();
    void unreadableCounterValues();
    void counterStopsAtItsLargestValue_data();
    void counterStopsAtItsLargestValue();
    void settingsThatCannotBeWrittenAreToldOnce();
    void startWritesNothingBeforeTheFirstPaint();
    void startRemovesWhatKilledRunsLeft();
    void secondRecordIsKept();
    void answeringNoInEditingStoresOnlyTheCounter();
    void failedWriteAtCloseIsReportedAndCanBeRetried();
    void unusableProgramFolderFallsBackToTheUserFolder();
    void dataFileThatMayNotBeWrittenIsLeftAlone_data();
    void dataFileThatMayNotBeWrittenIsLeftAlone();
    void secondCopyOnTheSameFolderTouchesNothing();
    void installedProgramKeepsItsFilesInTheUserFolder();
    void installedProgramWithoutAUsableUserFolder();
    void hostWindow();
    void titleBarIconsAsTheToolkitDrawsThem();
};

void TestApp::firstStartWithAnEmptyStore() {
    test::TestServices ts;
    ts.dialogs.script = {MsgAnswer::Ok}; // the first-start greeting
    Run run(ts);
    QVERIFY(run.started);
    QCOMPARE(run.editor()->objectName(), QStringLiteral("Qor_Emp_Catalan_FRM"));

    QCOMPARE(ts.dialogs.shown.size(), 1);
    const MessageBoxRequest greeting = ts.dialogs.shown.first();
    QCOMPARE(greeting.title, QStringLiteral("Morvex"));
    QCOMPARE(greeting.icon, MsgIcon::Information);
    QCOMPARE(greeting.text, QStringLiteral("Aquesta és la primera vegada que s'arrenca el Morvex.\n\n"
                                           "Per començar a treballar pressiona el botó començar."));

    QVERIFY(!run.control<QRadioButton>("Option_castellano")->isEnabled());
    QVERIFY(!run.control<QRadioButton>("Option_catalan")->isEnabled());
    QVERIFY(run.control<QRadioButton>("Option_catalan")->isChecked());
    QVERIFY(!run.control<QCheckBox>("Check(3)")->isEnabled());
    QCOMPARE(run.control<QLabel>("lblRegistro")->text(), QString());
    QCOMPARE(run.control<QLabel>("lblBD")->text(), QString());
    QCOMPARE(run.startup.host()->windowTitle(),
             QStringLiteral("Grup de Treball  Pelnor  ENGINYERIA    { Morvex }   Ver.  1.2.4"));

    for (const char* ini : {"Start.ini", "Edicion.ini"}) {
        const QString path = QDir(ts.folders->program).filePath(QString::fromLatin1(ini));
        QCOMPARE(
            ReadIniFile_MOD::ReadIniValue(path, QStringLiteral("PrimeraVEZ"), QStringLiteral("Nuevo"), {}),
            QStringLiteral("StartINI"));
    }

    // The data file exists, empty, until the close writes record 1.
    QCOMPARE(QFileInfo(dataPath(ts)).size(), 0);
    QCOMPARE(stored(ts, setting::Sorvekhijo), QString()); // written back as read
    // The program-file setting had nothing stored: its default "Castellano" is written back.
    QCOMPARE(stored(ts, setting::LenguajeOpcion), QStringLiteral("Castellano"));

    run.close();
    // The untouched form: spaces, "2" in every check field, NUL reserved bytes.
    QCOMPARE(fileBytes(dataPath(ts)), IncidentRecord::blankForm().bytes());
    QCOMPARE(stored(ts, setting::NumTimes), QStringLiteral("1"));
    QCOMPARE(stored(ts, setting::RatioCatalan), QStringLiteral("True"));
    QCOMPARE(stored(ts, setting::RatioCastellano), QStringLiteral("False"));
    QCOMPARE(stored(ts, setting::Sorvekhijo), QString());
    for (const SettingEntry* s : {&setting::Button2, &setting::Selecion, &setting::Cerrar})
        QCOMPARE(stored(ts, *s), QStringLiteral("True"));
    for (const SettingEntry* s : {&setting::Button1, &setting::Select, &setting::Close})
        QCOMPARE(stored(ts, *s), QStringLiteral("False"));
    QCOMPARE(stored(ts, setting::IdiomaCaption),
             QStringLiteral("Posa la data en la qual es va fer el mesurament"));
    QCOMPARE(stored(ts, setting::LastTime), QStringLiteral("05/03/2012 10:30:00"));
    QCOMPARE(ts.dialogs.shown.size(), 1);
    QCOMPARE(ts.programEnd.calls, 0);
    // The host took the editor with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!run.editor());
}

void TestApp::secondStart() {
    test::TestServices ts;
    ts.dialogs.script = {MsgAnswer::Ok}; // the first-start greeting
    { Run(ts).close(); }
    ts.dialogs.shown.clear();
    ts.clock.time = QDateTime(QDate(2012, 3, 6), QTime(9, 0, 0));

    QString wordDuringLoad;
    Run run(ts);
    QCOMPARE(run.editor()->objectName(), QStringLiteral("Qor_Emp_Catalan_FRM"));
    QVERIFY(ts.dialogs.shown.isEmpty());
    QCOMPARE(run.control<QLabel>("lblRegistro")->text(), QStringLiteral("Morvex obert 2 vegades"));
    QCOMPARE(run.control<QLabel>("lblRegistro")->toolTip(),
             QStringLiteral("El Morvex va ser obert per última vegada el  05/03/2012 10:30:00"));
    QVERIFY(run.control<QRadioButton>("Option_castellano")->isEnabled());
    QVERIFY(run.control<QRadioButton>("Option_catalan")->isEnabled());
    // The load stored "Castalan"; the start-up wrote back what it had read.
    QCOMPARE(run.control<QLabel>("Label_Pasword")->text(), QStringLiteral("Castalan"));
    QCOMPARE(stored(ts, setting::Sorvekhijo), QString());
    run.close();
    QCOMPARE(stored(ts, setting::NumTimes), QStringLiteral("2"));
    QCOMPARE(stored(ts, setting::LastTime), QStringLiteral("06/03/2012 09:00:00"));
}

// The Spanish editor needs the exact word "Castellano". Another case, a trailing blank or another
// word gives the Catalan one, without an error.
void TestApp::languageWord_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("editor");
    QTest::newRow("Castellano") << "Castellano"
                                << "Qor_Emp_Castellano_FRM";
    QTest::newRow("lower case") << "castellano"
                                << "Qor_Emp_Catalan_FRM";
    QTest::newRow("trailing blank") << "Castellano "
                                    << "Qor_Emp_Catalan_FRM";
    QTest::newRow("Castalan") << "Castalan"
                              << "Qor_Emp_Catalan_FRM";
}

void TestApp::languageWord() {
    QFETCH(QString, word);
    QFETCH(QString, editor);
    test::TestServices ts;
    // A stored count above 0 makes this an ordinary start, with no greeting in the dialog list.
    // Many tests below store 3 for the same reason.
    store(ts, setting::NumTimes, QStringLiteral("3"));
    store(ts, setting::Sorvekhijo, word);
    Run run(ts);
    QCOMPARE(run.editor()->objectName(), editor);
    // The word goes back exactly as read. A value that was not recognised, such as "castellano",
    // is neither corrected nor replaced by the language actually used.
    QCOMPARE(stored(ts, setting::Sorvekhijo), word);
}

// The choice takes effect in two steps. The host title and the settings change with the click,
// while the editor already open stays the Catalan one; the Spanish editor opens at the next start.
void TestApp::choosingSpanishInTheCatalanEditor() {
    test::TestServices ts;
    // Needed for the click below: on a first start the language buttons are disabled and would not
    // react.
    store(ts, setting::NumTimes, QStringLiteral("5"));
    store(ts, setting::RatioCatalan, QStringLiteral("True"));
    store(ts, setting::RatioCastellano, QStringLiteral("False"));
    {
        // The inner block ends this launch before the next is built. A start is refused while
        // another run is open on the same folder, as secondCopyOnTheSameFolderTouchesNothing()
        // shows.
        Run run(ts);
        QCOMPARE(run.editor()->objectName(), QStringLiteral("Qor_Emp_Catalan_FRM"));
        QCOMPARE(run.startup.host()->windowTitle(),
                 QStringLiteral("Grup de Treball  Pelnor  ENGINYERIA    { Morvex }   Ver.  1.2.4"));
        QTest::mouseClick(run.control<QRadioButton>("Option_castellano"), Qt::LeftButton);
        QCOMPARE(run.startup.host()->windowTitle(),
                 QStringLiteral("Grupo de Trabajo INGENIERÍA Pelnor    { Morvex }   Ver.  1.2.4"));
        QCOMPARE(run.editor()->objectName(), QStringLiteral("Qor_Emp_Catalan_FRM"));
        // Checked before close(): the click itself stores the new language, so nothing here
        // depends on how the run ends.
        QCOMPARE(stored(ts, setting::Sorvekhijo), QStringLiteral("Castellano"));
        QCOMPARE(stored(ts, setting::Select), QStringLiteral("True"));
        QCOMPARE(stored(ts, setting::Selecion), QStringLiteral("False"));
        QCOMPARE(stored(ts, setting::IdiomaCaption),
                 QStringLiteral("Pon la fecha en la que se hizo la medición"));
        QCOMPARE(stored(ts, setting::RatioCastellano), QStringLiteral("True"));
        QCOMPARE(stored(ts, setting::RatioCatalan), QStringLiteral("False"));
        // A date picker opened now shows the Spanish buttons and title.
        const CalendarLook look = readCalendarLook(ts.settings.get());
        // The date picker takes its look from the store, not from the editor, so the settings just
        // written are enough to test it without opening the window. Select and Close belong to
        // Spanish, Selecion and Cerrar to Catalan.
        QVERIFY(look.selectVisible && look.closeVisible && !look.selecionVisible && !look.cerrarVisible);
        QCOMPARE(look.title, QStringLiteral("Pon la fecha en la que se hizo la medición"));
        run.close();
    }
    Run next(ts);
    QCOMPARE(next.editor()->objectName(), QStringLiteral("Qor_Emp_Castellano_FRM"));
    QVERIFY(next.control<QRadioButton>("Option_castellano")->isChecked());
    QVERIFY(!next.control<QRadioButton>("Option_catalan")->isChecked());
}

// 41 stored becomes 42 on the label at start and 42 in the store at close: the count rises once
// per run, not once at each end.
void TestApp::counterGoesOnFrom41() {
    test::TestServices ts;
    store(ts, setting::NumTimes, QStringLiteral("41"));
    store(ts, setting::Sorvekhijo, QStringLiteral("Castellano"));
    Run run(ts);
    QCOMPARE(run.control<QLabel>("lblRegistro")->text(), QStringLiteral("Morvex abierto 42 veces"));
    run.close();
    QCOMPARE(stored(ts, setting::NumTimes), QStringLiteral("42"));
}

void TestApp::unreadableCounterValues_data() {
    QTest::addColumn<QString>("numTimes");
    QTest::addColumn<QString>("lastTime");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tooltip");
    // An unreadable count starts again at 0, so this run is number 1 and the greeting returns,
    // even though the stored date is a valid one.
    QTest::newRow("not a number") << "muchas"
                                  << "01/02/2011 08:00:00"
                                  << ""
                                  << "";
    // An unreadable date does not affect the count, which goes from 7 to 8. The tooltip falls back
    // to the present time, here the test clock's 05/03/2012 10:30:00.
    QTest::newRow("not a date") << "7"
                                << "ayer"
                                << "Morvex obert 8 vegades"
                                << "El Morvex va ser obert per última vegada el  05/03/2012 10:30:00";
}

void TestApp::unreadableCounterValues() {
    QFETCH(QString, numTimes);
    QFETCH(QString, lastTime);
    QFETCH(QString, label);
    QFETCH(QString, tooltip);
    test::TestServices ts;
    store(ts, setting::NumTimes, numTimes);
    store(ts, setting::LastTime, lastTime);
    if (label.isEmpty()) ts.dialogs.script = {MsgAnswer::Ok}; // a first start's greeting
    Run run(ts);
    // A count that is not a number reads as 0: this is a first start again.
    QCOMPARE(run.editor()->runCount(), label.isEmpty() ? 1 : 8);
    QCOMPARE(ts.dialogs.shown.size(), label.isEmpty() ? 1 : 0);
    QCOMPARE(run.control<QLabel>("lblRegistro")->text(), label);
    QCOMPARE(run.control<QLabel>("lblRegistro")->toolTip(), tooltip);
}

void TestApp::counterStopsAtItsLargestValue_data() {
    QTest::addColumn<QString>("numTimes");
    // The largest 32-bit signed integer. Adding 1 for this run would overflow, so the count has to
    // be held where it is.
    QTest::newRow("largest") << "2147483647";
    // Digits too large for an int are brought down to 2147483647. They are not treated like
    // "muchas", which reads as 0 and would bring back the first-start greeting.
    QTest::newRow("beyond") << "99999999999";
}

// No overflow (which the sanitizer build turns into an abort at start-up): the count stays.
void TestApp::counterStopsAtItsLargestValue() {
    QFETCH(QString, numTimes);
    test::TestServices ts;
    store(ts, setting::NumTimes, numTimes);
    Run run(ts);
    QCOMPARE(run.editor()->runCount(), 2147483647);
    QCOMPARE(run.control<QLabel>("lblRegistro")->text(), QStringLiteral("Morvex obert 2147483647 vegades"));
    run.close();
    // The close must write the same number back. A wrapped value would be negative and would spoil
    // the next start as well.
    QCOMPARE(readSetting(*ts.settings, setting::NumTimes), QStringLiteral("2147483647"));
}

// The settings folder on a full disk: the program starts and closes as usual, says once that
// the settings could not be saved, and the earlier settings file stays whole.
void TestApp::settingsThatCannotBeWrittenAreToldOnce() {
    test::FullDisk disk;
    QString whyNot;
    if (!disk.mount(64, &whyNot)) QSKIP(qPrintable(whyNot));
    test::TestServices ts;
    const QString folder = disk.filePath(QStringLiteral("Morvex"));
    ts.settings = std::make_unique<SettingsStore>(folder);
    store(ts, setting::NumTimes, QStringLiteral("3"));
    const QString file = QDir(folder).filePath(QStringLiteral("Sorvek.ini"));
    const QByteArray before = fileBytes(file);
    QVERIFY(before.contains("NumTimes=3"));
    QVERIFY(disk.fill());
    ts.settings = std::make_unique<SettingsStore>(folder);
    ts.dialogs.script = {MsgAnswer::Ok};
    Run run(ts);
    QVERIFY(run.started);
    run.close();
    QCOMPARE(ts.dialogs.shown.size(), 1);
    const MessageBoxRequest box = ts.dialogs.shown.first();
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    QVERIFY2(box.text.startsWith(QStringLiteral("No s'han pogut desar els ajustos del Morvex")),
             qPrintable(box.text));
    // The system's reason, in the toolkit's words for the editor's language.
    const QString reason = QCoreApplication::translate("QIODevice", "No space left on device");
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QCOMPARE(fileBytes(file), before);
}

// The window comes first: the settings the start-up changes (the language words, the language
// choice's ten values) reach the disk after the host window has been drawn, in one write per file.
void TestApp::startWritesNothingBeforeTheFirstPaint() {
    test::TestServices ts;
    store(ts, setting::NumTimes, QStringLiteral("3"));
    const QString file = ts.settings->folder() + QStringLiteral("/Sorvek.ini");
    const QByteArray before = fileBytes(file);
    Run run(ts);
    QVERIFY(run.started);
    QCOMPARE(fileBytes(file), before);
    // The program file's own settings (named after the executable).
    const QString programFile = ts.settings->folder() + QLatin1Char('/') +
                                settingApplication(setting::LenguajeOpcion) + QStringLiteral(".ini");
    QVERIFY(!QFileInfo::exists(programFile));
    QVERIFY(run.startup.writesHeld());
    QVERIFY(QTest::qWaitForWindowExposed(run.startup.host()));
    QTRY_VERIFY(!run.startup.writesHeld());
    QVERIFY2(fileBytes(file).contains("Sorvekhijo="), fileBytes(file).constData());
    QVERIFY(fileBytes(programFile).contains("Castellano"));
    run.close();
}

// A killed run leaves its temporary files: the next start removes those of our own naming, in
// the program folder and the picture folder, and nothing else.
void TestApp::startRemovesWhatKilledRunsLeft() {
    test::TestServices ts;
    store(ts, setting::NumTimes, QStringLiteral("3"));
    // Supplies a process id that was real but no longer belongs to a running process, by starting
    // a command that ends at once.
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList{});
    QVERIFY(gone.waitForStarted());
    // Read before waitForFinished(), because QProcess gives 0 as the id once the process has
    // ended.
    const qint64 dead = gone.processId();
    QVERIFY(gone.waitForFinished());
    const QDir program(ts.folders->program);
    const QDir pictures(program.filePath(QStringLiteral("Morvex_capturas")));
    QVERIFY(QDir().mkpath(pictures.path()));
    // Two of the names carry the dead process's id and one carries none; all three must go. They
    // cover both folders that the start cleans.
    const QStringList leftovers{program.filePath(QStringLiteral(".mvx%1_0badcafe.tmp").arg(dead)),
                                program.filePath(QStringLiteral(".mvx1a2b3c4d.tmp")),
                                pictures.filePath(QStringLiteral(".Morvex_extract_%1_12.tmp").arg(dead))};
    // "notes.tmp" shares only the extension with the leftovers, so a clean-up that went by ".tmp"
    // alone would delete a user's file and fail here.
    const QStringList kept{program.filePath(QStringLiteral("notes.tmp")),
                           pictures.filePath(QStringLiteral("a.jpg"))};
    for (const QString& path : leftovers + kept) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        // The byte must reach the file before its time is set. Left in the buffer, it would be
        // written when the file closes and bring the time back to now.
        f.flush();
        // All the files get the same age of two minutes, so nothing but the name separates those
        // removed from those kept.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    }
    Run run(ts);
    QVERIFY(run.started);
    for (const QString& path : leftovers)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    for (const QString& path : kept)
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    run.close();
}

// A data file can hold more than the one record the editor works on. The close rewrites the first
// 4564 bytes and has to leave the rest as they were.
void TestApp::secondRecordIsKept() {
    test::TestServices ts;
    IncidentRecord first = IncidentRecord::blankForm();
    // A recognisable value in the first record. It shows at the end that the close wrote back what
    // was loaded, not a blank form.
    first.setField(fieldIndexOfKey("Instaladora_empresa"), QStringLiteral("Antenas Martí"));
    // One record's length of a single repeated byte, so any stray write past the first record
    // shows up in the comparison.
    const QByteArray second(4564, '\x7F');
    {
        QFile f(dataPath(ts));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(first.bytes() + second);
    }
    store(ts, setting::NumTimes, QStringLiteral("3"));
    Run run(ts);
    // Two records of 4564 bytes: the label gives the size of the whole file, not of the record on
    // screen.
    QCOMPARE(run.control<QLabel>("lblBD")->text(), QStringLiteral("9128 bytes"));
    QVERIFY(!run.control<QCheckBox>("Check(0)")->isEnabled());
    run.close();
    const QByteArray after = fileBytes(dataPath(ts));
    QCOMPARE(after.size(), 9128);
    QCOMPARE(after.mid(4564), second);
    QCOMPARE(IncidentRecord::fromBytes(after).value(fieldIndexOfKey("Instaladora_empresa")),
             QStringLiteral("Antenas Martí"));
}

void TestApp::answeringNoInEditingStoresOnlyTheCounter() {
    test::TestServices ts;
    store(ts, setting::NumTimes, QStringLiteral("3"));
    store(ts, setting::Sorvekhijo, QStringLiteral("Castellano"));
    Run run(ts);
    // In mode 1 a close asks about unsaved changes. The other tests never set it, and their close
    // writes the record without a question.
    run.editor()->Fijar_Modo(1);
    // Scripted only now: with 3 runs stored the start shows no dialog, so the answer goes to the
    // question asked on closing.
    ts.dialogs.script = {MsgAnswer::No};
    run.close();
    QCOMPARE(ts.dialogs.shown.size(), 1);
    const MessageBoxRequest q = ts.dialogs.shown.first();
    QCOMPARE(q.title, QStringLiteral("Se han realizado cambios sin guardar"));
    QCOMPARE(q.buttons, MsgButtons::YesNoOnly); // no escape answer
    QCOMPARE(q.icon, MsgIcon::None);
    QCOMPARE(q.text, QStringLiteral(
                         "No se puede salir en modo de edición sin antes guardar los cambios realizados."
                         "\r\n\r\n\r\n                    ¿Quieres guardar ahora los cambios realizados?"));
    QCOMPARE(ts.programEnd.calls, 1);
    // No discards the record but not the run: 3 + 1 = 4 is still stored.
    QCOMPARE(stored(ts, setting::NumTimes), QStringLiteral("4"));
    QCOMPARE(QFileInfo(dataPath(ts)).size(), 0); // nothing written
}

void TestApp::failedWriteAtCloseIsReportedAndCanBeRetried() {
    test::TestServices ts;
    store(ts, setting::NumTimes, QStringLiteral("3"));
    store(ts, setting::Sorvekhijo, QStringLiteral("Castellano"));
    Run run(ts);
    QVERIFY(ts.dialogs.shown.isEmpty());
    // The start-up's settings are written once the window is drawn, long before a close.
    QTRY_VERIFY(!run.startup.writesHeld());
    // Files may grow to 100 bytes only, as on a full disk: the record cannot be written.
    if (!test::FileSizeLimit::available()) QSKIP("needs a per-process file size limit");
    test::FileSizeLimit limit(100);
    QVERIFY(limit.active());
    ts.dialogs.script = {MsgAnswer::Retry, MsgAnswer::Cancel};
    // The settings written after the user gives up must not hit the limit.
    ts.dialogs.onShow = [&](const MessageBoxRequest&) {
        if (ts.dialogs.shown.size() == 2) limit.lift();
    };
    run.close();
    QCOMPARE(ts.dialogs.shown.size(), 2);
    for (const MessageBoxRequest& box : ts.dialogs.shown) {
        QCOMPARE(box.buttons, MsgButtons::RetryCancel);
        QCOMPARE(box.icon, MsgIcon::Critical);
        QCOMPARE(box.title, QStringLiteral("No se ha podido guardar la incidencia"));
        QVERIFY2(box.text.contains(dataPath(ts)), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("File too large")), qPrintable(box.text));
    }
    // Giving up lets the close go on.
    QCOMPARE(stored(ts, setting::NumTimes), QStringLiteral("4"));
}

void TestApp::unusableProgramFolderFallsBackToTheUserFolder() {
    test::TestServices ts;
    store(ts, setting::NumTimes, QStringLiteral("3"));
    // A folder where the data file should be: the file cannot be opened.
    QVERIFY(QDir().mkpath(dataPath(ts)));
    ts.dialogs.script = {MsgAnswer::Ok};
    Run run(ts);
    QCOMPARE(run.startup.dataFolder(), ts.folders->userData);
    QCOMPARE(ts.dialogs.shown.size(), 1);
    const QString text = ts.dialogs.shown.first().text;
    QVERIFY2(text.contains(dataPath(ts)), qPrintable(text));
    QVERIFY2(text.contains(ts.folders->userData), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("No es pot fer servir l'arxiu de dades")), qPrintable(text));
    QCOMPARE(run.editor()->dataFolder(), ts.folders->userData);
    // Every window the editor opens (the picture window, say) is given the folder in use.
    QCOMPARE(run.editor()->services().folders->programFolder(), ts.folders->userData);
    run.close();
    QCOMPARE(QFileInfo(DataFile::pathIn(ts.folders->userData)).size(), 4564);
}

void TestApp::dataFileThatMayNotBeWrittenIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Whoever runs the program (an administrator too), a data file without a write bit is not
    // written; nor is a link, whose target (any file of the system) would be overwritten.
    // The reason in the editor's language (Catalan, with an empty store).
    QTest::newRow("read-only") << "readonly"
                               << "Motiu: Arxiu de només lectura\n";
    QTest::newRow("link to another file") << "link"
                                          << "Motiu: és un enllaç simbòlic\n";
    QTest::newRow("dangling link") << "dangling"
                                   << "Motiu: és un enllaç simbòlic\n";
}

// The program says so and works in the user folder; the file and what a link points to stay.
void TestApp::dataFileThatMayNotBeWrittenIsLeftAlone() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    test::TestServices ts;
    store(ts, setting::NumTimes, QStringLiteral("3"));
    IncidentRecord record = IncidentRecord::blankForm();
    record.setField(fieldIndexOfKey("Instaladora_empresa"), QStringLiteral("Antenas Martí"));
    const QString other = ts.root() + QStringLiteral("/otro.dat");
    {
        QFile f(kind == u"readonly" ? dataPath(ts) : other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(record.bytes()), 4564);
    }
    if (kind == u"readonly")
        QVERIFY(QFile::setPermissions(dataPath(ts), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    if (kind == u"link") QVERIFY(QFile::link(other, dataPath(ts)));
    if (kind == u"dangling") QVERIFY(QFile::link(ts.root() + QStringLiteral("/nowhere.dat"), dataPath(ts)));
    // The box's own button, as the toolkit words it while the box is up.
    QString okButton;
    ts.dialogs.onShow = [&](const MessageBoxRequest&) {
        okButton = QCoreApplication::translate("QPlatformTheme", "OK");
    };
    ts.dialogs.script = {MsgAnswer::Ok};
    Run run(ts);
    QCOMPARE(run.startup.dataFolder(), ts.folders->userData);
    QCOMPARE(ts.dialogs.shown.size(), 1);
    const QString text = ts.dialogs.shown.first().text;
    QVERIFY2(text.contains(reason), qPrintable(text));
    QCOMPARE(okButton, QStringLiteral("D'acord"));
    QVERIFY2(text.contains(ts.folders->userData), qPrintable(text));
    run.close();
    if (kind != u"dangling") QCOMPARE(fileBytes(kind == u"readonly" ? dataPath(ts) : other), record.bytes());
    if (kind != u"readonly") QVERIFY(QFileInfo(dataPath(ts)).isSymLink());
    QVERIFY(!QFileInfo::exists(ts.root() + QStringLiteral("/nowhere.dat")));
    QCOMPARE(QFileInfo(DataFile::pathIn(ts.folders->userData)).size(), 4564);
}

void TestApp::secondCopyOnTheSameFolderTouchesNothing() {
    test::TestServices ts;
    store(ts, setting::NumTimes, QStringLiteral("3"));
    Run first(ts);
    QVERIFY(first.started);
    QTRY_VERIFY(!first.startup.writesHeld());
    const QString settingsFile = ts.settings->folder() + QStringLiteral("/Sorvek.ini");
    const QByteArray settingsBefore = fileBytes(settingsFile);
    const QDateTime settingsTime = QFileInfo(settingsFile).lastModified();

    ts.dialogs.script = {MsgAnswer::Ok};
    Run second(ts);
    QVERIFY(!second.started);
    QVERIFY(!second.editor());
    QCOMPARE(ts.dialogs.shown.size(), 1);
    QVERIFY(ts.dialogs.shown.first().text.contains(QStringLiteral("El Morvex ja està obert a la carpeta")));
    QVERIFY(ts.dialogs.shown.first().text.contains(ts.folders->program));
    QCOMPARE(fileBytes(settingsFile), settingsBefore);
    QCOMPARE(QFileInfo(settingsFile).lastModified(), settingsTime);
    QCOMPARE(QFileInfo(dataPath(ts)).size(), 0);

    first.close();
    QCOMPARE(QFileInfo(dataPath(ts)).size(), 4564);
}

// Installed into a system folder: the user's folder from the start, and no warning about the
// program's folder, which is read-only by design.
void TestApp::installedProgramKeepsItsFilesInTheUserFolder() {
    test::TestServices ts;
    ts.folders->installed = true;
    ts.dialogs.script = {MsgAnswer::Ok}; // the greeting
    Run run(ts);                         // a first start, so the INI files are written too
    QVERIFY(run.started);
    QCOMPARE(run.startup.dataFolder(), ts.folders->userData);
    QCOMPARE(run.editor()->services().folders->programFolder(), ts.folders->userData);
    QCOMPARE(ts.dialogs.shown.size(), 1);
    QVERIFY2(ts.dialogs.shown.first().text.startsWith(QStringLiteral("Aquesta és la primera vegada")),
             qPrintable(ts.dialogs.shown.first().text));
    for (const char* name : {"Start.ini", "Edicion.ini", "Morvex_datos.dat"})
        QVERIFY2(QFileInfo::exists(QDir(ts.folders->userData).filePath(QString::fromLatin1(name))), name);
    run.close();
    QCOMPARE(QFileInfo(DataFile::pathIn(ts.folders->userData)).size(), 4564);
    QCOMPARE(QDir(ts.folders->program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestApp::installedProgramWithoutAUsableUserFolder() {
    test::TestServices ts;
    ts.folders->installed = true;
    store(ts, setting::NumTimes, QStringLiteral("3"));
    QVERIFY(QDir().mkpath(DataFile::pathIn(ts.folders->userData)));
    ts.dialogs.script = {MsgAnswer::Ok};
    Run run(ts);
    QVERIFY(run.started);
    QCOMPARE(ts.dialogs.shown.size(), 1);
    const MessageBoxRequest box = ts.dialogs.shown.first();
    QCOMPARE(box.icon, MsgIcon::Critical);
    // The box names the file that could not be used, the user's, not the installed folder.
    QVERIFY2(box.text.contains(DataFile::pathIn(ts.folders->userData)), qPrintable(box.text));
    QVERIFY2(!box.text.contains(ts.folders->program), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("La incidència no es podrà desar.")), qPrintable(box.text));
    QCOMPARE(run.startup.dataFolder(), ts.folders->userData);
    QCOMPARE(QDir(ts.folders->program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestApp::hostWindow() {
    test::TestServices ts;
    store(ts, setting::NumTimes, QStringLiteral("3"));
    store(ts, setting::Sorvekhijo, QStringLiteral("Castellano"));
    Run run(ts);
    MDI_Morvex* host = run.startup.host();
    QVERIFY(host->isVisible());
    // 18075 x 9930 twips, and the status line below them.
    auto* status = host->findChild<QStatusBar*>(QStringLiteral("MDI_Morvex_status"));
    QVERIFY(status && status->isVisible());
    QCOMPARE(host->size(), QSize(1205, 662 + status->height()));
    QCOMPARE(status->geometry().top(), 662);
    run.editor()->showStatus(QStringLiteral("Guardado a las 10:30 en Morvex_datos.dat"));
    QCOMPARE(status->currentMessage(), QStringLiteral("Guardado a las 10:30 en Morvex_datos.dat"));
    QCOMPARE(host->windowTitle(),
             QStringLiteral("Grupo de Trabajo INGENIERÍA Pelnor    { Morvex }   Ver.  1.2.4"));
    QCOMPARE(run.editor()->width(), 1199);
    QCOMPARE(run.editor()->height(), 655);
    QVERIFY(run.editor()->isVisible());
    // Not started: Empezar shows.
    QVERIFY(run.control<QWidget>("Com_nuevo")->isVisible());
    QVERIFY(!run.control<QWidget>("ComModificar")->isVisible());
}

// The program's style reads the title-bar icons late; they are the toolkit's own when drawn.
void TestApp::titleBarIconsAsTheToolkitDrawsThem() {
    LazyIconStyle style;
    const QStyle* toolkit = style.baseStyle();
    QVERIFY(toolkit);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_TitleBarMenuButton, QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton,
          QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarNormalButton, QStyle::SP_DialogOkButton}) {
        const QIcon early = toolkit->standardIcon(which);
        // Asked for a picture first, as a document window asks for its menu icon when made.
        for (const QSize size : {QSize(16, 16), QSize(11, 13), QSize(32, 32)})
            QCOMPARE(style.standardIcon(which).pixmap(size).toImage(), early.pixmap(size).toImage());
        const QIcon late = style.standardIcon(which);
        QCOMPARE(late.isNull(), early.isNull());
        QCOMPARE(late.availableSizes(), early.availableSizes());
        for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
            QCOMPARE(late.actualSize(size), early.actualSize(size));
            QCOMPARE(late.pixmap(size).toImage(), early.pixmap(size).toImage());
            QCOMPARE(late.pixmap(size, QIcon::Disabled).toImage(),
                     early.pixmap(size, QIcon::Disabled).toImage());
        }
    }
}

// Creates the application object that the widgets need and runs the slots. The moc include below
// it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestApp)
#include "tst_app.moc"
