// Many incidents from one program folder: the pictures go with the incident they were packed
// for, the working group's address is asked for and kept, every bundle stays in the outbox, and
// a new incident can start from a sent one's company.

#include "bundle/bundle_reader.h"
#include "editor/incident_editor.h"
#include "editor/record_binding.h"
#include "outbox/incident_start.h"
#include "outbox/outbox_window.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_provenance.h"
#include "pictures/picture_window.h"
#include "platform/settings_store.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "settings/settings_catalogue.h"
#include "test_services.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace morvex;

Q_DECLARE_METATYPE(morvex::Lang)

namespace {

const QString kAddress = QStringLiteral("grupo.ingenieria@operador.es");

IncidentRecord incidentA() {
    IncidentRecord r = IncidentRecord::blankForm();
    auto set = [&r](const char* control, const char* value) {
        r.setField(fieldIndexOfControl(control), QString::fromUtf8(value));
    };
    set("TextContactoEmpresa", "Antenas Puig");
    set("txtFields(77)", "R-123");
    set("TextContactoResponsable", "Marta Puig");
    set("textPoblacion", "Girona");
    set("TextCiudad", "Girona");
    set("Label_fecha", "05/03/2012");
    set("txtFields(42)", "45");
    set("txtFields(5)", "62");
    set("Combo6", "Buena");
    set("Check(0)", "1");
    set("textComentario", "Antena de A");
    return r;
}

struct Fixture {
    explicit Fixture(Lang lang, const IncidentRecord* stored = nullptr) : lang(lang) {
        ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                           QStringLiteral("NumTimes"), QStringLiteral("3"));
        if (stored) {
            DataFile data;
            if (!data.open(DataFile::pathIn(ts.folders->program)) || !data.writeRecord1(*stored))
                qFatal("cannot write the data file");
        }
        editor = std::make_unique<IncidentEditor>(lang, ts.services());
        editor->load();
        editor->show();
    }
    template <class T = QWidget> T* get(const char* name) const {
        return editor->control<T>(QString::fromLatin1(name));
    }
    QString folder() const { return ts.folders->program; }
    QDir outbox() const { return QDir(QDir(folder()).filePath(QStringLiteral("Morvex_enviadas"))); }
    QString entry() const {
        return lang == Lang::Spanish ? QStringLiteral("Preparar envío")
                                     : QStringLiteral("Preparar enviament");
    }
    // "Preparar envío" from the print panel.
    void send() const {
        QTest::mouseClick(get<QPushButton>("Com_imp"), Qt::LeftButton);
        auto* list = get<QListWidget>("List_imp");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == entry()) list->setCurrentRow(i);
        QTest::mouseClick(get<QPushButton>("Com_elige_imp"), Qt::LeftButton);
    }
    // Four pictures packed in the picture window, as the installer packs them.
    void packFourPictures() {
        const QString pictures = QDir(ts.root()).filePath(QStringLiteral("fotos"));
        QDir().mkpath(pictures);
        for (int i = 0; i < 4; ++i) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(QColor(40 * i, 80, 120));
            image.save(QDir(pictures).filePath(QStringLiteral("captura%1.jpg").arg(i)), "JPG");
        }
        editor->Command4_Click();
        auto* window = qobject_cast<pictures::PictureWindow*>(editor->pictureWindow());
        QVERIFY(window);
        QVERIFY(window->setFolder(pictures));
        ts.dialogs.script.append(MsgAnswer::Ok); // the packer's completion
        window->packPictures();
        window->close();
    }
    bundle::ReceivedFile sentBundle(int draft) const {
        return bundle::readReceivedFile(ts.shell.drafts.value(draft).attachment);
    }

    Lang lang;
    test::TestServices ts;
    std::unique_ptr<IncidentEditor> editor;
};

} // namespace

class TestEditorSending : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoIncidentsFromOneFolder_data();
    void twoIncidentsFromOneFolder();
    void addressAskedKeptAndOffered_data();
    void addressAskedKeptAndOffered();
    void statusLineAfterASave_data();
    void statusLineAfterASave();
    void outboxWindowActions();
};

