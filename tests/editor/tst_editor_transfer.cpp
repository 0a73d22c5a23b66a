// Copy of the form into Start.ini / Edicion.ini and paste from Edicion.ini: the transfer table
// against the record catalogue, the files as a reader sees them, the round trip through the
// controls, the copy button's failure and a paste with nothing copied.

#include "editor/record_binding.h"
#include "file_size_limit.h"
#include "modes_fixture.h"
#include "record/field_catalogue.h"
#include "transfer/ini_document.h"
#include "transfer/transfer_table.h"

#include <QSet>

using namespace morvex;
using test::fileBytes;
using test::ModesFixture;

namespace {

// A different value in every control: edge blanks, quotes and line breaks where a text box
// takes them, a free combo text, the three check states.
void fillEverything(ModesFixture& f) {
    // The index n moves on only at check entries, so successive check boxes in the table get
    // unchecked, checked, partially checked, and the fourth starts again at unchecked. Text and
    // date entries in between do not shift the cycle.
    const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    int n = 0;
    for (const transfer::Entry& e : transfer::entries()) {
        QWidget* w = f.editor->control(QString::fromLatin1(e.control));
        switch (e.kind) {
        case FieldKind::Check:
            qobject_cast<QCheckBox*>(w)->setCheckState(states[n++ % 3]);
            break;
        case FieldKind::Date:
            test::setText(w, QStringLiteral("05/03/2012"));
            break;
        default:
            // The order number keeps the texts apart, so a value pasted into the wrong control
            // shows up in the comparison. The entry at order 89, for example, gets "89 ñ·Combo1".
            // Both ñ and · exist in Windows-1252, so the copy can hold them.
            test::setText(w, QStringLiteral("%1 ñ·%2").arg(e.order).arg(QString::fromLatin1(e.control)));
        }
    }
    // These three replace texts the loop has just set, so they must come after it. They add what
    // the generated text lacks: outer blanks with inner quotes, an empty line in the middle of a
    // comment, and a brand typed by hand.
    test::setText(f.get("TextContactoEmpresa"), QStringLiteral("  \"Antenas\" Martí  "));
    test::setText(f.get("textComentario"), QStringLiteral("Línea uno\nLínea dos\n\n fin "));
    test::setText(f.get("Com_digana8"), QStringLiteral("Marca libre"));
}

// Takes a snapshot in table order, so two snapshots can be compared position by position. A check
// box goes in as the number of its state, 0, 1 or 2, which keeps the partially checked state apart
// from the checked one.
QStringList valuesOf(const ModesFixture& f) {
    QStringList out;
    for (const transfer::Entry& e : transfer::entries()) {
        QWidget* w = f.editor->control(QString::fromLatin1(e.control));
        if (auto* c = qobject_cast<QCheckBox*>(w))
            out << QString::number(int(c->checkState()));
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            out << t->toPlainText();
        else if (auto* l = qobject_cast<QLineEdit*>(w))
            out << l->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            out << c->currentText();
        else if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
    }
    return out;
}

// Empties every box and the date by hand; the check boxes go to another state.
void clearByHand(ModesFixture& f) {
    for (const transfer::Entry& e : transfer::entries()) {
        QWidget* w = f.editor->control(QString::fromLatin1(e.control));
        // Checked becomes unchecked, while unchecked and partially checked both become checked. No
        // box keeps its state, so a later paste has to set each of them again.
        if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setCheckState(c->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        else
            test::setText(w, QString());
    }
}

// Start clicked, the date picker closed without a date.
ModesFixture* editing(ModesFixture& f) {
    f.ts.dateAnswers = {QString()};
    QTest::mouseClick(f.button("Com_nuevo"), Qt::LeftButton);
    return &f;
}

// Replaces the whole content. The file is opened without text mode, so the \r\n in the callers'
// literals reaches the disk unchanged, and the destructor closes it before the caller goes on. A
// failed open marks the test as failed but only leaves this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// QTest runs the private slots in the order declared here, and a slot ending in _data supplies the
// rows for the slot of the same name. Each test that needs a form builds its own ModesFixture, so
// control contents do not carry over from one test or row to the next.
class TstEditorTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableMatchesTheCatalogue();
    void copyClearPasteGivesEverythingBack_data();
    void copyClearPasteGivesEverythingBack();
    void handEditedCheckValues_data();
    void handEditedCheckValues();
    void longCommentComesBackCutTo999();
    void copyingTwiceKeepsOneSectionPerKeyInPlace();
    void pasteWithNothingCopiedChangesNothing_data();
    void pasteWithNothingCopiedChangesNothing();
    void pasteOfSomeSectionsEmptiesTheOthers();
    void failedCopyIsReportedAutomaticCopyIsSilent();
    void refusedCopyIsSaidInTheEditorsLanguage();
    void charactersTheFilesCannotHoldAreNamedOnce();
};

void TstEditorTransfer::tableMatchesTheCatalogue() {
    const auto entries = transfer::entries();
    QCOMPARE(int(entries.size()), kKeyedFieldCount);
    QSet<QString> keys;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const transfer::Entry& e = entries[i];
        QCOMPARE(e.order, int(i) + 1);
        const int field = fieldIndexOfKey(e.key);
        QVERIFY2(field >= 0, e.key);
        const RecordField& catalogued = kFields[std::size_t(field)];
        QVERIFY2(catalogued.kind != FieldKind::Reserved, e.key);
        QCOMPARE(QString::fromLatin1(e.control), QString::fromLatin1(catalogued.control));
        QVERIFY2(e.kind == catalogued.kind, e.key);
        keys.insert(QString::fromUtf8(e.key));
    }
    QCOMPARE(keys.size(), kKeyedFieldCount); // each record field once, no reserved one
    // Anchors of the order: the comment closes the company block, the date in the context
    // block, the quality combo boxes by their own number, the two questions last.
    QCOMPARE(QString::fromUtf8(entries[14].key), QStringLiteral("Tecnicos_Comentario"));
    QCOMPARE(QString::fromUtf8(entries[27].key), QStringLiteral("Ubicacion_Fecha"));
    QCOMPARE(QString::fromLatin1(entries[88].control), QStringLiteral("Combo1"));
    QCOMPARE(QString::fromUtf8(entries[98].key), QStringLiteral("Ubicacion_SeñalRecibe"));
    QCOMPARE(QString::fromLatin1(entries[106].control), QStringLiteral("Check(0)"));
    QCOMPARE(QString::fromUtf8(entries[117].key), QStringLiteral("Misma_antena"));
}

