// The form's INI transfer alone, over a handful of controls found by name: what is copied,
// what comes back, what is refused and what is said.

#include "editor/form_transfer.h"
#include "test_services.h"
#include "transfer/ini_document.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace morvex;

namespace {

// Four of the form's controls, one of each kind the transfer writes; every other control of the
// table is missing.
struct SmallForm {
    SmallForm() {
        fax->setObjectName(QStringLiteral("txtFields(4)"));
        comment->setObjectName(QStringLiteral("textComentario"));
        combo->setObjectName(QStringLiteral("Combo6"));
        combo->setEditable(true);
        check->setObjectName(QStringLiteral("Check(0)"));
        check->setTristate(true);
        for (QWidget* w : {static_cast<QWidget*>(fax), static_cast<QWidget*>(comment),
                           static_cast<QWidget*>(combo), static_cast<QWidget*>(check)})
            w->setParent(&root);
        transfer = std::make_unique<FormTransfer>(Lang::Spanish, ts.services(), [this](const QString& name) {
            ++lookups;
            return root.findChild<QWidget*>(name);
        });
    }
    void fill() {
        fax->setText(QStringLiteral("93 555 12 12"));
        comment->setPlainText(QStringLiteral("Señal débil\ncon lluvia"));
        combo->setEditText(QStringLiteral("Buena"));
        check->setCheckState(Qt::PartiallyChecked);
    }
    void clear() {
        fax->clear();
        comment->clear();
        combo->setEditText(QString());
        check->setCheckState(Qt::Unchecked);
    }
    IniDocument read(const QString& path) const {
        IniDocument doc;
        doc.load(path);
        return doc;
    }
    QString valueIn(const QString& path, const char* section) const {
        return read(path).readValue(QString::fromLatin1(section), QStringLiteral("Sorvek"),
                                    QStringLiteral("<none>"));
    }

    test::TestServices ts;
    QWidget root;
    QLineEdit* fax = new QLineEdit;
    QPlainTextEdit* comment = new QPlainTextEdit;
    QComboBox* combo = new QComboBox;
    QCheckBox* check = new QCheckBox;
    int lookups = 0;
    std::unique_ptr<FormTransfer> transfer;
};

} // namespace

class TstFormTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copiesWhatTheFormHasAndPastesItBack();
    void pasteLeavesBadCheckValuesAndAnUnusedFileAlone_data();
    void pasteLeavesBadCheckValuesAndAnUnusedFileAlone();
    void failuresAndLostCharactersAreSaidWhereTheUserReliesOnTheCopy();
};

// Each present control under its field's section, line breaks as CR LF; the missing controls
// are left out of the file; a paste gives every value back.
void TstFormTransfer::copiesWhatTheFormHasAndPastesItBack() {
    SmallForm f;
    f.fill();
    QVERIFY(f.transfer->copyEdition());
    f.transfer->copyStart();
    QVERIFY(f.lookups > 0);
    for (const QString& path : {f.transfer->edicionIniPath(), f.transfer->startIniPath()}) {
        QCOMPARE(QFileInfo(path).dir().absolutePath(), QDir(f.ts.folders->program).absolutePath());
        QCOMPARE(f.read(path).sectionNames(), (QStringList{"Instaladora_fax", "Tecnicos_Comentario",
                                                           "Frecuencias_Combo6", "Frecuencias_Check1"}));
        QCOMPARE(f.valueIn(path, "Instaladora_fax"), QStringLiteral("93 555 12 12"));
        QCOMPARE(f.valueIn(path, "Frecuencias_Check1"), QStringLiteral("2"));
    }
    f.clear();
    f.transfer->paste();
    QCOMPARE(f.fax->text(), QStringLiteral("93 555 12 12"));
    QCOMPARE(f.comment->toPlainText(), QStringLiteral("Señal débil\ncon lluvia"));
    QCOMPARE(f.combo->currentText(), QStringLiteral("Buena"));
    QCOMPARE(f.check->checkState(), Qt::PartiallyChecked);
    QVERIFY(f.ts.dialogs.shown.isEmpty());
}

