#include "about/pelnor_frm.h"
#include "editor/incident_editor.h"
#include "platform/desktop_services.h"
#include "test_services.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace morvex;

namespace {

struct Fixture {
    explicit Fixture(Lang lang = Lang::Spanish) {
        // Stored before the editor exists, so anything it reads while being built or loaded
        // already finds the value 3.
        ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                           QStringLiteral("NumTimes"), QStringLiteral("3"));
        editor = std::make_unique<IncidentEditor>(lang, ts.services());
        editor->load();
        editor->show();
        QApplication::setActiveWindow(editor.get());
    }
    // The body runs before the members are destroyed, so the editor can still be asked for its
    // window. Deleting it here keeps one test's window out of the next test's count in
    // aboutWindows().
    ~Fixture() {
        if (QWidget* about = editor->aboutWindow()) delete about;
    }
    // A missing control, or one of another type, ends the whole run through qFatal, so callers use
    // the result without a null check.
    template <class T = QWidget> T* get(const char* name) const {
        T* w = editor->control<T>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    void click(const char* name) const { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }

    // Declared before the editor so that it is destroyed after it: the editor works with these
    // services until its own end.
    test::TestServices ts;
    std::unique_ptr<IncidentEditor> editor;
};

// Searches the whole application, hidden windows included, so a second window is found even if the
// editor no longer points to it.
QList<Pelnor_FRM*> aboutWindows() {
    QList<Pelnor_FRM*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<Pelnor_FRM*>(w)) found << about;
    return found;
}

// Compared with the box text character by character, \r\n breaks included. The adjacent literals
// join into one string, so where a source line ends has no effect on the text.
const char* const kSpanishNote =
    "Por favor, LEEME\r\n\r\n"
    "En el apartado número 3. (datos técnicos y elementos utilizados para la medida) hay algunos controles "
    "que "
    "no son obligatorios, pero si podemos tener a mano algunos esos valores que son difíciles de "
    "recordar.\r\n\r\n"
    "No es muy frecuente, pero si que nos podemos encontrar con algún canal local o pirata que se recibe con "
    "alguno de esos valores y que posiblemente nos podría dañar la señal recibida de otros canales.\r\n\r\n"
    "Si nos encontrarnos algún canal local o pirata de este tipo en la instalación, bastara con con poner "
    "los "
    "parámetros en esos controles, ya sean cajas de texto o desplegables y en observaciones poner el canal "
    "en "
    "cuestión.\r\n\r\n"
    "También podremos enviar capturas realizadas con el medidor de campo, analizadores de espectros o "
    "incluso "
    "hacer una foto a los aparatos de medida con con el teléfono móvil. Para enviar las capturas podremos "
    "hacerlo desde el botón captura.";

const char* const kCatalanNote =
    "Si us plau, LLEGEIX-ME\r\n\r\n"
    "En l'apartat nombre 3. (dades tècniques i elements utilitzats per a la mesura) hi ha alguns controls "
    "que no "
    "són obligatoris, però si podem tenir a mà alguns aquests valors que són difícils de recordar.\r\n\r\n"
    "No és gaire freqüent, però si que ens podem trobar amb algun canal local o pirata que es rep amb algun "
    "d'aquests valors i que possiblement ens podria danyar el senyal rebut d'altres canals.\r\n\r\n"
    "Si ens trobar-nos algun canal local o pirata d'aquest tipus a l'instal·lació, bastés amb de posar els "
    "paràmetres en aquests controls, ja siguin caixes de text o desplegables i en observacions posar el "
    "canal en "
    "qüestió.\r\n\r\n"
    "També podrem enviar captures realitzades amb el mesurador de camp, analitzadors d'espectres o fins i "
    "tot fer "
    "una foto als aparells de mesura amb amb el telèfon mòbil. Per enviar les captures podrem fer-ho des del "
    "botó "
    "captura.";

} // namespace

class TestEditorAbout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aboutButton();
    void aboutWindowAfterClose();
    void aboutWindowClosesWithEditor();
    void helpNote_data();
    void helpNote();
    void programFolder();
    void programFolderThroughDesktopShell();
};

void TestEditorAbout::aboutButton() {
    Fixture f;
    // Focus starts in a text field so that finding it on ComAnular afterwards proves the click
    // moved it.
    f.get("txtFields(77)")->setFocus();
    f.click("Com_about");
    QCOMPARE(f.editor->focusWidget(), f.get("ComAnular"));
    QPointer<Pelnor_FRM> about = f.editor->aboutWindow();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(about->isWindow());
    QVERIFY(!about->isModal());
    QVERIFY(f.editor->isEnabled()); // the form stays usable beside it

    // A second click brings the same window forward; no second window.
    f.click("Com_about");
    QCOMPARE(f.editor->aboutWindow(), about.data());
    QCOMPARE(aboutWindows().size(), 1);
}