void TestEditorSending::twoIncidentsFromOneFolder_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<bool>("takeThem");
    QTest::newRow("es, No to A's pictures") << Lang::Spanish << false;
    QTest::newRow("es, Yes to A's pictures") << Lang::Spanish << true;
    QTest::newRow("ca, No to A's pictures") << Lang::Catalan << false;
    QTest::newRow("ca, Yes to A's pictures") << Lang::Catalan << true;
}

// Incident A with four pictures is sent, and they go with it; the outbox keeps its bundle. B
// starts from A's company; pictures packed for A that are still there when B is sent go with B
// only when the user says so.
void TestEditorSending::twoIncidentsFromOneFolder() {
    QFETCH(Lang, lang);
    QFETCH(bool, takeThem);
    const bool es = lang == Lang::Spanish;
    const IncidentRecord a = incidentA();
    Fixture f(lang, &a);
    const QDateTime startA = f.ts.clock.time.addSecs(-3600);
    QVERIFY(outbox::writeIncidentStart(f.folder(), startA));
    f.packFourPictures();
    QCOMPARE(f.ts.dialogs.shown.size(), 1); // the packer's completion

    f.ts.textAnswers = {kAddress};
    f.send();
    QCOMPARE(f.ts.dialogs.shown.size(), 1); // its own pictures: no question
    QCOMPARE(f.ts.shell.drafts.size(), 1);
    bundle::ReceivedFile sentA = f.sentBundle(0);
    QVERIFY2(sentA.ok, qPrintable(sentA.reason));
    QCOMPARE(sentA.incident.pictures.size(), 4);
    QCOMPARE(f.ts.shell.drafts[0].to, kAddress);
    QVERIFY(f.ts.shell.drafts[0].body.contains(es ? QStringLiteral("Capturas: 4")
                                                  : QStringLiteral("Captures: 4")));
    QVERIFY(!QFileInfo::exists(pictures::archivePathIn(f.folder())));
    QTRY_COMPARE(f.editor->statusText(), (es ? QStringLiteral("Enviado al programa de correo: ")
                                             : QStringLiteral("Enviat al programa de correu: ")) +
                                             QFileInfo(f.ts.shell.drafts[0].attachment).fileName());

    // A's pictures packed again and left there (sent by hand, say).
    f.packFourPictures();
    // B: a new incident from A's company, from the outbox.
    f.editor->Com_enviadas_Click();
    auto* window = qobject_cast<outbox::OutboxWindow*>(f.editor->outboxWindow());
    QVERIFY(window);
    QCOMPARE(window->incidents().size(), 1);
    window->choose(0);
    f.ts.dialogs.script = {MsgAnswer::Yes};
    window->newIncident();
    QCOMPARE(f.ts.dialogs.shown.last().buttons, MsgButtons::YesNo);
    QVERIFY(f.get<QWidget>("Com_nuevo")->isVisible());
    QCOMPARE(f.get<QLabel>("Label_fecha")->text(), QString());
    QCOMPARE(controlValue(f.get("TextContactoEmpresa")), QStringLiteral("Antenas Puig"));
    QCOMPARE(controlValue(f.get("TextContactoResponsable")), QStringLiteral("Marta Puig"));
    QCOMPARE(controlValue(f.get("txtFields(42)")), QString());
    QCOMPARE(controlValue(f.get("textComentario")), QString());

    f.ts.clock.advance(60000);
    f.ts.dateAnswers = {QStringLiteral("06/03/2012")};
    QTest::mouseClick(f.get<QPushButton>("Com_nuevo"), Qt::LeftButton);
    setControlValue(f.get("txtFields(42)"), QStringLiteral("47"));
    f.editor->leaveEditing();

    const int boxes = int(f.ts.dialogs.shown.size());
    f.ts.textAnswers = {kAddress};
    f.ts.dialogs.script = {takeThem ? MsgAnswer::Yes : MsgAnswer::No};
    f.send();
    // The kept address is offered.
    QCOMPARE(f.ts.textQuestions.last().initial, kAddress);
    QCOMPARE(f.ts.dialogs.shown.size(), boxes + 1);
    const MessageBoxRequest& asked = f.ts.dialogs.shown.last();
    QCOMPARE(asked.title, es ? QStringLiteral("Capturas de otra incidencia")
                             : QStringLiteral("Captures d'una altra incidència"));
    QVERIFY2(asked.text.contains(es ? QStringLiteral("tiene 4 capturas, empaquetadas el")
                                    : QStringLiteral("té 4 captures, empaquetades el")),
             qPrintable(asked.text));
    // Packed at 10:30, before B was started.
    QVERIFY2(asked.text.contains(
                 es ? QStringLiteral("el 05/03/2012 a las 10:30, antes de empezar esta incidencia")
                    : QStringLiteral("el 05/03/2012 a les 10:30, abans de començar aquesta incidència")),
             qPrintable(asked.text));
    QCOMPARE(f.ts.shell.drafts.size(), 2);
    QTRY_COMPARE(f.ts.shell.mailAnswers, 2);
    const bundle::ReceivedFile sentB = f.sentBundle(1);
    QVERIFY2(sentB.ok, qPrintable(sentB.reason));
    QCOMPARE(sentB.incident.pictures.size(), takeThem ? 4 : 0);
    QCOMPARE(sentB.incident.manifest.measurementDate, QStringLiteral("06/03/2012"));
    // Pictures that did not go stay for the incident they belong to.
    QCOMPARE(QFileInfo::exists(pictures::archivePathIn(f.folder())), !takeThem);

    // The outbox lists both.
    window = nullptr;
    f.editor->Com_enviadas_Click();
    window = qobject_cast<outbox::OutboxWindow*>(f.editor->outboxWindow());
    QVERIFY(window);
    QCOMPARE(window->incidents().size(), 2);
    QStringList dates;
    for (const outbox::SentIncident& s : window->incidents()) {
        QVERIFY(s.ok);
        dates << s.date;
    }
    dates.sort();
    QCOMPARE(dates, (QStringList{QStringLiteral("05/03/2012"), QStringLiteral("06/03/2012")}));
}

