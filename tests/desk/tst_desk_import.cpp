// The desk's imports: off the window's thread, file by file, and the inbox that reads a file
// only once it stands still and whole, remembers what failed and never reads blindly again the
// file that ended the program. On SQLite and on the PostgreSQL test cluster.

#include "desk/desk_window.h"
#include "desk/import_panel.h"
#include "desk/inbox.h"
#include "desk_fixture.h"
#include "lang/import_texts.h"
#include "pg_test_cluster.h"
#include "scripted_prompts.h"
#include "test_services.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// How long the window's event loop may stand still while an import runs beside it. The
// sanitizer build runs unoptimised and several times slower, beside every other test; an import
// on the window's own thread would still stop it for seconds there.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kLongestPause = 500;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr qint64 kLongestPause = 500;
#else
constexpr qint64 kLongestPause = 100;
#endif
#else
constexpr qint64 kLongestPause = 100;
#endif

using namespace morvex;
using namespace morvex::desk;
using exporting::DatabaseTarget;

namespace {

using test::ScriptedPrompts;

QString countText(DeskWindow& w) {
    return w.findChild<QLabel*>(QStringLiteral("deskCount"))->text();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool appendBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(bytes) == bytes.size();
}

QByteArray fixtureBytes(int i) {
    return test::fixtureRecord(i).bytes();
}

// The files of the panel's list, top to bottom, with their result texts.
QStringList panelLines(DeskWindow& w) {
    QStringList lines;
    QTreeWidget* list = w.importPanel();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        lines.append(QFileInfo(list->topLevelItem(i)->toolTip(1)).fileName() + QStringLiteral(": ") +
                     list->topLevelItem(i)->text(2));
    return lines;
}

bool idle(DeskWindow& w, int ms = 60000) {
    return QTest::qWaitFor([&] { return !w.imports()->busy(); }, ms);
}

} // namespace

class TestDeskImport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void importListsWhatBecameOfEachFile_data() { engines(); }
    void importListsWhatBecameOfEachFile();
    void inboxReadsAFileOnceItStandsStillAndWhole_data() { engines(); }
    void inboxReadsAFileOnceItStandsStillAndWhole();
    void inboxRemembersWhatFailedUntilItChanges_data() { engines(); }
    void inboxRemembersWhatFailedUntilItChanges();
    void inboxDoesNotReadBlindlyTheFileThatEndedTheProgram_data() { engines(); }
    void inboxDoesNotReadBlindlyTheFileThatEndedTheProgram();
    void theWindowAnswersDuringTenThousandFiles();
    void stopKeepsWhatWasImported();

private:
    void engines() {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }
    DatabaseTarget target(bool postgres, const QTemporaryDir& dir) {
        if (!postgres) return DatabaseTarget::sqlite(dir.filePath(QStringLiteral("mesa.db")));
        QString error;
        return *DatabaseTarget::postgres(m_cluster.connection(m_cluster.createDatabase()), &error);
    }
    PgTestCluster m_cluster;
};

void TestDeskImport::init() {
    const char* tag = QTest::currentDataTag();
    if (tag && qstrcmp(tag, "postgres") == 0 && !m_cluster.available()) QSKIP(qPrintable(m_cluster.reason()));
}

