// The printer panel alone, over controls of its own and a form that is three functions: the
// list as the system gives it, what is printed where, when the panel closes.

#include "editor/editor_controls.h"
#include "editor/print_panel.h"
#include "report/report_printing.h"
#include "test_services.h"

#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace morvex;

namespace {

struct Panel {
    explicit Panel(bool listPending = false) {
        ts.printers.listPending = listPending;
        for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(choose),
                           static_cast<QWidget*>(close), static_cast<QWidget*>(box)})
            w->setParent(frame);
        frame->setParent(&root);
        open->setParent(&root);
        frame->hide();
        PrintPanel::Controls controls{frame, list, open, choose, close, box};
        PrintPanel::Form form;
        form.report = [this] { return report; };
        form.sendable = [this] { return sendable; };
        form.send = [this] {
            ++sends;
            return sent;
        };
        form.focusAway = [this] { ++focusMoves; };
        panel =
            std::make_unique<PrintPanel>(Lang::Spanish, ts.services(), controls, std::move(form), nullptr);
        root.show();
    }
    QStringList shownEntries() const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden()) out << list->item(i)->text();
        return out;
    }
    void pick(const QString& entry) {
        const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list->setCurrentItem(found.first());
        QTest::mouseClick(choose, Qt::LeftButton);
    }
    bool isOpen() const { return !frame->isHidden(); }

    test::TestServices ts;
    QWidget root;
    QWidget* frame = new QWidget;
    QListWidget* list = new QListWidget;
    QPushButton* open = new QPushButton;
    QPushButton* choose = new QPushButton;
    ClickablePicture* close = new ClickablePicture;
    QPlainTextEdit* box = new QPlainTextEdit;
    QString report = QStringLiteral("INFORME\r\nLínea dos");
    bool sendable = false;
    bool sent = true;
    int sends = 0;
    int focusMoves = 0;
    std::unique_ptr<PrintPanel> panel;
};

} // namespace

class TstPrintPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listArrivesThenPrintsOnTheChosenPrinter();
    void sendEntry_data();
    void sendEntry();
    void failureKeepsThePanelOpen();
    void pdfEntryWritesTheReportAndDisabledButtonCloses();
};

// The system's list comes later: nothing is listed until it arrives, then the printers in its
// order and the PDF entry; the chosen printer is made current and gets the report, after one
// empty line, as one job; the panel closes.
void TstPrintPanel::listArrivesThenPrintsOnTheChosenPrinter() {
    Panel p(true);
    p.panel->listPrinters();
    QCOMPARE(p.list->count(), 0);
    p.ts.printers.arrive();
    QCOMPARE(p.shownEntries(), (QStringList{"Printer A", "Printer B", "Archivo PDF"}));
    p.panel->listPrinters(); // once only
    QCOMPARE(p.shownEntries().size(), 3);

    QTest::mouseClick(p.open, Qt::LeftButton);
    QVERIFY(p.isOpen());
    QCOMPARE(p.focusMoves, 1);
    p.ts.dialogs.script = {MsgAnswer::Ok};
    p.pick(QStringLiteral("Printer B"));
    QCOMPARE(p.ts.dialogs.shown.first().text,
             QStringLiteral("Se usará la impresora: Printer B para imprimir el texto"));
    QCOMPARE(p.ts.printers.currentName, QStringLiteral("Printer B"));
    QCOMPARE(p.ts.printers.documents, (QList<QStringList>{printedReportLines(p.report)}));
    QCOMPARE(p.ts.printers.documents.first().first(), QString());
    QCOMPARE(p.box->toPlainText(), QStringLiteral("INFORME\nLínea dos"));
    QVERIFY(!p.isOpen());
    // A name that is not exactly a printer's changes nothing.
    p.panel->selectPrinter(QStringLiteral("printer a"));
    QCOMPARE(p.ts.printers.currentName, QStringLiteral("Printer B"));
}