void TestEditorSending::addressAskedKeptAndOffered_data() {
    QTest::addColumn<Lang>("lang");
    QTest::newRow("es") << Lang::Spanish;
    QTest::newRow("ca") << Lang::Catalan;
}

// A fresh settings file: the first send asks with nothing offered and refuses the placeholder;
// a cancel sends nothing; the address given is kept, offered the next time, and can change.
void TestEditorSending::addressAskedKeptAndOffered() {
    QFETCH(Lang, lang);
    const IncidentRecord a = incidentA();
    Fixture f(lang, &a);
    f.ts.textAnswers = {std::nullopt};
    f.send();
    QCOMPARE(f.ts.textQuestions.size(), 1);
    const TextQuestion& first = f.ts.textQuestions[0];
    QCOMPARE(first.title, lang == Lang::Spanish ? QStringLiteral("Dirección del grupo de trabajo")
                                                : QStringLiteral("Adreça del grup de treball"));
    QCOMPARE(first.initial, QString());
    QVERIFY(!first.problem(QStringLiteral("incidencias@example.com")).isEmpty());
    QCOMPARE(first.problem(QStringLiteral("a b@c.es")),
             lang == Lang::Spanish ? QStringLiteral("La dirección no puede llevar espacios.")
                                   : QStringLiteral("L'adreça no pot portar espais."));
    QCOMPARE(first.problem(kAddress), QString());
    QVERIFY(f.ts.shell.drafts.isEmpty());
    QVERIFY(!f.outbox().exists() || f.outbox().isEmpty());

    f.ts.textAnswers = {QStringLiteral(" ") + kAddress};
    f.send();
    QCOMPARE(f.ts.shell.drafts.size(), 1);
    QCOMPARE(f.ts.shell.drafts[0].to, kAddress);
    QCOMPARE(readSetting(*f.ts.settings, setting::ReportContactMail), kAddress);

    f.ts.textAnswers = {QStringLiteral("otro@operador.es")};
    f.send();
    QCOMPARE(f.ts.textQuestions.last().initial, kAddress);
    QCOMPARE(f.ts.shell.drafts.last().to, QStringLiteral("otro@operador.es"));
    QCOMPARE(readSetting(*f.ts.settings, setting::ReportContactMail), QStringLiteral("otro@operador.es"));
}

void TestEditorSending::statusLineAfterASave_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("es") << Lang::Spanish << "Guardado a las 10:30 en Morvex_datos.dat";
    QTest::newRow("ca") << Lang::Catalan << "Desat a les 10:30 a Morvex_datos.dat";
}