void TstEditorTransfer::copyClearPasteGivesEverythingBack_data() {
    // The language travels as an int, so the enum needs no registration with Qt's meta-type
    // system; the test casts it back.
    QTest::addColumn<int>("lang");
    QTest::newRow("es") << int(Lang::Spanish);
    QTest::newRow("ca") << int(Lang::Catalan);
}

// Follows one set of values from the controls into Edicion.ini and back. The snapshot is taken
// before the copy, the file is read on its own, the form is cleared, and the paste must bring back
// the same snapshot.
void TstEditorTransfer::copyClearPasteGivesEverythingBack() {
    QFETCH(int, lang);
    // The braces matter: with round brackets this line would declare a function named f that takes
    // a Lang, and no fixture would be built.
    ModesFixture f{Lang(lang)};
    editing(f);
    fillEverything(f);
    const QStringList before = valuesOf(f);
    QTest::mouseClick(f.get("Com_copy_directo"), Qt::LeftButton);
    QVERIFY(f.ts.dialogs.shown.isEmpty());

    // The file as a reader sees it: one section per key, each with the single entry Sorvek.
    IniDocument doc;
    // The copy is loaded into a separate document, so an error made the same way in copying and
    // pasting, which the round trip alone would hide, still shows here.
    QVERIFY(doc.load(f.edicionIni()));
    for (const transfer::Entry& e : transfer::entries())
        QCOMPARE(doc.keys(QString::fromUtf8(e.key)), QStringList{QStringLiteral("Sorvek")});
    // Outer blanks and quotes must come out of the file exactly as typed. A missing entry turns
    // into an empty string through value_or and so fails the comparison.
    QCOMPARE(doc.value(u"Instaladora_empresa", u"Sorvek").value_or(QString()),
             QStringLiteral("  \"Antenas\" Martí  "));
    // The text box separates lines with \n, but the stored value has \r\n. The snapshot comparison
    // after the paste shows that the way back restores \n.
    QCOMPARE(doc.value(u"Tecnicos_Comentario", u"Sorvek").value_or(QString()),
             QStringLiteral("Línea uno\r\nLínea dos\r\n\r\n fin "));
    QCOMPARE(doc.value(u"Ubicacion_Fabricante", u"Sorvek").value_or(QString()),
             QStringLiteral("Marca libre"));
    // The literal is split after \xF1 because a hex escape takes in as many hex digits as follow,
    // and the "a" of "alRecibe" would be read as one of them.
    QVERIFY(fileBytes(f.edicionIni())
                .contains("[Ubicacion_Se\xF1"
                          "alRecibe]")); // Windows-1252 on disk

    clearByHand(f);
    // Makes sure the clearing really changed the form; otherwise the comparison after the paste
    // would prove nothing.
    QVERIFY(valuesOf(f) != before);
    QTest::mouseClick(f.get("Com_paste"), Qt::LeftButton);
    QCOMPARE(valuesOf(f), before);
    QVERIFY(f.ts.dialogs.shown.isEmpty());
    // The controls reacted as to any change: the A/D and SI/NO captions, the channel flag.
    QCOMPARE(f.get<QCheckBox>("Check(1)")->text(), QStringLiteral("D"));
    QCOMPARE(f.get<QCheckBox>("Check(0)")->text(), QStringLiteral("A"));
    QCOMPARE(f.get<QLabel>("Label_ExisteCobertura")->text(), QStringLiteral("SI"));
    clearByHand(f);
    // The file has not been written again, so this second paste reads the same copy. Check1 was
    // checked when copied and must return to that from the third state too, which shows that the
    // paste sets the state and does not toggle it.
    f.get<QCheckBox>("Check1")->setCheckState(Qt::PartiallyChecked);
    QTest::mouseClick(f.get("Com_paste"), Qt::LeftButton);
    QCOMPARE(f.get<QCheckBox>("Check1")->checkState(), Qt::Checked);
    // The user's copy is not the saved copy.
    QVERIFY(!QFile::exists(f.startIni()) || !fileBytes(f.startIni()).contains("Antenas"));
}

