// "Preparar envío" on Windows, through the program's own Simple MAPI call (DesktopShell), run
// under Wine by bash build.sh windows-test:
//   - with a recording MAPI32.DLL beside the test (tests/platform/mapi32_double.cpp), which
//     Windows' search for the DLL finds before the system's: the mail program receives the
//     bundle as an attachment (its path and name), the working group's address, the subject
//     and the text of the mail, in each language, accents included; a mail program that refuses
//     the mail brings the box that offers the folder;
//   - with no Simple MAPI at all (WINEDLLOVERRIDES=mapi32=d): the same box.
//     tst_mail_win handedToTheMailProgram refusedByTheMailProgram     (the DLL beside it)
//     tst_mail_win noMailProgram                                      (no MAPI32.DLL at all)

#include "bundle/bundle_reader.h"
#include "editor/incident_editor.h"
#include "outbox/outbox.h"
#include "platform/desktop_services.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "test_services.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <windows.h>

#include <memory>

using namespace morvex;

namespace {

constexpr int kMailWaitMs = 30000;
const QString kGroupAddress = QStringLiteral("grupo.trabajo@pelnor.example");

// The program's own shell, and what it answered the editor.
class ObservedShell final : public Shell {
public:
    bool openUrl(const QString&) override { return false; }
    bool openMail(const QString&) override { return false; }
    bool openFolder(const QString& path) override {
        folders.append(path);
        return true;
    }
    void composeMail(const MailDraft& draft, QObject* context, MailDone done) override {
        real.composeMail(draft, context, [this, done](bool handedOver, const QString& reason) {
            answers.append({handedOver, reason});
            done(handedOver, reason);
        });
    }
    DesktopShell real;
    QList<QPair<bool, QString>> answers;
    QStringList folders;
};

IncidentRecord storedRecord() {
    IncidentRecord r = IncidentRecord::blankForm();
    auto set = [&r](const char* control, const char* value) {
        r.setField(fieldIndexOfControl(control), QString::fromUtf8(value));
    };
    set("TextContactoEmpresa", "Antenas Martí i Fills");
    set("Label_fecha", "21/12/2026");
    return r;
}

struct Fixture {
    explicit Fixture(Lang lang) {
        // Not the first start: no greeting.
        ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                           QStringLiteral("NumTimes"), QStringLiteral("3"));
        QFile file(DataFile::pathIn(ts.folders->program));
        if (!file.open(QIODevice::WriteOnly) || file.write(storedRecord().bytes()) != kRecordSize)
            qFatal("cannot write the data file");
        file.close();
        // The working group's address, asked for before the bundle is made.
        ts.textAnswers = {kGroupAddress};
        Services services = ts.services();
        services.shell = &shell;
        editor = std::make_unique<IncidentEditor>(lang, services);
        editor->load();
        editor->show();
    }
    // "Imprimir", the entry in the list, and the panel's button, as a user chooses them.
    void send(const QString& entry) {
        QTest::mouseClick(editor->control<QPushButton>(QStringLiteral("Com_imp")), Qt::LeftButton);
        auto* list = editor->control<QListWidget>(QStringLiteral("List_imp"));
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == entry) list->setCurrentRow(i);
        QVERIFY2(list->currentItem() && list->currentItem()->text() == entry, qPrintable(entry));
        QTest::mouseClick(editor->control<QPushButton>(QStringLiteral("Com_elige_imp")), Qt::LeftButton);
    }
    QString outbox() const { return outbox::outboxPathIn(ts.folders->program); }
    QString bundle() const {
        const QStringList zips = QDir(outbox()).entryList({QStringLiteral("*.zip")});
        return zips.size() == 1 ? QDir(outbox()).filePath(zips.first()) : QString();
    }

    test::TestServices ts;
    ObservedShell shell;
    std::unique_ptr<IncidentEditor> editor;
};

// What the recording MAPI32.DLL received, by name.
QMap<QString, QString> received(const QString& path) {
    QMap<QString, QString> fields;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fields;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int colon = line.indexOf(": ");
        if (colon < 0) continue;
        const QString escaped = QString::fromUtf8(line.mid(colon + 2));
        QString value;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            if (escaped[i] != QLatin1Char('\\') || i + 1 == escaped.size()) {
                value += escaped[i];
                continue;
            }
            const QChar next = escaped[++i];
            value += next == QLatin1Char('n') ? QChar(u'\n') : next == QLatin1Char('r') ? QChar(u'\r') : next;
        }
        fields.insert(QString::fromUtf8(line.left(colon)), value);
    }
    return fields;
}

QString besideTheTest() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("MAPI32.dll"));
}

} // namespace

class TestMailWin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handedToTheMailProgram_data();
    void handedToTheMailProgram();
    void refusedByTheMailProgram_data();
    void refusedByTheMailProgram();
    void noMailProgram_data();
    void noMailProgram();

private:
    void offersTheFolder(Lang lang, const QString& entry, const QString& reason);
};

void TestMailWin::handedToTheMailProgram_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("subject");
    QTest::newRow("Spanish") << Lang::Spanish << "Preparar envío"
                             << "Incidencia de recepción: Antenas Martí i Fills, 21/12/2026";
    QTest::newRow("Catalan") << Lang::Catalan << "Preparar enviament"
                             << "Incidència de recepció: Antenas Martí i Fills, 21/12/2026";
}

