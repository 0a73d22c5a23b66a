// The group's Monday morning with the real morvex-desk under Xvfb, keyboard only, in both
// languages: the below-norm incidents of Girona in one month are filtered, selected, assigned,
// commented on, copied, given out as CSV and PDF, and one installer is answered by mail (a
// stand-in xdg-open keeps the address it is given). What the program wrote is read back: the
// database, the files, the clipboard, the mail address.

#include "desk_fixture.h"
#include "export/incident_store.h"
#include "pdf_probe.h"
#include "x_session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

using namespace morvex;
using morvex::session::XSession;
using morvex::session::XWindow;

namespace {

const QString kClass = QStringLiteral("morvex-desk");
constexpr int kAppears = 20000;
constexpr int kGoes = 10000;

// Incident i of the generator with some values changed (its record key changes with them).
exporting::IncidentStore::Incoming changed(int i, const QList<QPair<const char*, QString>>& values) {
    exporting::IncidentStore::Incoming in =
        test::fixtureIncoming(i, QStringLiteral("inbox/incidencia_%1.dat").arg(i));
    for (const auto& [key, v] : values)
        in.cells[2 + exporting::exportValueIndex(key)] = v;
    in.cells[1] = QString::fromLatin1(
        QCryptographicHash::hash(in.cells.join(QLatin1Char('\x1f')).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
    return in;
}

// What the keyboard says in each language.
struct Keys {
    QString language;  // the settings' word
    QString province;  // Alt+ letter of the province box
    QString belowNorm; // of the "below norm" check
    QString from, to;  // of the date checks
    QString assignTitle, commentTitle, csvTitle, pdfTitle;
};

} // namespace

Q_DECLARE_METATYPE(Keys)

class TestDeskWorkSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aMondayMorningByKeyboard_data();
    void aMondayMorningByKeyboard();

private:
    XSession m_x;
    QTemporaryDir m_dir;
    QString m_template;
    QList<int> m_wanted; // the fixture numbers of Girona's below-norm incidents of March 2012
};

void TestDeskWorkSession::initTestCase() {
    QString whyNot;
    for (const char* tool : {"xdotool", "xclip", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(
                qPrintable(QStringLiteral("%1 is not installed (bash build.sh test installs it)").arg(tool)));
    if (!m_x.start(&whyNot, QStringLiteral("1366x768x24"))) QSKIP(qPrintable(whyNot));
    // 200 varied incidents, and twelve in Girona in March 2012, half of them below norm by
    // their MER, each with its installer's address; two of Girona in April, below norm too.
    QList<exporting::IncidentStore::Incoming> incidents;
    for (int i = 0; i < 200; ++i)
        incidents.append(test::fixtureIncoming(i, QStringLiteral("inbox/incidencia_%1.dat").arg(i)));
    // Made from incidents of the generator with no other row below norm or unparsed.
    QList<int> bases;
    for (int i = 1000; bases.size() < 14; ++i)
        if (i % 11 != 0 && i % 13 != 0) bases.append(i);
    for (int k = 0; k < 14; ++k) {
        const bool april = k >= 12;
        const bool below = april || k % 2 == 0;
        incidents.append(changed(
            bases[k], {{"Instaladora_provincia", QStringLiteral("Girona")},
                       {"Instaladora_localidad", QStringLiteral("Figueres")},
                       {"Ubicacion_Fecha", QStringLiteral("%1/%2/2012")
                                               .arg(2 + k * 2, 2, 10, QLatin1Char('0'))
                                               .arg(april ? 4 : 3, 2, 10, QLatin1Char('0'))},
                       {"Frecuencias_Mer1", below ? QStringLiteral("17.5") : QStringLiteral("28.0")},
                       {"Frecuencias_Tension1", QStringLiteral("60.5")},
                       {"Instaladora_electronico", QStringLiteral("taller%1@antenes-figueres.cat").arg(k)}}));
        if (below && !april) m_wanted.append(201 + k);
    }
    m_template = m_dir.filePath(QStringLiteral("grupo.db"));
    exporting::IncidentStore store;
    QString error;
    QVERIFY2(store.open(exporting::DatabaseTarget::sqlite(m_template), &error), qPrintable(error));
    QVERIFY(store.beginImport(&error));
    for (const auto& in : incidents) {
        QString storedAs;
        QCOMPARE(store.add(in, QStringLiteral("2012-04-30T10:30:00Z"), &storedAs, &error),
                 exporting::IncidentStore::Added::Added);
    }
    QVERIFY2(store.commitImport(&error), qPrintable(error));
}

void TestDeskWorkSession::aMondayMorningByKeyboard_data() {
    QTest::addColumn<Keys>("keys");
    QTest::newRow("Spanish") << Keys{"Castellano",
                                     "alt+p",
                                     "alt+n",
                                     "alt+d",
                                     "alt+h",
                                     "Asignar",
                                     "Comentarios",
                                     "Exportar la lista a CSV",
                                     "Exportar la lista a PDF"};
    QTest::newRow("Catalan") << Keys{"Castalan",
                                     "alt+p",
                                     "alt+n",
                                     "alt+d",
                                     "alt+f",
                                     "Assignar",
                                     "Comentaris",
                                     "Exporta la llista a CSV",
                                     "Exporta la llista a PDF"};
}

void TestDeskWorkSession::aMondayMorningByKeyboard() {
    QFETCH(Keys, keys);
    QTemporaryDir run;
    const QString db = run.filePath(QStringLiteral("grupo.db"));
    QVERIFY(QFile::copy(m_template, db));
    QVERIFY(QDir().mkpath(run.filePath(QStringLiteral("config/Morvex"))));
    QVERIFY(QDir().mkpath(run.filePath(QStringLiteral("bin"))));
    {
        QFile settings(run.filePath(QStringLiteral("config/Morvex/Sorvek.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Pasword]\nSorvekhijo=" + keys.language.toUtf8() + "\n");
    }
    // The mail program: a stand-in xdg-open that keeps what it was given.
    const QString mailed = run.filePath(QStringLiteral("mailed.txt"));
    {
        QFile script(run.filePath(QStringLiteral("bin/xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" > '%1.part'\nmv '%1.part' '%1'\n")
                         .arg(mailed)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcess desk;
    QProcessEnvironment env = m_x.environment();
    env.insert(QStringLiteral("HOME"), run.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PATH"),
               run.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    desk.setProcessEnvironment(env);
    desk.setProcessChannelMode(QProcess::MergedChannels);
    desk.start(QStringLiteral(MORVEX_DESK), {db});
    QVERIFY(desk.waitForStarted(10000));
    auto log = [&] { return QString::fromUtf8(desk.readAll()); };
    auto waitWindow = [&](const QString& title) {
        XWindow found;
        XSession::waitFor(
            [&] {
                for (const XWindow& w : m_x.windows(kClass))
                    if (w.title.contains(title)) found = w;
                return found.valid();
            },
            kAppears);
        return found;
    };
    // The window, once its title names the database opened.
    const XWindow host = waitWindow(QLatin1Char('"') + db + QLatin1Char('"'));
    QVERIFY2(host.valid(), qPrintable(log()));
    QVERIFY(host.title.contains(QStringLiteral("Pelnor")));
    m_x.activate(host.id);
    QVERIFY(XSession::waitFor(
        [&] {
            return m_x.tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed() ==
                   QByteArray::number(host.id);
        },
        kAppears));

    // The filter: Girona, below norm, March 2012, then Enter from the search box to the table.
    m_x.key(keys.province);
    m_x.type(QStringLiteral("Gir"));
    m_x.key(keys.belowNorm);
    m_x.key(keys.from);
    m_x.type(QStringLiteral("01/03/2012"));
    m_x.key(keys.to);
    m_x.type(QStringLiteral("31/03/2012"));
    m_x.key(QStringLiteral("ctrl+f"));
    m_x.key(QStringLiteral("Return"));
    // The incident Enter opened is ringed on the map.
    auto ringed = [&] {
        const QImage screen = m_x.grab().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < screen.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
            for (int x = 0; x < screen.width(); ++x)
                if ((line[x] & 0xffffff) == 0xc800c8) ++n;
        }
        return n;
    };
    QVERIFY2(XSession::waitFor([&] { return ringed() > 20; }, kAppears),
             "the open incident is not marked on the map");
    if (!qEnvironmentVariableIsEmpty("MORVEX_DESK_SHOTS"))
        m_x.saveScreenshot(
            QDir(qEnvironmentVariable("MORVEX_DESK_SHOTS"))
                .filePath(
                    QStringLiteral("filtered-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
    // Every row of the list, copied.
    m_x.key(QStringLiteral("ctrl+a"));
    const QString copied = m_x.copyBoxText();
    QCOMPARE(copied.count(QLatin1Char('\n')), int(m_wanted.size()) + 1);
    QVERIFY2(copied.count(QStringLiteral("Figueres")) == m_wanted.size(), qPrintable(copied));

    // Assigned to a new name, typed.
    m_x.key(QStringLiteral("ctrl+shift+a"));
    const XWindow assign = waitWindow(keys.assignTitle);
    QVERIFY2(assign.valid(), qPrintable(log()));
    m_x.type(QStringLiteral("Marta Soler"));
    m_x.key(QStringLiteral("Return"));
    QVERIFY(XSession::waitFor([&] { return !m_x.window(assign.id).valid(); }, kGoes));
    // A comment on all of them.
    m_x.key(QStringLiteral("ctrl+shift+m"));
    const XWindow comment = waitWindow(keys.commentTitle);
    QVERIFY2(comment.valid(), qPrintable(log()));
    m_x.type(QStringLiteral("Mismo repetidor: revisar el lunes"));
    m_x.key(QStringLiteral("Return"));
    QVERIFY(XSession::waitFor([&] { return !m_x.window(comment.id).valid(); }, kGoes));

    // The list out, as CSV and as PDF, the file names typed in the standard dialog.
    const QString csv = run.filePath(QStringLiteral("girona.csv"));
    const QString pdf = run.filePath(QStringLiteral("girona.pdf"));
    for (const auto& [shortcut, title, file] :
         {std::tuple{QStringLiteral("ctrl+shift+e"), keys.csvTitle, csv},
          std::tuple{QStringLiteral("ctrl+shift+p"), keys.pdfTitle, pdf}}) {
        m_x.key(shortcut);
        const XWindow dialog = waitWindow(title);
        QVERIFY2(dialog.valid(), qPrintable(log()));
        m_x.key(QStringLiteral("ctrl+a"));
        m_x.type(file);
        m_x.key(QStringLiteral("Return"));
        QVERIFY2(XSession::waitFor([&] { return QFile::exists(file); }, kAppears), qPrintable(file));
        QVERIFY(XSession::waitFor([&] { return !m_x.window(dialog.id).valid(); }, kGoes));
    }
    // And the first one's installer answered.
    m_x.key(QStringLiteral("ctrl+shift+r"));
    QVERIFY2(XSession::waitFor([&] { return QFile::exists(mailed); }, kAppears), qPrintable(log()));
    m_x.key(QStringLiteral("ctrl+q"));
    QVERIFY(desk.waitForFinished(kGoes));

    // What the group's database holds now: the month's below-norm incidents of Girona assigned
    // and commented, nothing else.
    exporting::IncidentStore store;
    QString error;
    QVERIFY2(store.open(exporting::DatabaseTarget::sqlite(db), &error), qPrintable(error));
    QSqlQuery q(store.database());
    QVERIFY(q.exec(QStringLiteral("SELECT id FROM incidents WHERE assigned_to = 'Marta Soler' ORDER BY id")));
    QList<int> assigned;
    while (q.next())
        assigned.append(q.value(0).toInt());
    QCOMPARE(assigned, m_wanted);
    QVERIFY(q.exec(QStringLiteral("SELECT incident, text FROM comments ORDER BY incident")));
    QList<int> commented;
    while (q.next()) {
        commented.append(q.value(0).toInt());
        QCOMPARE(q.value(1).toString(), QStringLiteral("Mismo repetidor: revisar el lunes"));
    }
    QCOMPARE(commented, m_wanted);

    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QByteArray written = csvFile.readAll();
    QVERIFY(written.startsWith("file,record_sha256,"));
    // Each row ends with the desk's columns (a report's comment inside a row may hold line breaks).
    QCOMPARE(written.count(",new,Marta Soler,normal,1\r\n"), m_wanted.size());
    QCOMPARE(written.count("inbox/incidencia_"), m_wanted.size());
    if (test::havePdfTools()) {
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Girona")) && text.contains(QStringLiteral("01/03/2012")) &&
                     text.contains(QStringLiteral("31/03/2012")),
                 qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Figueres")), int(m_wanted.size()));
    }
    QFile mail(mailed);
    QVERIFY(mail.open(QIODevice::ReadOnly));
    const QUrl address(QString::fromUtf8(mail.readAll()).trimmed());
    QCOMPARE(address.scheme(), QStringLiteral("mailto"));
    QVERIFY2(address.path().endsWith(QStringLiteral("@antenes-figueres.cat")),
             qPrintable(address.toString()));
    const QString subject = QUrlQuery(address).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
    QVERIFY2(subject.contains(QStringLiteral("Figueres")) && subject.contains(QStringLiteral("/03/2012")),
             qPrintable(subject));
}

QTEST_MAIN(TestDeskWorkSession)
#include "tst_desk_work_session.moc"