void TstEditorTransfer::handEditedCheckValues_data() {
    QTest::addColumn<QByteArray>("value");
    // Qt's check states are 0, 1 and 2, so -1 is free to mean that the box keeps the state it had.
    // It is unrelated to the row whose file value is the text "-1".
    QTest::addColumn<int>("state"); // -1: unchanged
    QTest::newRow("5") << QByteArray("5") << -1;
    QTest::newRow("x") << QByteArray("x") << -1;
    QTest::newRow("-1") << QByteArray("-1") << -1;
    // The entry exists but has nothing after the equals sign, which is a different case from a
    // missing section.
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("0") << QByteArray("0") << int(Qt::Unchecked);
    QTest::newRow("1") << QByteArray("1") << int(Qt::Checked);
    QTest::newRow("2") << QByteArray("2") << int(Qt::PartiallyChecked);
}

void TstEditorTransfer::handEditedCheckValues() {
    QFETCH(QByteArray, value);
    QFETCH(int, state);
    ModesFixture f(Lang::Spanish);
    editing(f);
    writeFile(f.edicionIni(),
              "[Instaladora_empresa]\r\nSorvek=Antenas\r\n[Frecuencias_Check3]\r\nSorvek=" + value + "\r\n");
    auto* box = f.get<QCheckBox>("Check(2)");
    // The box starts out checked, so a rejected value must leave it at 1. For "5" the expected
    // state is therefore 1, for "0" it is 0 and for "2" it is 2.
    box->setCheckState(Qt::Checked);
    QTest::mouseClick(f.get("Com_paste"), Qt::LeftButton);
    QCOMPARE(int(box->checkState()), state < 0 ? int(Qt::Checked) : state);
    // Shows that the paste really ran, even in the rows where the check box is expected to stay as
    // it was.
    QCOMPARE(f.get<QLineEdit>("TextContactoEmpresa")->text(), QStringLiteral("Antenas"));
}

void TstEditorTransfer::longCommentComesBackCutTo999() {
    ModesFixture f(Lang::Catalan);
    editing(f);
    // One character over the limit: 1000 go in and 999 come back. The letter takes one byte in
    // Windows-1252, so characters and bytes count the same here.
    const QString comment = QString(1000, QLatin1Char('c'));
    f.get<QPlainTextEdit>("textComentario")->setPlainText(comment);
    // Too long a comment is no failure: the copy still returns true. Only the text after the paste
    // is checked, not which of the two steps makes the cut.
    QVERIFY(f.editor->Com_copy_directo());
    f.get<QPlainTextEdit>("textComentario")->setPlainText(QString());
    f.editor->Com_paste();
    QCOMPARE(f.get<QPlainTextEdit>("textComentario")->toPlainText(), comment.left(999));
}