void TestMailWin::handedToTheMailProgram() {
    QFETCH(Lang, lang);
    QFETCH(QString, entry);
    QFETCH(QString, subject);
    QVERIFY2(QFileInfo::exists(besideTheTest()),
             "the recording MAPI32.dll is not beside the test (wine-test.sh puts it there)");
    Fixture f(lang);
    const QString record = f.ts.dir.filePath(QStringLiteral("mapi.txt"));
    qputenv("MORVEX_MAPI_RECORD", QDir::toNativeSeparators(record).toUtf8());
    qunsetenv("MORVEX_MAPI_RESULT");
    f.send(entry);
    QTRY_COMPARE_WITH_TIMEOUT(f.shell.answers.size(), 1, kMailWaitMs);
    QVERIFY2(f.shell.answers[0].first, qPrintable(f.shell.answers[0].second));
    QVERIFY2(f.ts.dialogs.shown.isEmpty(), qPrintable(f.ts.dialogs.shown.value(0).text));

    const QMap<QString, QString> mail = received(record);
    const QString bundle = f.bundle();
    QVERIFY(!bundle.isEmpty());
    QCOMPARE(mail.value(QStringLiteral("subject")), subject);
    QCOMPARE(mail.value(QStringLiteral("recipients")), QStringLiteral("1"));
    QCOMPARE(mail.value(QStringLiteral("recipient 1 class")), QStringLiteral("1")); // MAPI_TO
    QCOMPARE(mail.value(QStringLiteral("recipient 1 address")), QStringLiteral("SMTP:") + kGroupAddress);
    // The mail's text, with Windows' line ends.
    QString body = outbox::mailBody(lang, storedRecord(), 0, QFileInfo(bundle).fileName());
    QVERIFY(body.contains(QLatin1Char('\n')));
    body.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QCOMPARE(mail.value(QStringLiteral("note")), body);
    // The attachment: the bundle itself, by its path and its name, whole when the mail program
    // reads it.
    QCOMPARE(mail.value(QStringLiteral("files")), QStringLiteral("1"));
    QCOMPARE(mail.value(QStringLiteral("file 1 path")), QDir::toNativeSeparators(bundle));
    QCOMPARE(mail.value(QStringLiteral("file 1 name")), QFileInfo(bundle).fileName());
    QCOMPARE(mail.value(QStringLiteral("file 1 read")), QString::number(QFileInfo(bundle).size()));
    const bundle::ReceivedFile inside = bundle::readReceivedFile(bundle);
    QVERIFY2(inside.ok, qPrintable(inside.reason));
    QCOMPARE(inside.incident.manifest.company, QStringLiteral("Antenas Martí i Fills"));
    // The mail program's own window, where the user writes and sends (MAPI_DIALOG), logging on
    // as it needs (MAPI_LOGON_UI).
    QCOMPARE(mail.value(QStringLiteral("flags")), QString::number(0x1 | 0x8));
}

void TestMailWin::offersTheFolder(Lang lang, const QString& entry, const QString& reason) {
    Fixture f(lang);
    f.ts.dialogs.script = {MsgAnswer::Yes};
    f.send(entry);
    QTRY_COMPARE_WITH_TIMEOUT(f.shell.answers.size(), 1, kMailWaitMs);
    QCOMPARE(f.shell.answers[0], qMakePair(false, reason));
    QTRY_COMPARE_WITH_TIMEOUT(f.ts.dialogs.shown.size(), 1, kMailWaitMs);
    const MessageBoxRequest& box = f.ts.dialogs.shown[0];
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    const QString bundle = f.bundle();
    QVERIFY(!bundle.isEmpty());
    QVERIFY2(
        box.text.contains(QStringLiteral("\n\n") + QDir::toNativeSeparators(bundle) + QStringLiteral("\n\n")),
        qPrintable(box.text));
    QVERIFY2(box.text.startsWith(lang == Lang::Spanish
                                     ? QStringLiteral("El archivo para enviar la incidencia")
                                     : QStringLiteral("L'arxiu per enviar la incidència")),
             qPrintable(box.text));
    QCOMPARE(f.shell.folders, QStringList{f.outbox()});
}

void TestMailWin::refusedByTheMailProgram_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("entry");
    QTest::newRow("Spanish") << Lang::Spanish << "Preparar envío";
    QTest::newRow("Catalan") << Lang::Catalan << "Preparar enviament";
}

// A mail program that answers MAPI_E_FAILURE did not take the mail.
void TestMailWin::refusedByTheMailProgram() {
    QFETCH(Lang, lang);
    QFETCH(QString, entry);
    QVERIFY2(QFileInfo::exists(besideTheTest()),
             "the recording MAPI32.dll is not beside the test (wine-test.sh puts it there)");
    QTemporaryDir dir;
    qputenv("MORVEX_MAPI_RECORD",
            QDir::toNativeSeparators(dir.filePath(QStringLiteral("mapi.txt"))).toUtf8());
    qputenv("MORVEX_MAPI_RESULT", "2");
    offersTheFolder(lang, entry, QStringLiteral("the mail program refused the mail (Simple MAPI error 2)"));
    qunsetenv("MORVEX_MAPI_RESULT");
}

void TestMailWin::noMailProgram_data() {
    refusedByTheMailProgram_data();
}

void TestMailWin::noMailProgram() {
    QFETCH(Lang, lang);
    QFETCH(QString, entry);
    const HMODULE mapi = ::LoadLibraryW(L"mapi32.dll");
    if (mapi) ::FreeLibrary(mapi);
    QVERIFY2(!mapi, "a MAPI32.DLL is there (wine-test.sh runs this with WINEDLLOVERRIDES=mapi32=d)");
    offersTheFolder(lang, entry, QStringLiteral("no mail program is set up (Simple MAPI)"));
}

QTEST_MAIN(TestMailWin)
#include "tst_mail_win.moc"