void TestDeskImport::importListsWhatBecameOfEachFile() {
    QFETCH(bool, postgres);
    test::TestServices services;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    auto window = std::make_unique<DeskWindow>(Lang::Spanish, services.services(), prompts);
    QVERIFY(window->openDatabase(target(postgres, dir)));
    const QString inbox = dir.filePath(QStringLiteral("recibidos"));
    QVERIFY(QDir().mkpath(inbox + QStringLiteral("/sub")));
    QVERIFY(test::writeFixtureFile(1, inbox + QStringLiteral("/a.dat")));
    QVERIFY(test::writeFixtureFile(2, inbox + QStringLiteral("/sub/b.dat")));
    QVERIFY(test::writeFixtureFile(1, inbox + QStringLiteral("/c_copia.dat"))); // the same record again
    QVERIFY(writeBytes(inbox + QStringLiteral("/d_vacio.dat"), QByteArray(100, ' ')));
    window->importPaths({inbox});
    QVERIFY(idle(*window));
    const QList<ImportLine> lines = window->imports()->lastResult().lines;
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0].result, ImportLine::Result::Added);
    QCOMPARE(lines[1].result, ImportLine::Result::AlreadyThere);
    QCOMPARE(lines[1].detail, inbox + QStringLiteral("/a.dat"));
    QCOMPARE(lines[2].result, ImportLine::Result::Skipped);
    QVERIFY2(lines[2].detail.contains(QStringLiteral("an incomplete data file (100 bytes")),
             qPrintable(lines[2].detail));
    QCOMPARE(lines[3].result, ImportLine::Result::Added);
    // The panel shows every file, the skipped one with its reason; nothing is deleted.
    const QStringList shown = panelLines(*window);
    QCOMPARE(shown.size(), 4);
    QVERIFY2(shown.filter(QStringLiteral("d_vacio.dat: no importado: ")).size() == 1,
             qPrintable(shown.join('\n')));
    QVERIFY(QFile::exists(inbox + QStringLiteral("/d_vacio.dat")));
    QCOMPARE(countText(*window), QStringLiteral("2 incidencias"));
    QVERIFY(!window->imports()->progressBar()->isVisible());
}

// A data file copied slowly: 3000 bytes, a pause, then the rest. It is read once, whole.
void TestDeskImport::inboxReadsAFileOnceItStandsStillAndWhole() {
    QFETCH(bool, postgres);
    test::TestServices services;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    auto window = std::make_unique<DeskWindow>(Lang::Spanish, services.services(), prompts);
    QVERIFY(window->openDatabase(target(postgres, dir)));
    const QString inbox = dir.filePath(QStringLiteral("entrada"));
    QVERIFY(QDir().mkpath(inbox));
    const QString file = inbox + QStringLiteral("/nueva.dat");
    const QByteArray whole = fixtureBytes(5);
    QVERIFY(writeBytes(file, whole.left(3000)));
    window->watchInbox(inbox); // first look
    services.clock.advance(6000);
    window->scanInbox(); // still for six seconds, but not a whole record yet
    QVERIFY(!window->imports()->busy());
    QCOMPARE(window->inboxWatch()->waiting(), 1);
    QVERIFY(appendBytes(file, whole.mid(3000)));
    window->scanInbox(); // it changed: a new wait begins
    services.clock.advance(4999);
    window->scanInbox();
    QVERIFY(!window->imports()->busy());
    services.clock.advance(1);
    window->scanInbox(); // five seconds still, and whole
    QVERIFY(idle(*window));
    QCOMPARE(panelLines(*window), QStringList{QStringLiteral("nueva.dat: añadida")});
    services.clock.advance(10000);
    window->scanInbox(); // read once only
    QVERIFY(idle(*window));
    QCOMPARE(window->importPanel()->topLevelItemCount(), 1);
    QCOMPARE(countText(*window), QStringLiteral("1 incidencia"));
    // A bundle still being copied (its ZIP directory not there yet) waits too.
    const QString half = inbox + QStringLiteral("/llegando.zip");
    QVERIFY(writeBytes(half, QByteArray("PK\x03\x04", 4) + QByteArray(5000, 'x')));
    services.clock.advance(1000);
    window->scanInbox();
    services.clock.advance(10000);
    window->scanInbox();
    QVERIFY(!window->imports()->busy());
    QCOMPARE(window->importPanel()->topLevelItemCount(), 1);
}