void TstEditorTransfer::copyingTwiceKeepsOneSectionPerKeyInPlace() {
    // The first run's mark comes first; a hand-made section stays where it is.
    ModesFixture f(Lang::Spanish);
    editing(f);
    writeFile(f.edicionIni(), "[PrimeraVEZ]\r\nNuevo=StartINI\r\n");
    fillEverything(f);
    QVERIFY(f.editor->Com_copy_directo());
    const QStringList first = IniDocument::fromBytes(fileBytes(f.edicionIni())).sectionNames();
    // The 118 keyed sections plus the mark that was already in the file.
    QCOMPARE(first.size(), 119);
    QCOMPARE(first.first(), QStringLiteral("PrimeraVEZ"));
    QCOMPARE(first[1], QStringLiteral("Instaladora_empresa"));
    QCOMPARE(first.last(), QStringLiteral("Misma_antena"));

    // One value changes between the copies, so the second copy has to rewrite an existing section.
    // The list of names must stay identical, order included, so nothing is removed, added or
    // moved.
    f.get<QLineEdit>("TextWeb")->setText(QStringLiteral("www.example.org"));
    QVERIFY(f.editor->Com_copy_directo());
    const QByteArray twice = fileBytes(f.edicionIni());
    const IniDocument doc = IniDocument::fromBytes(twice);
    QCOMPARE(doc.sectionNames(), first);
    QCOMPARE(doc.value(u"Instaladora_web", u"Sorvek").value_or(QString()), QStringLiteral("www.example.org"));
    // Counted in the raw bytes, so a repeated entry shows up even if the parsed document were to
    // give only one of them.
    QCOMPARE(twice.count("Sorvek="), 118);

    // The same file as 118 single writes give.
    const QString single = QDir(f.ts.root()).filePath(QStringLiteral("single.ini"));
    writeFile(single, "[PrimeraVEZ]\r\nNuevo=StartINI\r\n");
    // Two rounds stand for the two copies: the first creates the sections after the mark, the
    // second overwrites them. The result must match byte for byte, blank lines included.
    for (int round = 0; round < 2; ++round)
        for (const transfer::Entry& e : transfer::entries())
            QVERIFY(ReadIniFile_MOD::WriteIniValue(
                single, QString::fromUtf8(e.key), QStringLiteral("Sorvek"),
                controlValue(f.editor->control(QString::fromLatin1(e.control)))));
    QCOMPARE(fileBytes(single), twice);
}

void TstEditorTransfer::pasteWithNothingCopiedChangesNothing_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QByteArray>("file"); // null: no file at all
    // A null array is different from an empty one: the test checks isNull(), so an empty array
    // would create an empty file instead of leaving it absent.
    QTest::newRow("es, no file") << int(Lang::Spanish) << QByteArray();
    QTest::newRow("ca, first-run mark only")
        << int(Lang::Catalan) << QByteArray("[PrimeraVEZ]\r\nNuevo=StartINI\r\n");
    // The entry name Sorvek alone does not count as a copy; the section must belong to a key of
    // the table.
    QTest::newRow("es, other sections") << int(Lang::Spanish) << QByteArray("[Otra]\r\nSorvek=x\r\n");
}

void TstEditorTransfer::pasteWithNothingCopiedChangesNothing() {
    QFETCH(int, lang);
    QFETCH(QByteArray, file);
    ModesFixture f{Lang(lang)};
    editing(f);
    QFile::remove(f.edicionIni());
    if (!file.isNull()) writeFile(f.edicionIni(), file);
    fillEverything(f);
    const QStringList before = valuesOf(f);
    f.ts.dialogs.script = {MsgAnswer::Ok};
    QTest::mouseClick(f.get("Com_paste"), Qt::LeftButton);
    QCOMPARE(valuesOf(f), before);
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    const bool es = Lang(lang) == Lang::Spanish;
    test::verifyLastBox(
        f.ts.dialogs, MsgIcon::Information, MsgButtons::Ok,
        es ? QStringLiteral("Nada que pegar") : QStringLiteral("Res per enganxar"),
        es ? QStringLiteral("Todavía no se ha copiado nada: pulsa primero el botón de copiar para "
                            "guardar el contenido de las cajas. El formulario no se ha cambiado.")
           : QStringLiteral("Encara no s'ha copiat res: prem primer el botó de copiar per desar el "
                            "contingut de les caixes. El formulari no s'ha canviat."));
}

// A single known section is enough for the file to count as a copy, so no box appears. Text boxes,
// combo boxes and the date without a section are then emptied, while a check box without one keeps
// its state.
void TstEditorTransfer::pasteOfSomeSectionsEmptiesTheOthers() {
    ModesFixture f(Lang::Spanish);
    editing(f);
    fillEverything(f);
    writeFile(f.edicionIni(), "[Instaladora_empresa]\r\nSorvek=Antenas\r\n");
    const Qt::CheckState check = f.get<QCheckBox>("Check_MismaAntena")->checkState();
    f.editor->Com_paste();
    QVERIFY(f.ts.dialogs.shown.isEmpty());
    QCOMPARE(f.get<QLineEdit>("TextContactoEmpresa")->text(), QStringLiteral("Antenas"));
    QCOMPARE(f.get<QLineEdit>("TextWeb")->text(), QString());
    QCOMPARE(f.get<QComboBox>("Com_digana8")->currentText(), QString());
    QCOMPARE(f.get<QLabel>("Label_fecha")->text(), QString());
    QCOMPARE(f.get<QCheckBox>("Check_MismaAntena")->checkState(), check);
}

