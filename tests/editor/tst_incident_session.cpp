// The incident session alone, without a window: the data file, the run counter, the first run's
// mark and what a close asks and writes.

#include "editor/core/incident_session.h"
#include "file_size_limit.h"
#include "record/field_catalogue.h"
#include "settings/settings_catalogue.h"
#include "test_services.h"
#include "transfer/ini_document.h"
#include "transfer/read_ini_file_mod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace morvex;

namespace {

using Outcome = IncidentSession::CloseOutcome;

// A session over a fresh folder whose form holds `form`; `numTimes` is the stored counter.
struct Fixture {
    explicit Fixture(Lang lang = Lang::Spanish, const QString& numTimes = QStringLiteral("3")) {
        if (!numTimes.isNull()) writeSetting(*ts.settings, setting::NumTimes, numTimes);
        form.setField(fieldIndexOfControl("TextContactoEmpresa"), QStringLiteral("Antenas Martí"));
        session = std::make_unique<IncidentSession>(lang, ts.services(), [this]() -> const IncidentRecord& {
            ++formReads;
            return form;
        });
    }
    QString dataPath() const { return DataFile::pathIn(ts.folders->program); }
    QByteArray dataBytes() const {
        QFile f(dataPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString stored(const SettingEntry& entry) const { return readSetting(*ts.settings, entry); }

    test::TestServices ts;
    IncidentRecord form = IncidentRecord::blankForm();
    int formReads = 0;
    std::unique_ptr<IncidentSession> session;
};

} // namespace

class TstIncidentSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataFileKeepsRecordOneAcrossRuns();
    void runCounter_data();
    void runCounter();
    void firstRunMarksBothCopies();
    void closeAsksAndWrites_data();
    void closeAsksAndWrites();
    void failedWriteNamesItsMomentAndMayBeRetried_data();
    void failedWriteNamesItsMomentAndMayBeRetried();
};

// A folder without a data file gets an empty one and no report; what is written from the form
// is read back by the next run, and the size label shows the record's size.
void TstIncidentSession::dataFileKeepsRecordOneAcrossRuns() {
    Fixture f;
    QVERIFY(!f.session->openDataFile());
    QVERIFY(QFileInfo::exists(f.dataPath()));
    QCOMPARE(f.session->sizeText(), DataFile::sizeText(0));
    QString error;
    QVERIFY2(f.session->writeRecord(&error), qPrintable(error));
    QCOMPARE(f.formReads, 1);
    QCOMPARE(f.dataBytes(), f.form.bytes());
    QCOMPARE(f.session->sizeText(), DataFile::sizeText(kRecordSize));

    IncidentSession next(Lang::Spanish, f.ts.services(), [&f]() -> const IncidentRecord& { return f.form; });
    QVERIFY(next.openDataFile());
    IncidentRecord read;
    QVERIFY2(next.readRecord(read, &error), qPrintable(error));
    QCOMPARE(read.bytes(), f.form.bytes());
    QVERIFY(f.ts.dialogs.shown.isEmpty());
}

void TstIncidentSession::runCounter_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("numTimes"); // null: never stored
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("first");
    QTest::addColumn<QString>("caption");
    QTest::newRow("never run") << Lang::Spanish << QString() << 1 << true << "Morvex abierto 1 veces";
    QTest::newRow("counter lost") << Lang::Catalan << "x7" << 1 << true << "Morvex obert 1 vegades";
    QTest::newRow("second run") << Lang::Spanish << "1" << 2 << false << "Morvex abierto 2 veces";
    QTest::newRow("at the counter's end")
        << Lang::Catalan << "2147483647" << 2147483647 << false << "Morvex obert 2147483647 vegades";
}

// The count of this run is one more than the stored one; the close stores it with the close's
// time, which the next run shows as the previous run.
void TstIncidentSession::runCounter() {
    QFETCH(Lang, lang);
    QFETCH(QString, numTimes);
    QFETCH(int, count);
    QFETCH(bool, first);
    QFETCH(QString, caption);
    Fixture f(lang, numTimes);
    writeSetting(*f.ts.settings, setting::LastTime, QStringLiteral("24/12/2011 18:05:09"));
    f.session->beginRun();
    QCOMPARE(f.session->runCount(), count);
    QCOMPARE(f.session->isFirstRun(), first);
    QCOMPARE(f.session->runCounterCaption(), caption);
    QCOMPARE(f.session->previousRun(), QDateTime(QDate(2011, 12, 24), QTime(18, 5, 9)));
    QVERIFY(f.session->previousRunTip().endsWith(QStringLiteral("  24/12/2011 18:05:09")));

    f.ts.clock.time = QDateTime(QDate(2012, 3, 5), QTime(19, 0, 1));
    f.session->storeRunCounter();
    QCOMPARE(f.stored(setting::NumTimes), QString::number(count));
    QCOMPARE(f.stored(setting::LastTime), QStringLiteral("05/03/2012 19:00:01"));
    IncidentSession next(lang, f.ts.services(), [&f]() -> const IncidentRecord& { return f.form; });
    next.beginRun();
    QCOMPARE(next.runCount(), count == 2147483647 ? count : count + 1);
    QCOMPARE(next.previousRun(), f.ts.clock.time);
    QVERIFY(f.ts.dialogs.shown.isEmpty());
}

