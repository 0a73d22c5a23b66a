// Sending's core: the working group's address, for which incident pictures were packed, the
// outbox's list, a new incident from a sent one, the mail's text.

#include "bundle/bundle_writer.h"
#include "outbox/incident_start.h"
#include "outbox/operator_address.h"
#include "outbox/outbox.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_provenance.h"
#include "platform/settings_store.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "record/incident_identity.h"
#include "settings/settings_catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace morvex;
using namespace morvex::outbox;
using pictures::PictureBelonging;

Q_DECLARE_METATYPE(morvex::outbox::AddressProblem)
Q_DECLARE_METATYPE(morvex::pictures::PictureBelonging)
Q_DECLARE_METATYPE(morvex::Lang)

namespace {

const QDateTime kStartA(QDate(2027, 1, 2), QTime(9, 0), Qt::UTC);
const QDateTime kPackedA(QDate(2027, 1, 2), QTime(10, 0), Qt::UTC);
const QDateTime kStartB(QDate(2027, 1, 2), QTime(11, 0), Qt::UTC);

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive of `count` pictures of ten bytes each.
QByteArray archiveOf(int count) {
    QByteArray out;
    auto int32 = [&out](qint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    int32(count);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QByteArray("captura") + QByteArray::number(i) + ".jpg";
        int32(i);
        int32(10);
        int32(qint32(name.size()));
        out += name + QByteArray(10, char('a' + i));
    }
    return out;
}

IncidentRecord recordOf(const QString& company, const QString& date, const QString& channel = QString()) {
    IncidentRecord r = IncidentRecord::blankForm();
    r.setField(fieldIndexOfControl("TextContactoEmpresa"), company);
    r.setField(fieldIndexOfControl("Label_fecha"), date);
    r.setField(fieldIndexOfControl("textPoblacion"), QStringLiteral("Girona"));
    r.setField(fieldIndexOfControl("TextCiudad"), QStringLiteral("Girona"));
    r.setField(fieldIndexOfControl("TextCorreo"), QStringLiteral("antenas@example.net"));
    if (!channel.isEmpty()) {
        r.setField(fieldIndexOfControl("txtFields(42)"), channel);
        r.setField(fieldIndexOfControl("txtFields(5)"), QStringLiteral("62"));
        r.setField(fieldIndexOfControl("txtFields(20)"), QStringLiteral("1E-5"));
        r.setField(fieldIndexOfControl("Combo6"), QStringLiteral("Buena"));
        r.setField(fieldIndexOfControl("Check(0)"), QStringLiteral("1"));
    }
    return r;
}

} // namespace

class TestOutbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addressChecks_data();
    void addressChecks();
    void addressKeptInTheSettings();
    void picturesBelongToTheirIncident_data();
    void picturesBelongToTheirIncident();
    void incidentStartKeptBesideTheDataFile();
    void outboxListsBundlesAndNamesTheRest();
    void newIncidentKeepsTheCompanySection();
    void mailBodySummarisesTheIncident_data();
    void mailBodySummarisesTheIncident();
};

void TestOutbox::addressChecks_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<AddressProblem>("problem");
    QTest::newRow("an address") << "grupo.ingenieria@operador.es" << AddressProblem::None;
    QTest::newRow("blanks around it") << "  grupo@operador.es " << AddressProblem::None;
    QTest::newRow("nothing") << "   " << AddressProblem::Empty;
    QTest::newRow("a blank inside") << "grupo @operador.es" << AddressProblem::Blank;
    QTest::newRow("a tab inside") << "grupo\t@operador.es" << AddressProblem::Blank;
    QTest::newRow("a line break") << "grupo@operador.es\r\nBcc: x@y.es" << AddressProblem::LineBreak;
    QTest::newRow("a query") << "grupo@operador.es?subject=x" << AddressProblem::QueryOrList;
    QTest::newRow("an ampersand") << "grupo@operador.es&cc=x@y.es" << AddressProblem::QueryOrList;
    QTest::newRow("mailto") << "mailto:grupo@operador.es" << AddressProblem::Mailto;
    QTest::newRow("MAILTO") << "MAILTO:grupo@operador.es" << AddressProblem::Mailto;
    QTest::newRow("two addresses") << "a@operador.es,b@operador.es" << AddressProblem::NotAnAddress;
    QTest::newRow("two at signs") << "a@b@operador.es" << AddressProblem::NotAnAddress;
    QTest::newRow("no at sign") << "operador.es" << AddressProblem::NotAnAddress;
    QTest::newRow("no name") << "@operador.es" << AddressProblem::NotAnAddress;
    QTest::newRow("no dot in the domain") << "grupo@operador" << AddressProblem::NotAnAddress;
    QTest::newRow("an option") << "-grupo@operador.es" << AddressProblem::NotAnAddress;
    QTest::newRow("a name and brackets") << "Grupo <grupo@operador.es>" << AddressProblem::Blank;
    QTest::newRow("percent") << "grupo%0a@operador.es" << AddressProblem::NotAnAddress;
    QTest::newRow("the placeholder") << "incidencias@example.com" << AddressProblem::Placeholder;
    QTest::newRow("the placeholder, capitals") << "Incidencias@Example.com" << AddressProblem::Placeholder;
}