void TestEditorSending::statusLineAfterASave() {
    QFETCH(Lang, lang);
    QFETCH(QString, expected);
    const IncidentRecord a = incidentA();
    Fixture f(lang, &a);
    QSignalSpy said(f.editor.get(), &IncidentEditor::statusChanged);
    QCOMPARE(f.editor->statusText(), QString());
    f.editor->Com_guardar(); // save completion: the record goes into the data file
    QCOMPARE(f.editor->statusText(), expected);
    QCOMPARE(said.size(), 1);
}

// From the window: the report of the bundle opened (out of the bundle, the bundle untouched), the
// folder shown, a bundle sent again, a damaged file named; no new incident while editing.
void TestEditorSending::outboxWindowActions() {
    const IncidentRecord a = incidentA();
    Fixture f(Lang::Spanish, &a);
    f.ts.textAnswers = {kAddress};
    f.send();
    QCOMPARE(f.ts.shell.drafts.size(), 1);
    const QString bundlePath = f.ts.shell.drafts[0].attachment;
    QFile bundleFile(bundlePath);
    QVERIFY(bundleFile.open(QIODevice::ReadOnly));
    const QByteArray bundleBytes = bundleFile.readAll();
    bundleFile.close();
    {
        QFile damaged(f.outbox().filePath(QStringLiteral("Morvex_roto.zip")));
        QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write("PK\x03\x04 not a zip") > 0);
    }
    f.editor->Com_enviadas_Click();
    auto* window = qobject_cast<outbox::OutboxWindow*>(f.editor->outboxWindow());
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Incidencias enviadas"));
    QCOMPARE(window->table()->rowCount(), 2);
    int good = -1, bad = -1;
    for (int row = 0; row < 2; ++row)
        (window->incidents()[row].ok ? good : bad) = row;
    QVERIFY(good >= 0 && bad >= 0);
    QVERIFY2(window->table()->item(bad, 1)->text().startsWith(QStringLiteral("Archivo dañado o ajeno: ")),
             qPrintable(window->table()->item(bad, 1)->text()));
    QCOMPARE(window->table()->item(good, 1)->text(), QStringLiteral("Antenas Puig"));
    QCOMPARE(window->table()->item(good, 3)->text(), QStringLiteral("45"));
    window->choose(bad);
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("cmdReenviar"))->isEnabled());

    window->choose(good);
    window->openReport();
    QCOMPARE(f.ts.shell.requests.size(), 1);
    QCOMPARE(f.ts.shell.requests[0].kind, test::RecordingShell::Kind::Url);
    QFile report(f.ts.shell.requests[0].target);
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(report.read(5) == "%PDF-");
    window->showFolder();
    QCOMPARE(f.ts.shell.requests[1].kind, test::RecordingShell::Kind::Folder);
    QCOMPARE(f.ts.shell.requests[1].target, f.outbox().path());

    f.ts.textAnswers = {kAddress};
    window->sendAgain();
    QCOMPARE(f.ts.shell.drafts.size(), 2);
    QCOMPARE(f.ts.shell.drafts[1].attachment, bundlePath);
    QCOMPARE(f.ts.shell.drafts[1].to, kAddress);
    QCOMPARE(f.ts.shell.drafts[1].body, f.ts.shell.drafts[0].body);
    QTRY_COMPARE(f.ts.shell.mailAnswers, 2);
    QVERIFY(bundleFile.open(QIODevice::ReadOnly));
    QCOMPARE(bundleFile.readAll(), bundleBytes);

    // While editing the form is not given away.
    QTest::mouseClick(f.get<QPushButton>("ComModificar"), Qt::LeftButton);
    const qsizetype boxes = f.ts.dialogs.shown.size();
    f.ts.dialogs.script = {MsgAnswer::Ok};
    window->newIncident();
    QCOMPARE(f.ts.dialogs.shown.size(), boxes + 1);
    QCOMPARE(f.ts.dialogs.shown.last().text, QStringLiteral("Guarde antes la incidencia que está editando."));
    QCOMPARE(controlValue(f.get("txtFields(42)")), QStringLiteral("45"));
}

QTEST_MAIN(TestEditorSending)
#include "tst_editor_sending.moc"
