#pragma once

// One editor over its own test services, shown (so the focus can be looked at), loaded as on a
// second start; and a form filled so that every mandatory-field test passes.

#include "editor/incident_editor.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "test_services.h"
#include "transfer/read_ini_file_mod.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace morvex::test {

struct ModesFixture {
    // With a record, the data file holds it before the load.
    explicit ModesFixture(Lang lang, bool show = true, const IncidentRecord* record = nullptr) {
        ts.settings->write(QStringLiteral("Sorvek"), QStringLiteral("Contador_Morvex"),
                           QStringLiteral("NumTimes"), QStringLiteral("3"));
        if (record) {
            DataFile file;
            if (!file.open(dataPath()) || !file.writeRecord1(*record)) qWarning() << "record not written";
        }
        editor = std::make_unique<IncidentEditor>(lang, ts.services());
        editor->load();
        if (show) {
            editor->show();
            editor->activateWindow();
            QApplication::setActiveWindow(editor.get());
        }
    }
    template <class T = QWidget> T* get(const char* name) const {
        T* w = editor->control<T>(QString::fromLatin1(name));
        if (!w) qWarning() << "no control" << name;
        return w;
    }
    QPushButton* button(const char* name) const { return get<QPushButton>(name); }
    QString iniPath(const char* name) const {
        return QDir(ts.folders->program).filePath(QString::fromLatin1(name));
    }
    QString startIni() const { return iniPath(kStartIniName); }
    QString edicionIni() const { return iniPath(kEdicionIniName); }
    QString dataPath() const {
        return QDir(ts.folders->program).filePath(QStringLiteral("Morvex_datos.dat"));
    }

    TestServices ts;
    std::unique_ptr<IncidentEditor> editor;
};

inline void setText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setPlainText(text);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

// Every control the 25 tests look at, filled; a channel box typed into so the channel flag is
// set; both questions answered.
inline void fillMandatory(ModesFixture& f) {
    const char* texts[] = {
        "txtFields(51)",  "txtFields(52)", "txtFields(54)", "txtFields(55)",       "txtFields(56)",
        "txtFields(57)",  "txtFields(58)", "txtFields(77)", "TextContactoEmpresa", "TextContactoResponsable",
        "txtelefonos",    "TextCorreo",    "txtFields(76)", "textPoblacion",       "txtFields(50)",
        "TextCiudad",     "Com_digana2",   "Com_digana8",   "Com_digana4",         "Com_digana9",
        "textComentario", "TexAntena"};
    for (const char* name : texts)
        setText(f.get(name), QStringLiteral("v ") + QString::fromLatin1(name));
    f.get<QLabel>("Label_fecha")->setText(QStringLiteral("05/03/2012"));
    f.get<QLineEdit>("txtFields(42)")->setText(QStringLiteral("45"));
    f.get<QCheckBox>("Check_MismaAntena")->setCheckState(Qt::Checked);
    f.get<QCheckBox>("Check_ExisteCobertura")->setCheckState(Qt::Unchecked);
}

// Start clicked (the picker answering a date), then the form filled.
inline void startFilled(ModesFixture& f) {
    f.ts.dateAnswers = {QStringLiteral("05/03/2012")};
    QTest::mouseClick(f.button("Com_nuevo"), Qt::LeftButton);
    fillMandatory(f);
}

// The last box shown, as the user saw it.
inline void verifyLastBox(const ScriptedDialogs& dialogs, MsgIcon icon, MsgButtons buttons,
                          const QString& title, const QString& text) {
    QVERIFY(!dialogs.shown.isEmpty());
    const MessageBoxRequest& box = dialogs.shown.last();
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, text);
}

// The named control holding the focus (an editable combo box's focus sits in its edit part).
inline QString focusName() {
    QWidget* w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

inline QColor textColour(const QWidget* w, QPalette::ColorRole role = QPalette::WindowText) {
    return w->palette().color(QPalette::Active, role);
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace morvex::test