void TestOutbox::addressChecks() {
    QFETCH(QString, typed);
    QFETCH(AddressProblem, problem);
    QCOMPARE(addressProblem(typed), problem);
}

// The shipped placeholder is no address to send to; a kept one comes back without blanks.
void TestOutbox::addressKeptInTheSettings() {
    QTemporaryDir dir;
    SettingsStore settings(dir.path());
    QCOMPARE(readSetting(settings, setting::ReportContactMail), placeholderAddress());
    QCOMPARE(storedAddress(settings), QString());
    QVERIFY(storeAddress(settings, QStringLiteral(" grupo@operador.es ")));
    QCOMPARE(readSetting(settings, setting::ReportContactMail), QStringLiteral("grupo@operador.es"));
    SettingsStore again(dir.path());
    QCOMPARE(storedAddress(again), QStringLiteral("grupo@operador.es"));
    // A hand-edited setting that is no address is not offered.
    writeSetting(again, setting::ReportContactMail, QStringLiteral("a@b.es?cc=c@d.es"));
    QCOMPARE(storedAddress(again), QString());
}

void TestOutbox::picturesBelongToTheirIncident_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<PictureBelonging>("belonging");
    QTest::newRow("packed for this incident") << "same" << PictureBelonging::Belongs;
    QTest::newRow("the same incident, edited after packing") << "edited" << PictureBelonging::Other;
    QTest::newRow("packed before this incident was started") << "older" << PictureBelonging::Older;
    QTest::newRow("packed for another incident") << "other" << PictureBelonging::Other;
    QTest::newRow("same company and day, another start") << "sameDayOtherStart" << PictureBelonging::Other;
    QTest::newRow("packed with no incident open") << "packedEmpty" << PictureBelonging::Older;
    QTest::newRow("an older release's record, same incident") << "noStarts" << PictureBelonging::Belongs;
    QTest::newRow("an older release's record, another one") << "noStartsOther" << PictureBelonging::Other;
    QTest::newRow("no note beside the archive") << "noNote" << PictureBelonging::Unknown;
    QTest::newRow("the archive replaced after packing") << "replaced" << PictureBelonging::Unknown;
    QTest::newRow("no archive") << "noArchive" << PictureBelonging::NoArchive;
    QTest::newRow("a link that leads nowhere") << "dangling" << PictureBelonging::Unreadable;
}