void TestEditorAbout::aboutWindowAfterClose() {
    Fixture f;
    f.click("Com_about");
    QPointer<Pelnor_FRM> first = f.editor->aboutWindow();
    for (int i = 0; i < 5; ++i)
        first->Timer1_Timer();
    QVERIFY(!first->windowTitle().isEmpty());
    first->close();
    // The test runs no event loop between these lines, so a deletion queued by close() would stay
    // pending without this flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QCOMPARE(f.editor->aboutWindow(), nullptr);

    // Opened again: a new window, its title typing from the start.
    f.click("Com_about");
    Pelnor_FRM* second = f.editor->aboutWindow();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    // The first window had already taken five ticks; an empty title here shows that none of that
    // progress carried over.
    QCOMPARE(second->windowTitle(), QString());
    second->Timer1_Timer();
    second->Timer1_Timer();
    QCOMPARE(second->windowTitle(), QStringLiteral(" "));
}

void TestEditorAbout::aboutWindowClosesWithEditor() {
    Fixture f;
    f.click("Com_about");
    QPointer<Pelnor_FRM> about = f.editor->aboutWindow();
    QVERIFY(f.editor->close());
    // Closing may destroy the window at once or only hide it until the queued deletion runs. Both
    // are accepted here, but after the flush it must be gone.
    QVERIFY(about.isNull() || !about->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(about.isNull());
}

void TestEditorAbout::helpNote_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("note");
    QTest::newRow("Spanish") << Lang::Spanish << QString::fromUtf8(kSpanishNote);
    QTest::newRow("Catalan") << Lang::Catalan << QString::fromUtf8(kCatalanNote);
}

void TestEditorAbout::helpNote() {
    QFETCH(Lang, lang);
    QFETCH(QString, note);
    Fixture f(lang);
    QWidget* panel = f.get("PictureMovemos");
    auto* help = f.editor->findChild<QTimer*>(QStringLiteral("TimAyuda"));
    QVERIFY(help);
    bool panelDuringBox = true;
    bool timerDuringBox = true;
    f.ts.dialogs.onShow = [&](const MessageBoxRequest&) {
        panelDuringBox = panel->isVisible();
        timerDuringBox = help->isActive();
    };
    f.get("txtFields(77)")->setFocus();
    f.ts.dialogs.script = {MsgAnswer::Ok};
    f.click("Command2");
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    const MessageBoxRequest& box = f.ts.dialogs.shown.first();
    QCOMPARE(box.text, note);
    QCOMPARE(box.icon, MsgIcon::Information);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.title, QStringLiteral("Pelnor"));
    QCOMPARE(f.editor->focusWidget(), f.get("ComAnular"));
    // The panel comes once the note has been read.
    QVERIFY(!panelDuringBox);
    QVERIFY(!timerDuringBox);
    QVERIFY(panel->isVisible());
    QVERIFY(help->isActive());
    QCOMPARE(help->interval(), 19000);
}

void TestEditorAbout::programFolder() {
    Fixture f;
    f.click("Com_resolucion");
    QCOMPARE(f.ts.shell.requests.size(), 1);
    QCOMPARE(f.ts.shell.requests.first().kind, test::RecordingShell::Kind::Folder);
    QCOMPARE(f.ts.shell.requests.first().target, f.ts.folders->programFolder());
    QVERIFY(f.ts.dialogs.shown.isEmpty()); // opened: nothing to say
}

// The real shell hands the file manager (through xdg-open, here a stand-in on PATH that keeps
// its argument) a local folder address, also for a folder whose name looks like part of an
// address. Where no file manager can show it (xdg-open says so), a box names the folder.
void TestEditorAbout::programFolderThroughDesktopShell() {
    Fixture f;
    const QString folder = f.ts.root() + QStringLiteral("/Mis datos #1?x=%20");
    QVERIFY(QDir().mkpath(folder));
    f.ts.folders->program = folder;
    QTemporaryDir bin;
    const QString argFile = bin.filePath(QStringLiteral("arg"));
    const QString script = bin.filePath(QStringLiteral("xdg-open"));
    {
        QFile out(script);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit ${FAKE_STATUS:-0}\n")
                      .arg(argFile)
                      .toUtf8());
    }
    QVERIFY(QFile::setPermissions(script,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        qunsetenv("FAKE_STATUS");
    });
    DesktopShell shell;
    Services services = f.ts.services();
    services.shell = &shell;
    IncidentEditor editor(Lang::Spanish, services);
    QTest::mouseClick(editor.control<QPushButton>(QStringLiteral("Com_resolucion")), Qt::LeftButton);
    QFile arg(argFile);
    QVERIFY(arg.open(QIODevice::ReadOnly));
    const QUrl url(QString::fromUtf8(arg.readAll()), QUrl::StrictMode);
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), folder);
    QVERIFY(f.ts.dialogs.shown.isEmpty());

    qputenv("FAKE_STATUS", "3"); // "no method available"
    f.ts.dialogs.script = {MsgAnswer::Ok};
    QTest::mouseClick(editor.control<QPushButton>(QStringLiteral("Com_resolucion")), Qt::LeftButton);
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QCOMPARE(f.ts.dialogs.shown[0].text, QStringLiteral("No se ha podido abrir la carpeta:\n\n") + folder);
}

QTEST_MAIN(TestEditorAbout)
#include "tst_editor_about.moc"