void TstFormTransfer::pasteLeavesBadCheckValuesAndAnUnusedFileAlone_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fax"); // after the paste
    QTest::addColumn<int>("check");   // after the paste
    QTest::addColumn<bool>("toldNothing");
    const QString other = QStringLiteral("[PrimeraVEZ]\r\nNuevo=StartINI\r\n");
    QTest::newRow("no file") << QString() << "kept" << int(Qt::Checked) << true;
    QTest::newRow("none of the form's sections") << other << "kept" << int(Qt::Checked) << true;
    QTest::newRow("check 0") << "[Frecuencias_Check1]\r\nSorvek=0\r\n"
                             << "" << int(Qt::Unchecked) << false;
    QTest::newRow("check 3") << "[Frecuencias_Check1]\r\nSorvek=3\r\n"
                             << "" << int(Qt::Checked) << false;
    QTest::newRow("check -1") << "[Frecuencias_Check1]\r\nSorvek=-1\r\n"
                              << "" << int(Qt::Checked) << false;
    QTest::newRow("check text") << "[Frecuencias_Check1]\r\nSorvek=sí\r\n"
                                << "" << int(Qt::Checked) << false;
    QTest::newRow("check section missing") << "[Instaladora_fax]\r\nSorvek=1\r\n"
                                           << "1" << int(Qt::Checked) << false;
}

// A check value the box has no state for leaves it; a text field whose section is missing is
// emptied; a file with nothing of the form changes nothing, and the user is told.
void TstFormTransfer::pasteLeavesBadCheckValuesAndAnUnusedFileAlone() {
    QFETCH(QString, file);
    QFETCH(QString, fax);
    QFETCH(int, check);
    QFETCH(bool, toldNothing);
    SmallForm f;
    f.fax->setText(QStringLiteral("kept"));
    f.check->setCheckState(Qt::Checked);
    if (!file.isNull()) {
        QFile out(f.transfer->edicionIniPath());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.toUtf8());
    }
    if (toldNothing) f.ts.dialogs.script = {MsgAnswer::Ok};
    f.transfer->paste();
    QCOMPARE(f.fax->text(), fax);
    QCOMPARE(int(f.check->checkState()), check);
    QCOMPARE(f.ts.dialogs.shown.size(), toldNothing ? 1 : 0);
    if (toldNothing) QCOMPARE(f.ts.dialogs.shown.first().title, QStringLiteral("Nada que pegar"));
}

// The copy button's copy says why it failed and names the characters the file cannot hold,
// once a run; the silent copy says nothing.
void TstFormTransfer::failuresAndLostCharactersAreSaidWhereTheUserReliesOnTheCopy() {
    SmallForm f;
    f.fill();
    f.fax->setText(QStringLiteral("☎ 93 555 12 12 ☎ 😀"));
    // Both files are folders: no copy can be written.
    QVERIFY(QDir().mkpath(f.transfer->edicionIniPath()));
    QVERIFY(QDir().mkpath(f.transfer->startIniPath()));
    f.transfer->copyStart();
    QVERIFY(f.ts.dialogs.shown.isEmpty());

    f.ts.dialogs.script = {MsgAnswer::Ok, MsgAnswer::Ok};
    QVERIFY(!f.transfer->copyEdition());
    QCOMPARE(f.ts.dialogs.shown.size(), 2);
    const MessageBoxRequest& lost = f.ts.dialogs.shown.at(0);
    QCOMPARE(lost.title, QStringLiteral("Caracteres que no se pueden guardar"));
    QVERIFY2(lost.text.endsWith(QStringLiteral("\"?\":\n\n- Instaladora_fax: ☎😀")), qPrintable(lost.text));
    const MessageBoxRequest& failed = f.ts.dialogs.shown.at(1);
    QCOMPARE(failed.title, QStringLiteral("Copia no guardada"));
    QCOMPARE(failed.icon, MsgIcon::Critical);
    QVERIFY2(failed.text.contains(QDir::toNativeSeparators(f.transfer->edicionIniPath())),
             qPrintable(failed.text));

    // Once a run: the next copy only says it failed.
    f.ts.dialogs.script = {MsgAnswer::Ok};
    QVERIFY(!f.transfer->copyEdition());
    QCOMPARE(f.ts.dialogs.shown.size(), 3);
    QCOMPARE(f.ts.dialogs.shown.at(2).title, QStringLiteral("Copia no guardada"));
}

QTEST_MAIN(TstFormTransfer)
#include "tst_form_transfer.moc"