// A file that fails is remembered in the database (path, size, time, SHA-256): not read again,
// not after a restart either, until it changes.
void TestDeskImport::inboxRemembersWhatFailedUntilItChanges() {
    QFETCH(bool, postgres);
    test::TestServices services;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const DatabaseTarget db = target(postgres, dir);
    const QString inbox = dir.filePath(QStringLiteral("entrada"));
    QVERIFY(QDir().mkpath(inbox));
    const QString bad = inbox + QStringLiteral("/roto.dat");
    QVERIFY(writeBytes(bad, QByteArray(100, 'x')));
    QVERIFY(test::writeFixtureFile(8, inbox + QStringLiteral("/buena.dat")));
    {
        DeskWindow window(Lang::Spanish, services.services(), prompts);
        QVERIFY(window.openDatabase(db));
        window.watchInbox(inbox);
        services.clock.advance(5000);
        window.scanInbox(); // the whole one is read; the short one waits to grow
        QVERIFY(idle(window));
        QCOMPARE(panelLines(window), QStringList{QStringLiteral("buena.dat: añadida")});
        services.clock.advance(kInboxGiveUp);
        window.scanInbox(); // it never grew: read, and its reason shown
        QVERIFY(idle(window));
        QCOMPARE(window.importPanel()->topLevelItemCount(), 2);
        QVERIFY(panelLines(window)[1].startsWith(QStringLiteral("roto.dat: no importado: ")));
        QString error;
        const auto failed = window.store().failedFiles(&error);
        QVERIFY2(failed, qPrintable(error));
        QCOMPARE(failed->size(), 1);
        QCOMPARE(failed->at(0).path, bad);
        QCOMPARE(failed->at(0).size, 100);
        QCOMPARE(failed->at(0).sha256,
                 QString::fromLatin1(
                     QCryptographicHash::hash(QByteArray(100, 'x'), QCryptographicHash::Sha256).toHex()));
        QCOMPARE(failed->at(0).modified, QFileInfo(bad).lastModified().toMSecsSinceEpoch());
        services.clock.advance(kInboxGiveUp * 2);
        window.scanInbox();
        QVERIFY(idle(window));
        QCOMPARE(window.importPanel()->topLevelItemCount(), 2);
    }
    // The next start: the failed file is not read again (nothing about it in the panel).
    {
        DeskWindow window(Lang::Spanish, services.services(), prompts);
        QVERIFY(window.openDatabase(db));
        window.resumeInbox();
        services.clock.advance(5000);
        window.scanInbox();
        QVERIFY(idle(window));
        QCOMPARE(panelLines(window).filter(QStringLiteral("roto.dat")), QStringList());
        // Until it changes: the installer sends it again, whole.
        QVERIFY(writeBytes(bad, fixtureBytes(9)));
        services.clock.advance(1000);
        window.scanInbox();
        services.clock.advance(5000);
        window.scanInbox();
        QVERIFY(idle(window));
        QCOMPARE(panelLines(window).filter(QStringLiteral("roto.dat")),
                 QStringList{QStringLiteral("roto.dat: añadida")});
        QString error;
        QCOMPARE(window.store().failedFiles(&error)->size(), 0);
        QCOMPARE(countText(window), QStringLiteral("2 incidencias"));
    }
}

