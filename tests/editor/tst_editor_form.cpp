// The form alone: built on a bare widget from the layout tables, its index, the record binding.

#include "editor/core/channel_row_table.h"
#include "editor/editor_layout.h"
#include "editor/incident_editor_form.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using namespace morvex;

namespace {

// Every name the tables give the controls of one variant: the layout table's, the grid's
// headers and its rows.
QStringList tableNames(Lang lang) {
    QStringList names;
    for (const layout::LayoutControl& entry : layout::controls())
        names << QString::fromLatin1(layout::variantName(entry, lang));
    for (const layout::LayoutColumn& col : layout::columns())
        if (col.header) names << QString::fromLatin1(col.header);
    for (const ChannelRowControls& row : kChannelRows)
        for (const char* name : {row.analogDigital, row.channel, row.level, row.cber, row.mer, row.cn,
                                 row.quality, row.observation})
            names << QString::fromLatin1(name);
    return names;
}

} // namespace

class TstEditorForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTableControlIsIndexedOnItsHost_data();
    void everyTableControlIsIndexedOnItsHost();
    void theIndexNeverNamesAControlWrongly();
    void recordThroughAFormWithoutAnEditor();
    void clearingEmptiesAndGreysLast();
};

void TstEditorForm::everyTableControlIsIndexedOnItsHost_data() {
    QTest::addColumn<Lang>("lang");
    QTest::newRow("Spanish") << Lang::Spanish;
    QTest::newRow("Catalan") << Lang::Catalan;
}

// On a plain widget the form builds every control of the tables, each found through the index
// as the one child of the host with that name, and the form's timers with their names.
void TstEditorForm::everyTableControlIsIndexedOnItsHost() {
    QFETCH(Lang, lang);
    QWidget host;
    EditorForm form(host, lang, QStringLiteral("https://example.org/coordinates"));
    const QStringList names = tableNames(lang);
    QVERIFY(names.size() > 200);
    for (const QString& name : names) {
        QWidget* indexed = form.control(name);
        QVERIFY2(indexed, qPrintable(name));
        const QList<QWidget*> children = host.findChildren<QWidget*>(name);
        QVERIFY2(children.size() == 1 && children.first() == indexed, qPrintable(name));
    }
    QVERIFY(form.control(form.backgroundName()));
    QVERIFY(form.control(lang == Lang::Spanish ? QStringLiteral("Image2") : QStringLiteral("ImaCancel")));
    QCOMPARE(form.control(lang == Lang::Spanish ? QStringLiteral("ImaCancel") : QStringLiteral("Image2")),
             nullptr);
    QCOMPARE(form.control<QLabel>(QStringLiteral("Label63"))->toolTip(),
             QStringLiteral("https://example.org/coordinates"));
    for (const char* name :
         {"Tim_destello_cuadrado", "TimAyuda", "Tim_des_canales", "Tim_des_canales_desconecta"}) {
        QTimer* t = form.timer(QString::fromLatin1(name));
        QVERIFY2(t && t->parent() == &host && t->objectName() == QLatin1String(name), name);
    }
    QVERIFY(form.timer(QStringLiteral("Tim_destello_cuadrado"))->isActive());
}

// A name outside the form, a control renamed and a control deleted are not found: the index
// never hands out a control under a name it no longer has.
void TstEditorForm::theIndexNeverNamesAControlWrongly() {
    QWidget host;
    EditorForm form(host, Lang::Spanish, QString());
    auto* stray = new QLineEdit(&host);
    stray->setObjectName(QStringLiteral("normMark(1)"));
    QCOMPARE(form.control(QStringLiteral("normMark(1)")), nullptr);

    QWidget* city = form.control(QStringLiteral("TextCiudad"));
    city->setObjectName(QStringLiteral("elsewhere"));
    QCOMPARE(form.control(QStringLiteral("TextCiudad")), nullptr);
    QCOMPARE(form.control(QStringLiteral("elsewhere")), nullptr);

    delete form.control(QStringLiteral("TextCorreo"));
    QCOMPARE(form.control(QStringLiteral("TextCorreo")), nullptr);
    QCOMPARE(form.control<QLabel>(QStringLiteral("TextWeb")), nullptr); // a text box, not a label
    QVERIFY(form.control<QLineEdit>(QStringLiteral("TextWeb")));
}

// A record with a value in every field goes into a form of its own and comes back byte for
// byte. Check boxes are read after the texts: a channel number typed in by the read sets the
// channel flag, and the row's A/D state read last stays as the record says.
void TstEditorForm::recordThroughAFormWithoutAnEditor() {
    QWidget host;
    EditorForm form(host, Lang::Catalan, QString());
    IncidentRecord sample = IncidentRecord::blankForm();
    int n = 0;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const RecordField& f = kFields[i];
        switch (f.kind) {
        case FieldKind::Text:
            if (form.control<QPlainTextEdit>(QString::fromLatin1(f.control)))
                sample.setField(int(i), QStringLiteral("u\r\nd"));
            else
                sample.setField(int(i), QString::number(++n % 10));
            break;
        case FieldKind::Combo:
            sample.setField(int(i), QStringLiteral("c%1").arg(++n % 10));
            break;
        case FieldKind::Date:
            sample.setField(int(i), QStringLiteral("05/03/2012"));
            break;
        case FieldKind::Check:
            sample.setField(int(i), QString::number(++n % 3));
            break;
        case FieldKind::Reserved:
            break;
        }
    }
    form.fromRecord(sample);
    QCOMPARE(form.control<QCheckBox>(QStringLiteral("Check1"))->checkState(), Qt::Checked);
    IncidentRecord back;
    back.setReserved(sample.reserved());
    form.toRecord(back);
    for (std::size_t i = 0; i < kFields.size(); ++i)
        QVERIFY2(back.field(int(i)) == sample.field(int(i)), kFields[i].control);
    QCOMPARE(back.bytes(), sample.bytes());
}

// Clearing empties the boxes and greys the check boxes, the channel flag last: emptying the
// channel boxes sets it, and it must end grey all the same.
void TstEditorForm::clearingEmptiesAndGreysLast() {
    QWidget host;
    EditorForm form(host, Lang::Spanish, QString());
    IncidentRecord filled = IncidentRecord::blankForm();
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind == FieldKind::Text || kFields[i].kind == FieldKind::Combo)
            filled.setField(int(i), QStringLiteral("7"));
        else if (kFields[i].kind == FieldKind::Check)
            filled.setField(int(i), QStringLiteral("1"));
    filled.setField(fieldIndexOfControl("Label_fecha"), QStringLiteral("05/03/2012"));
    form.fromRecord(filled);
    auto* note = new QPlainTextEdit(&host); // not the form's: cleared all the same
    note->setPlainText(QStringLiteral("n"));
    form.clear(host);
    QCOMPARE(form.control<QCheckBox>(QStringLiteral("Check1"))->checkState(), Qt::PartiallyChecked);
    QCOMPARE(note->toPlainText(), QString());
    IncidentRecord back;
    form.toRecord(back);
    IncidentRecord expected = IncidentRecord::blankForm();
    expected.setField(fieldIndexOfControl("Label_fecha"), QStringLiteral("05/03/2012")); // no box: it stays
    QCOMPARE(back.bytes(), expected.bytes());
}

QTEST_MAIN(TstEditorForm)
#include "tst_editor_form.moc"