void TstPrintPanel::sendEntry_data() {
    QTest::addColumn<bool>("sendable");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("sends");
    QTest::addColumn<bool>("openAfter");
    QTest::newRow("not sendable: hidden, not sent") << false << true << 0 << true;
    QTest::newRow("sendable, sent: panel closes") << true << true << 1 << false;
    QTest::newRow("sendable, not sent: panel stays") << true << false << 1 << true;
}

// The send entry is offered only while the form says the incident may be sent, and choosing
// it sends (nothing is printed); the panel closes only when it went out.
void TstPrintPanel::sendEntry() {
    QFETCH(bool, sendable);
    QFETCH(bool, sent);
    QFETCH(int, sends);
    QFETCH(bool, openAfter);
    Panel p;
    p.panel->listPrinters();
    p.sendable = true;
    p.panel->open(); // offered once...
    p.list->setCurrentRow(p.list->count() - 1);
    p.sendable = sendable;
    p.sent = sent;
    p.panel->open(); // ...and taken back when the form no longer allows it
    QCOMPARE(p.shownEntries().contains(QStringLiteral("Preparar envío")), sendable);
    p.list->setCurrentRow(p.list->count() - 1);
    QTest::mouseClick(p.choose, Qt::LeftButton);
    QCOMPARE(p.sends, sends);
    QCOMPARE(p.isOpen(), openAfter);
    QVERIFY(p.ts.printers.documents.isEmpty());
    QVERIFY(p.ts.dialogs.shown.isEmpty());
}

// A job that does not go out is said, naming the printer, and the panel stays open for another
// choice.
void TstPrintPanel::failureKeepsThePanelOpen() {
    Panel p;
    p.panel->listPrinters();
    p.panel->open();
    p.ts.printers.result.problem = PrintResult::Problem::NotTaken;
    p.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok};
    p.pick(QStringLiteral("Printer A"));
    QCOMPARE(p.ts.dialogs.shown.size(), 2);
    const MessageBoxRequest& failed = p.ts.dialogs.shown.at(1);
    QCOMPARE(failed.icon, MsgIcon::Critical);
    QCOMPARE(failed.title, QStringLiteral("Impresión no realizada"));
    QVERIFY2(failed.text.startsWith(
                 QStringLiteral("No se ha podido imprimir el informe en la impresora \"Printer A\"")),
             qPrintable(failed.text));
    QVERIFY(p.isOpen());
}

// The PDF entry writes the report into the program folder's file and says where; a file that
// cannot be written is said and keeps the panel open. Locking the print button closes the panel.
void TstPrintPanel::pdfEntryWritesTheReportAndDisabledButtonCloses() {
    Panel p;
    p.panel->listPrinters();
    const QString pdf = p.panel->pdfPath();
    QCOMPARE(pdf, QDir(p.ts.folders->program).filePath(QStringLiteral("Morvex_informe.pdf")));
    QVERIFY(QDir().mkpath(pdf)); // a folder in the file's place
    p.panel->open();
    p.ts.dialogs.script = {MsgAnswer::Ok};
    p.pick(QStringLiteral("Archivo PDF"));
    QCOMPARE(p.ts.dialogs.shown.last().icon, MsgIcon::Critical);
    QVERIFY(p.isOpen());
    QVERIFY(QDir(pdf).removeRecursively());

    p.ts.dialogs.script = {MsgAnswer::Ok};
    QTest::mouseClick(p.choose, Qt::LeftButton);
    QCOMPARE(p.ts.dialogs.shown.last().text,
             QStringLiteral("El informe se ha guardado en el archivo:\n\n") + QDir::toNativeSeparators(pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(p.ts.printers.documents.isEmpty());
    QVERIFY(!p.isOpen());

    p.panel->open();
    QVERIFY(p.isOpen());
    p.open->setEnabled(false);
    QVERIFY(!p.isOpen());
}

QTEST_MAIN(TstPrintPanel)
#include "tst_print_panel.moc"