// Both INI files get the mark, and what they already held stays.
void TstIncidentSession::firstRunMarksBothCopies() {
    Fixture f(Lang::Spanish, QString());
    const QString edicion = QDir(f.ts.folders->program).filePath(QString::fromLatin1(kEdicionIniName));
    QVERIFY(
        writeIniValues(edicion, {{QStringLiteral("Empresa"), QStringLiteral("Valor"), QStringLiteral("X")}}));
    f.session->beginRun();
    QVERIFY(f.session->isFirstRun());
    f.session->writeFirstRunSection();
    for (const char* name : {kStartIniName, kEdicionIniName}) {
        IniDocument doc;
        doc.load(QDir(f.ts.folders->program).filePath(QString::fromLatin1(name)));
        QCOMPARE(doc.readValue(QStringLiteral("PrimeraVEZ"), QStringLiteral("Nuevo"), QString()),
                 QStringLiteral("StartINI"));
    }
    IniDocument doc;
    doc.load(edicion);
    QCOMPARE(doc.readValue(QStringLiteral("Empresa"), QStringLiteral("Valor"), QString()),
             QStringLiteral("X"));
}

void TstIncidentSession::closeAsksAndWrites_data() {
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QList<MsgAnswer>>("answers");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("written");
    QTest::newRow("viewing: written, nothing asked")
        << false << QList<MsgAnswer>{} << int(Outcome::Written) << true;
    QTest::newRow("editing, yes: written")
        << true << QList<MsgAnswer>{MsgAnswer::Yes} << int(Outcome::EditsKept) << true;
    QTest::newRow("editing, no: the file as it was")
        << true << QList<MsgAnswer>{MsgAnswer::No} << int(Outcome::EditsDropped) << false;
}

// What a close asks and writes; the counter is stored whatever the answer, and a second close
// asks and writes nothing (an unexpected box would fail the test).
void TstIncidentSession::closeAsksAndWrites() {
    QFETCH(bool, editing);
    QFETCH(QList<MsgAnswer>, answers);
    QFETCH(int, outcome);
    QFETCH(bool, written);
    Fixture f;
    f.session->beginRun();
    f.session->openDataFile();
    f.ts.dialogs.script = answers;
    QCOMPARE(int(f.session->close(editing)), outcome);
    QCOMPARE(f.ts.dialogs.shown.size(), answers.size());
    if (editing) {
        const MessageBoxRequest& box = f.ts.dialogs.shown.first();
        QCOMPARE(box.buttons, MsgButtons::YesNoOnly);
        QCOMPARE(box.title, QStringLiteral("Se han realizado cambios sin guardar"));
        QVERIFY(box.text.startsWith(QStringLiteral("No se puede salir en modo de edición")));
    }
    QCOMPARE(f.dataBytes(), written ? f.form.bytes() : QByteArray());
    QCOMPARE(f.stored(setting::NumTimes), QStringLiteral("4"));
    QVERIFY(f.session->closed());

    const QByteArray before = f.dataBytes();
    f.form.setField(fieldIndexOfControl("TextContactoEmpresa"), QStringLiteral("later"));
    QCOMPARE(f.session->close(editing), Outcome::AlreadyClosed);
    QCOMPARE(f.ts.dialogs.shown.size(), answers.size());
    QCOMPARE(f.dataBytes(), before);
}

void TstIncidentSession::failedWriteNamesItsMomentAndMayBeRetried_data() {
    QTest::addColumn<int>("moment");
    QTest::addColumn<QString>("ending");
    QTest::newRow("save")
        << int(IncidentSession::WriteMoment::Save)
        << "la incidencia sigue en el formulario y el Morvex volverá a intentarlo al cerrarse.";
    QTest::newRow("close") << int(IncidentSession::WriteMoment::Close)
                           << "Si no, el Morvex se cerrará sin guardarla.";
}

// A record that cannot be written (the disk full) is said with the file and the system's
// reason; "Retry" writes the form again as it is then, "Cancel" gives up.
void TstIncidentSession::failedWriteNamesItsMomentAndMayBeRetried() {
    QFETCH(int, moment);
    QFETCH(QString, ending);
    if (!test::FileSizeLimit::available()) QSKIP("needs a per-process file size limit");
    Fixture f;
    f.session->openDataFile();
    f.ts.dialogs.script = {MsgAnswer::Retry, MsgAnswer::Cancel};
    {
        test::FileSizeLimit limit(100);
        QVERIFY(limit.active());
        QVERIFY(!f.session->writeRecordOrAsk(IncidentSession::WriteMoment(moment)));
    }
    QCOMPARE(f.formReads, 2);
    QCOMPARE(f.ts.dialogs.shown.size(), 2);
    for (const MessageBoxRequest& box : f.ts.dialogs.shown) {
        QCOMPARE(box.buttons, MsgButtons::RetryCancel);
        QCOMPARE(box.icon, MsgIcon::Critical);
        QCOMPARE(box.title, QStringLiteral("No se ha podido guardar la incidencia"));
        QVERIFY2(box.text.contains(f.dataPath()), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("File too large")), qPrintable(box.text));
        QVERIFY2(box.text.endsWith(ending), qPrintable(box.text));
    }
    QCOMPARE(QFileInfo(f.dataPath()).size(), 0); // the old file as it was
    // The disk has room again: a retry now succeeds at once.
    f.ts.dialogs.script = {};
    QVERIFY(f.session->writeRecordOrAsk(IncidentSession::WriteMoment(moment)));
    QCOMPARE(f.dataBytes(), f.form.bytes());
}

QTEST_GUILESS_MAIN(TstIncidentSession)
#include "tst_incident_session.moc"