void TstEditorTransfer::failedCopyIsReportedAutomaticCopyIsSilent() {
    if (!test::FileSizeLimit::available()) QSKIP("needs a file size limit");
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        ModesFixture f(lang);
        editing(f);
        writeFile(f.edicionIni(), "[PrimeraVEZ]\r\nNuevo=StartINI\r\n");
        const QByteArray old = fileBytes(f.edicionIni());
        fillEverything(f);
        f.ts.dialogs.script = {MsgAnswer::Ok}; // the copy asked for, not the automatic one
        {
            test::FileSizeLimit full(2000); // the disk fills up while the copy is written
            QVERIFY(!f.editor->Com_copy_directo());
            f.editor->Com_copy();
        }
        QCOMPARE(fileBytes(f.edicionIni()), old); // the old copy is whole
        QCOMPARE(f.ts.dialogs.shown.size(), 1);   // the automatic copy says nothing
        const MessageBoxRequest box = f.ts.dialogs.shown[0];
        QCOMPARE(box.icon, MsgIcon::Critical);
        QCOMPARE(box.title, lang == Lang::Spanish ? QStringLiteral("Copia no guardada")
                                                  : QStringLiteral("Còpia no desada"));
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(f.edicionIni())), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("File too large"), Qt::CaseInsensitive),
                 qPrintable(box.text));
    }
}

// Edicion.ini is a link: the copy is refused, and the box gives the reason in the editor's words.
void TstEditorTransfer::refusedCopyIsSaidInTheEditorsLanguage() {
    for (Lang lang : {Lang::Spanish, Lang::Catalan}) {
        ModesFixture f(lang);
        editing(f);
        const QString elsewhere = f.edicionIni() + QStringLiteral(".elsewhere");
        writeFile(elsewhere, "[S]\r\nK=v\r\n");
        QFile::remove(f.edicionIni());
        QVERIFY(QFile::link(elsewhere, f.edicionIni()));
        f.ts.dialogs.script = {MsgAnswer::Ok};
        QVERIFY(!f.editor->Com_copy_directo());
        QCOMPARE(f.ts.dialogs.shown.size(), 1);
        const QString text = f.ts.dialogs.shown[0].text;
        QVERIFY2(text.contains(lang == Lang::Spanish ? QStringLiteral("es un enlace simbólico")
                                                     : QStringLiteral("és un enllaç simbòlic")),
                 qPrintable(text));
        QCOMPARE(fileBytes(elsewhere), QByteArray("[S]\r\nK=v\r\n"));
    }
}

// "Ω" and an emoji become "?" in the files: the copy names the fields once, with the characters.
void TstEditorTransfer::charactersTheFilesCannotHoldAreNamedOnce() {
    ModesFixture f(Lang::Spanish);
    editing(f);
    test::setText(f.get("TextContactoEmpresa"), QStringLiteral("Antenas Ω Martí"));
    test::setText(f.get("textComentario"), QStringLiteral("Señal \U0001F4FA cortada"));
    f.ts.dialogs.script = {MsgAnswer::Ok};
    QVERIFY(f.editor->Com_copy_directo());
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    const MessageBoxRequest box = f.ts.dialogs.shown[0];
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    QCOMPARE(box.title, QStringLiteral("Caracteres que no se pueden guardar"));
    QVERIFY2(box.text.contains(QStringLiteral("- Instaladora_empresa: Ω")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("- Tecnicos_Comentario: \U0001F4FA")), qPrintable(box.text));
    QVERIFY2(!box.text.contains(QStringLiteral("ñ")) && !box.text.contains(QStringLiteral("í")),
             qPrintable(box.text));
    // Once a run: the next copy says nothing more.
    QVERIFY(f.editor->Com_copy_directo());
    QCOMPARE(f.ts.dialogs.shown.size(), 1);
    QVERIFY(fileBytes(f.edicionIni()).contains("Antenas ? Mart\xED"));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class, or the program does not link.
QTEST_MAIN(TstEditorTransfer)
#include "tst_editor_transfer.moc"
