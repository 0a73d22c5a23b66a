// Sending alone, over a form of five functions and the services' doubles: what goes into the
// bundle, what the mail program gets, what the status line says, and when nothing is made.

#include "bundle/bundle_reader.h"
#include "editor/incident_sending.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "test_services.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace morvex;

namespace {

struct Sender {
    Sender() {
        record.setField(fieldIndexOfKey("Instaladora_empresa"), QStringLiteral("Antenas Martí"));
        record.setField(fieldIndexOfKey("Ubicacion_Fecha"), QStringLiteral("21/12/2026"));
        IncidentSending::Form form;
        form.focusAway = [this] { ++focusMoves; };
        form.save = [this] {
            ++saves;
            return saveWorks && DataFile::writeRecord1(DataFile::pathIn(ts.folders->program), record);
        };
        form.record = [this] { return record; };
        form.report = [] { return QStringLiteral("INFORME\r\nAntenas Martí"); };
        form.status = [this](const QString& text) { statuses << text; };
        sending = std::make_unique<IncidentSending>(Lang::Spanish, ts.services(), std::move(form), nullptr);
    }
    QStringList outboxFiles() const {
        return QDir(QDir(ts.folders->program).filePath(QStringLiteral("Morvex_enviadas")))
            .entryList(QDir::Files);
    }

    test::TestServices ts;
    IncidentRecord record = IncidentRecord::blankForm();
    bool saveWorks = true;
    int saves = 0;
    int focusMoves = 0;
    QStringList statuses;
    std::unique_ptr<IncidentSending> sending;
};

} // namespace

class TstIncidentSending : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theSavedFormGoesToTheMailProgram();
    void nothingIsMadeWithoutAnAddressOrASave_data();
    void nothingIsMadeWithoutAnAddressOrASave();
    void aDamagedBundleIsNotSentAgain();
    void wentOutOnlyWithItsVeryRecord();
};

// The form is saved first; the bundle in the outbox holds that very record; the mail program
// gets it, addressed and titled, and the status line says so once it has it. The address is
// kept and offered the next time.
void TstIncidentSending::theSavedFormGoesToTheMailProgram() {
    Sender s;
    s.ts.textAnswers = {QStringLiteral("  grupo@example.org ")};
    const QString path = s.sending->prepare();
    QVERIFY(!path.isEmpty());
    QCOMPARE(s.focusMoves, 1);
    QCOMPARE(s.saves, 1);
    QCOMPARE(s.outboxFiles(), QStringList{QFileInfo(path).fileName()});
    const bundle::ReceivedFile sent = bundle::readReceivedFile(path);
    QVERIFY2(sent.ok, qPrintable(sent.reason));
    QCOMPARE(sent.incident.record, s.record.bytes());
    QVERIFY(sent.incident.pictures.isEmpty());

    QCOMPARE(s.ts.shell.drafts.size(), 1);
    const MailDraft& draft = s.ts.shell.drafts.first();
    QCOMPARE(draft.to, QStringLiteral("grupo@example.org"));
    QCOMPARE(draft.attachment, path);
    QCOMPARE(draft.subject, QStringLiteral("Incidencia de recepción: Antenas Martí, 21/12/2026"));
    QVERIFY(draft.body.contains(QFileInfo(path).fileName()));
    QVERIFY(s.statuses.isEmpty()); // the mail program answers later
    QTRY_COMPARE(s.statuses, QStringList{"Enviado al programa de correo: " + QFileInfo(path).fileName()});

    s.ts.textAnswers = {std::nullopt};
    QVERIFY(s.sending->prepare().isEmpty());
    QCOMPARE(s.ts.textQuestions.last().initial, QStringLiteral("grupo@example.org"));
    QVERIFY(s.ts.dialogs.shown.isEmpty());
}

void TstIncidentSending::nothingIsMadeWithoutAnAddressOrASave_data() {
    QTest::addColumn<bool>("address");
    QTest::addColumn<bool>("saveWorks");
    QTest::addColumn<int>("saves");
    QTest::newRow("address cancelled: not even saved") << false << true << 0;
    QTest::newRow("save given up") << true << false << 1;
}

void TstIncidentSending::nothingIsMadeWithoutAnAddressOrASave() {
    QFETCH(bool, address);
    QFETCH(bool, saveWorks);
    QFETCH(int, saves);
    Sender s;
    s.saveWorks = saveWorks;
    s.ts.textAnswers = {address ? std::optional<QString>(QStringLiteral("grupo@example.org")) : std::nullopt};
    QVERIFY(s.sending->prepare().isEmpty());
    QCOMPARE(s.saves, saves);
    QVERIFY(s.outboxFiles().isEmpty());
    QVERIFY(s.ts.shell.drafts.isEmpty());
    QVERIFY(s.statuses.isEmpty());
}

// "Enviar de nuevo" of a file that is not a whole bundle says so and asks nothing.
void TstIncidentSending::aDamagedBundleIsNotSentAgain() {
    Sender s;
    const QString path = QDir(s.ts.root()).filePath(QStringLiteral("roto.zip"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 not a whole archive");
    file.close();
    s.ts.dialogs.script = {MsgAnswer::Ok};
    s.sending->sendAgain(path);
    QCOMPARE(s.ts.dialogs.shown.size(), 1);
    QCOMPARE(s.ts.dialogs.shown.first().icon, MsgIcon::Critical);
    QVERIFY(s.ts.textQuestions.isEmpty());
    QVERIFY(s.ts.shell.drafts.isEmpty());
}

// An incident went out when its very record is in the outbox: an edit after the sending makes
// it another one; a record without an incident has nothing to lose.
void TstIncidentSending::wentOutOnlyWithItsVeryRecord() {
    Sender s;
    QVERIFY(s.sending->wentOut(IncidentRecord::blankForm()));
    QVERIFY(!s.sending->wentOut(s.record));
    s.ts.textAnswers = {QStringLiteral("grupo@example.org")};
    QVERIFY(!s.sending->prepare().isEmpty());
    QVERIFY(s.sending->wentOut(s.record));
    IncidentRecord edited = s.record;
    edited.setField(fieldIndexOfControl("txtFields(42)"), QStringLiteral("47"));
    QVERIFY(!s.sending->wentOut(edited));
    QTRY_COMPARE(s.ts.shell.mailAnswers, 1);
}

QTEST_MAIN(TstIncidentSending)
#include "tst_incident_sending.moc"