// The file being read when the program ended (a crash, or a hang that someone ended) is noted
// beside the settings; at the next start it is remembered as failed and not read again.
void TestDeskImport::inboxDoesNotReadBlindlyTheFileThatEndedTheProgram() {
    QFETCH(bool, postgres);
    test::TestServices services;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString inbox = dir.filePath(QStringLiteral("entrada"));
    QVERIFY(QDir().mkpath(inbox));
    const QString culprit = inbox + QStringLiteral("/enorme.zip");
    QVERIFY(writeBytes(culprit, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')));
    QVERIFY(test::writeFixtureFile(3, inbox + QStringLiteral("/otra.dat")));
    DeskWindow window(Lang::Spanish, services.services(), prompts);
    QVERIFY(window.openDatabase(target(postgres, dir)));
    // What an inbox import notes while it reads a file, left behind as the program ended.
    const QString marker = window.inboxWatch()->markerFile();
    QVERIFY(QDir().mkpath(QFileInfo(marker).absolutePath()));
    QVERIFY(
        writeBytes(marker, QJsonDocument(QJsonObject{
                                             {QStringLiteral("path"), culprit},
                                             {QStringLiteral("size"), QFileInfo(culprit).size()},
                                             {QStringLiteral("modified"),
                                              double(QFileInfo(culprit).lastModified().toMSecsSinceEpoch())},
                                         })
                               .toJson()));
    window.watchInbox(inbox);
    QVERIFY(idle(window));
    QCOMPARE(panelLines(window), QStringList{QStringLiteral("enorme.zip: no importado: ") +
                                             texts::imports::stoppedReading.in(Lang::Spanish)});
    QVERIFY(!QFile::exists(marker));
    QString error;
    QCOMPARE(window.store().failedFiles(&error)->value(0).path, culprit);
    services.clock.advance(5000);
    window.scanInbox();
    QVERIFY(idle(window));
    QCOMPARE(panelLines(window).size(), 2);
    QCOMPARE(panelLines(window)[1], QStringLiteral("otra.dat: añadida"));
    QCOMPARE(countText(window), QStringLiteral("1 incidencia"));
}

// Ten thousand files dropped at once: the window's event loop keeps answering within 100 ms
// while they go in, and the panel and the table show them all at the end.
void TestDeskImport::theWindowAnswersDuringTenThousandFiles() {
    test::TestServices services;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString inbox = dir.filePath(QStringLiteral("lote"));
    QVERIFY(QDir().mkpath(inbox));
    constexpr int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i)
        QVERIFY(test::writeFixtureFile(i, inbox + QStringLiteral("/%1.dat").arg(i, 5, 10, QLatin1Char('0'))));
    DeskWindow window(Lang::Spanish, services.services(), prompts);
    window.resize(1200, 800);
    window.show();
    QVERIFY(window.openDatabase(DatabaseTarget::sqlite(dir.filePath(QStringLiteral("lote.db")))));
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    bool progressShown = false;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        progressShown |=
            window.imports()->progressBar()->isVisible() && window.imports()->progressBar()->value() > 0;
    });
    sinceTick.start();
    ticker.start();
    window.importPaths({inbox});
    QVERIFY(idle(window, 280000));
    ticker.stop();
    QVERIFY(progressShown);
    QCOMPARE(window.imports()->lastResult().summary.added, kFiles);
    QCOMPARE(window.importPanel()->topLevelItemCount(), kFiles);
    QCOMPARE(countText(window), QStringLiteral("%1 incidencias").arg(kFiles));
    qInfo("the event loop's longest pause during the import: %lld ms", longest);
    QVERIFY2(longest < kLongestPause,
             qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(longest)));
}

// Stop: the import ends after the file at work; what went in stays, and the rest is not read.
void TestDeskImport::stopKeepsWhatWasImported() {
    test::TestServices services;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString inbox = dir.filePath(QStringLiteral("lote"));
    QVERIFY(QDir().mkpath(inbox));
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i)
        QVERIFY(test::writeFixtureFile(i, inbox + QStringLiteral("/%1.dat").arg(i, 5, 10, QLatin1Char('0'))));
    DeskWindow window(Lang::Spanish, services.services(), prompts);
    window.show();
    QVERIFY(window.openDatabase(DatabaseTarget::sqlite(dir.filePath(QStringLiteral("lote.db")))));
    window.importPaths({inbox});
    QVERIFY(QTest::qWaitFor([&] { return window.imports()->progressBar()->value() > 0; }, 60000));
    QTest::mouseClick(window.imports()->stopButton(), Qt::LeftButton);
    QVERIFY(idle(window));
    const exporting::ImportSummary& s = window.imports()->lastResult().summary;
    QVERIFY(s.cancelled);
    QVERIFY2(s.read < kFiles, qPrintable(QString::number(s.read)));
    QCOMPARE(s.added, s.read);
    QCOMPARE(countText(window), QStringLiteral("%1 incidencias").arg(s.added));
}

QTEST_MAIN(TestDeskImport)
#include "tst_desk_import.moc"