void TestOutbox::picturesBelongToTheirIncident() {
    QFETCH(QString, situation);
    QFETCH(PictureBelonging, belonging);
    QTemporaryDir dir;
    const QString archive = pictures::archivePathIn(dir.path());
    const IncidentIdentity a{kStartA, QStringLiteral("05/03/2012"), QStringLiteral("Antenas Puig")};
    IncidentIdentity packedFor = a;
    IncidentIdentity current = a;
    if (situation == QLatin1String("edited")) current.company = QStringLiteral("Antenas Puig, S.L.");
    if (situation == QLatin1String("older"))
        current = {kStartB, QStringLiteral("06/03/2012"), QStringLiteral("B")};
    if (situation == QLatin1String("other"))
        current = {kStartA.addSecs(-3600), QStringLiteral("06/03/2012"), QStringLiteral("Antenas Vidal")};
    if (situation == QLatin1String("sameDayOtherStart")) current.started = kStartA.addSecs(-60);
    if (situation == QLatin1String("packedEmpty")) {
        packedFor = {};
        current.started = kStartB;
    }
    if (situation.startsWith(QLatin1String("noStarts"))) {
        packedFor.started = current.started = QDateTime();
        if (situation == QLatin1String("noStartsOther")) current.date = QStringLiteral("07/03/2012");
    }
    if (situation == QLatin1String("dangling")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.dat")), archive));
    } else if (situation != QLatin1String("noArchive")) {
        put(archive, archiveOf(4));
        if (situation != QLatin1String("noNote"))
            QVERIFY(pictures::writeProvenance(dir.path(), packedFor, kPackedA));
        if (situation == QLatin1String("replaced")) put(archive, archiveOf(2));
    }
    const pictures::PictureJudgement judged = pictures::judgePictures(dir.path(), current);
    QCOMPARE(judged.belonging, belonging);
    if (belonging == PictureBelonging::NoArchive || belonging == PictureBelonging::Unreadable) return;
    QCOMPARE(judged.count, situation == QLatin1String("replaced") ? 2 : 4);
    if (belonging != PictureBelonging::Unknown) {
        QCOMPARE(judged.packedAt, kPackedA);
        QCOMPARE(judged.packedFor.company, packedFor.company);
    } else {
        QCOMPARE(judged.packedAt, QFileInfo(archive).lastModified());
    }
    // Sending them takes them away, note and all; the judgement reads no archive then.
    QVERIFY(pictures::removeArchive(dir.path()));
    QVERIFY(!QFileInfo::exists(archive));
    QVERIFY(!QFileInfo::exists(pictures::provenancePathIn(dir.path())));
    QCOMPARE(pictures::judgePictures(dir.path(), current).belonging, PictureBelonging::NoArchive);
}

void TestOutbox::incidentStartKeptBesideTheDataFile() {
    QTemporaryDir dir;
    QVERIFY(!readIncidentStart(dir.path()).isValid());
    QVERIFY(writeIncidentStart(dir.path(), kStartA));
    QCOMPARE(readIncidentStart(dir.path()), kStartA);
    QVERIFY(bytesOf(incidentStartPathIn(dir.path())).contains("Inicio=2027-01-02T09:00:00.000Z"));
    clearIncidentStart(dir.path());
    QVERIFY(!readIncidentStart(dir.path()).isValid());
}

// Bundles are listed with what they hold; a damaged bundle, a file of another kind and a loose
// data file are listed as what they are. Nothing in the folder changes.
void TestOutbox::outboxListsBundlesAndNamesTheRest() {
    QTemporaryDir dir;
    QVERIFY(listOutbox(dir.path()).isEmpty());
    QCOMPARE(prepareOutbox(dir.path()), QString());
    const QDir outbox(outboxPathIn(dir.path()));
    QVERIFY(outbox.exists());

    const IncidentRecord a =
        recordOf(QStringLiteral("Antenas Puig"), QStringLiteral("05/03/2012"), QStringLiteral("45"));
    DataFile data;
    QVERIFY(data.open(DataFile::pathIn(dir.path())));
    QVERIFY(data.writeRecord1(a));
    put(pictures::archivePathIn(dir.path()), archiveOf(4));
    bundle::BundleInput input;
    input.dataFile = DataFile::pathIn(dir.path());
    input.pictureArchive = pictures::archivePathIn(dir.path());
    input.reportPdf = QByteArray("%PDF-1.4 a report");
    input.now = kPackedA;
    const bundle::BundleOutcome made = bundle::writeBundle(input, outbox.filePath(bundle::bundleFileName(a)));
    QVERIFY2(made.written, qPrintable(made.error));
    put(outbox.filePath(QStringLiteral("Morvex_2012-03-06_Roto_00000000.zip")),
        QByteArray("PK\x03\x04 broken", 11));
    put(outbox.filePath(QStringLiteral("notas.txt")), QByteArray("para el martes"));
    put(outbox.filePath(QStringLiteral("Morvex_datos.dat")), a.bytes());
    put(outbox.filePath(QStringLiteral(".oculto")), QByteArray("x"));

    QMap<QString, QByteArray> before;
    QMap<QString, QDateTime> times;
    for (const QFileInfo& f : outbox.entryInfoList(QDir::Files | QDir::Hidden)) {
        before.insert(f.fileName(), bytesOf(f.filePath()));
        times.insert(f.fileName(), f.lastModified());
    }

    const QList<SentIncident> list = listOutbox(dir.path());
    QCOMPARE(list.size(), 4);
    int good = 0;
    for (const SentIncident& s : list) {
        if (!s.ok) {
            QVERIFY2(!s.problem.isEmpty(), qPrintable(s.fileName));
            continue;
        }
        ++good;
        QCOMPARE(s.fileName, bundle::bundleFileName(a));
        QCOMPARE(s.company, QStringLiteral("Antenas Puig"));
        QCOMPARE(s.date, QStringLiteral("05/03/2012"));
        QCOMPARE(s.town, QStringLiteral("Girona"));
        QCOMPARE(s.channels, QStringList{QStringLiteral("45")});
        QCOMPARE(s.pictures, 4);
        QCOMPARE(s.record, a.bytes());
    }
    QCOMPARE(good, 1);
    for (const QFileInfo& f : outbox.entryInfoList(QDir::Files | QDir::Hidden)) {
        QCOMPARE(bytesOf(f.filePath()), before.value(f.fileName()));
        QCOMPARE(f.lastModified(), times.value(f.fileName()));
    }

    // A file where the folder should be: no bundle goes there.
    QTemporaryDir other;
    put(outboxPathIn(other.path()), QByteArray("x"));
    QVERIFY(!prepareOutbox(other.path()).isEmpty());
}

void TestOutbox::newIncidentKeepsTheCompanySection() {
    IncidentRecord a =
        recordOf(QStringLiteral("Antenas Puig"), QStringLiteral("05/03/2012"), QStringLiteral("45"));
    a.setField(fieldIndexOfControl("txtFields(77)"), QStringLiteral("R-123"));
    a.setField(fieldIndexOfControl("TextContactoResponsable"), QStringLiteral("Marta Puig"));
    a.setField(fieldIndexOfControl("textComentario"), QStringLiteral("Señal débil"));
    a.setField(fieldIndexOfControl("txtFields(51)"), QStringLiteral("41.98, 2.82"));
    a.setField(fieldIndexOfControl("Check_MismaAntena"), QStringLiteral("1"));
    const IncidentRecord fresh = newIncidentFrom(a);
    const IncidentRecord blank = IncidentRecord::blankForm();
    for (const char* kept : {"TextContactoEmpresa", "txtFields(77)", "TextContactoResponsable", "TextCorreo",
                             "textPoblacion", "TextCiudad"})
        QCOMPARE(fresh.value(fieldIndexOfControl(kept)), a.value(fieldIndexOfControl(kept)));
    for (const char* empty : {"Label_fecha", "txtFields(42)", "txtFields(5)", "Combo6", "Check(0)",
                              "textComentario", "txtFields(51)", "Check_MismaAntena"})
        QCOMPARE(fresh.field(fieldIndexOfControl(empty)), blank.field(fieldIndexOfControl(empty)));
}

void TestOutbox::mailBodySummarisesTheIncident_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("es")
        << Lang::Spanish
        << "Empresa: Antenas Puig\nLocalidad: Girona, Girona\nFecha de la medición: 05/03/2012\n"
           "Canales medidos:\n  Canal 45, dBµV 62, CBER 1E-5, Buena\nCapturas: 4\n"
           "Archivo adjunto: Morvex_x.zip";
    QTest::newRow("ca")
        << Lang::Catalan
        << "Empresa: Antenas Puig\nLocalitat: Girona, Girona\nData del mesurament: 05/03/2012\n"
           "Canals mesurats:\n  Canal 45, dBµV 62, CBER 1E-5, Buena\nCaptures: 4\n"
           "Arxiu adjunt: Morvex_x.zip";
}

void TestOutbox::mailBodySummarisesTheIncident() {
    QFETCH(Lang, lang);
    QFETCH(QString, expected);
    const IncidentRecord a =
        recordOf(QStringLiteral("Antenas Puig"), QStringLiteral("05/03/2012"), QStringLiteral("45"));
    QCOMPARE(mailBody(lang, a, 4, QStringLiteral("Morvex_x.zip")), expected);
}

QTEST_GUILESS_MAIN(TestOutbox)
#include "tst_outbox.moc"
