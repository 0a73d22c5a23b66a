#include "archive_fixtures.h"
#include "full_disk.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_viewer.h"
#include "pictures/picture_window.h"
#include "test_services.h"
#include "viewer_probe.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace morvex;
using namespace morvex::pictures;
using namespace morvex::test;

namespace {

// Encodes a single-colour picture in memory through a QBuffer. JPEG is lossy even at quality 90,
// so the decoded colour can drift slightly from the one asked for and has to be compared with
// near().
QByteArray jpeg(int w, int h, const QColor& colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// Allows a difference of up to 7 in each channel: against red 200, 193 to 207 pass and 208 fails.
// The three test colours lie much further apart than that, so one cannot be taken for another.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}

// Red, green and blue go through JPEG and are matched with near(). The grey is drawn by the viewer
// itself and is compared exactly.
const QColor kRed(200, 40, 40), kGreen(40, 170, 60), kBlue(50, 70, 210), kGrey(224, 224, 224);

} // namespace

// Qt Test runs the private slots as tests, calling init() and cleanup() around each test function
// and each data row, so no window or folder state carries over from one to the next. A slot ending
// in _data fills the table for the test of the same name.
class TestPictureWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void variantsAndTexts_data();
    void variantsAndTexts();
    void buttonStatesFollowTheBrowsedFolder();
    void missingStartFolderShowsTheInvalidPathBox();
    void packingShowsTheCompletionMessageAndSwapsButtons();
    void packingNamesThePicturesLeftOut();
    void packingLeavesOutNamesThatCouldNotComeBack();
    void unwritableArchiveKeepsTheButtonsAndSaysWhy_data();
    void unwritableArchiveKeepsTheButtonsAndSaysWhy();
    void logoOpensTheMakerAddress();

    void threePicturesInOneRow();
    void undecodablePicturesRepeatThePreviousOne();
    void scrollingDecodesEachPictureOnce();
    void largePhotosDecodeUpToTheLimit();
    void noArchiveGivesAnEmptyViewer();
    void extractButtonWritesIntoTheCapturesFolder();

private:
    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the window was built with these services.
    std::unique_ptr<TestServices> m_ts;
    std::unique_ptr<PictureWindow> m_window;
    // Both paths are read from the services on each call, so a test that redirects a folder gets
    // the new path from here too.
    QString home() const { return m_ts->folders->home; }
    QString program() const { return m_ts->folders->program; }
    // Builds the window and keeps ownership; the returned pointer is good until the next open() or
    // cleanup(). Folders, files and settings that the window should find at start must be in place
    // before this call.
    PictureWindow* open(Lang lang = Lang::Spanish) {
        m_window = std::make_unique<PictureWindow>(lang, m_ts->services());
        return m_window.get();
    }
    // Looks the button up by object name. findChild() gives null for an unknown name and callers
    // use the result directly, so renaming a button in the window must be matched here.
    QPushButton* button(const char* name) const {
        return m_window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Reads the names from the list widget rather than the disk, which lets a test see what the
    // window still believes after a file has gone.
    QStringList fileList() const {
        QStringList names;
        auto* list = m_window->findChild<QListWidget*>(QStringLiteral("File1"));
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }
    // Writes the count, then the entries numbered from 0. The QVERIFY leaves just this helper when
    // it fails: the test is marked as failed, but the caller carries on with its next line.
    void writeArchive(const QList<QPair<QByteArray, QByteArray>>& entries) {
        QByteArray bytes = le32(qint32(entries.size()));
        for (qsizetype i = 0; i < entries.size(); ++i)
            bytes += entryBytes(qint32(i), entries[i].first, entries[i].second);
        QVERIFY(writeBytes(archivePathIn(program()), bytes));
    }
    // Opens the viewer without a click on the load button, so it works whatever state that button
    // is in.
    PictureViewer* show() {
        m_window->showPictures();
        return m_window->viewer();
    }
};

void TestPictureWindow::init() {
    m_ts = std::make_unique<TestServices>();
}
// The window goes first, while the services it was given still exist.
void TestPictureWindow::cleanup() {
    m_window.reset();
    m_ts.reset();
}

// The note about the root folder sits in a different label in each language, Label10 in Spanish
// and Label11 in Catalan, hence its own column.
void TestPictureWindow::variantsAndTexts_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("rootNoteLabel");
    QTest::newRow("Spanish") << Lang::Spanish << QStringLiteral("Captura_castellano_FRM")
                             << QStringLiteral(
                                    "Grupo de Trabajo INGENIERÍA Pelnor    { Morvex }   Ver.  1.2.4")
                             << QStringLiteral("Crear archivo dat") << QStringLiteral("Label10");
    QTest::newRow("Catalan") << Lang::Catalan << QStringLiteral("Captura_catalan_FRM")
                             << QStringLiteral(
                                    "Grup de Treball ENGINYERIA Pelnor    { Morvex }   Ver.  1.2.4")
                             << QStringLiteral("Crear arxiu dat") << QStringLiteral("Label11");
}

void TestPictureWindow::variantsAndTexts() {
    QFETCH(Lang, lang);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, save);
    QFETCH(QString, rootNoteLabel);
    PictureWindow* w = open(lang);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(button("cmdSave")->text(), save);
    auto* note = w->findChild<QLabel*>(rootNoteLabel);
    QVERIFY(note);
    QVERIFY(note->text().contains(QStringLiteral("C:\\.")));
    // Thirteen help paragraphs, the two headings underlined in their colours.
    const QStringList labels{QStringLiteral("Label1"),  QStringLiteral("Label24"), QStringLiteral("Label10"),
                             QStringLiteral("Label11"), QStringLiteral("Label2"),  QStringLiteral("Label3"),
                             QStringLiteral("Label6"),  QStringLiteral("Label5"),  QStringLiteral("Label4"),
                             QStringLiteral("Label9"),  QStringLiteral("Label7"),  QStringLiteral("Label8"),
                             QStringLiteral("Label12")};
    for (const QString& l : labels) {
        auto* label = w->findChild<QLabel*>(l);
        QVERIFY2(label, qPrintable(l));
        QCOMPARE(label->x(), 200);
        // The lowest edge must stay inside the window, and the next check makes sure that the
        // wrapped text fits the label's height. A longer translation would break one or the other.
        QVERIFY(label->geometry().bottom() < w->height());
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
    }
    auto* heading = w->findChild<QLabel*>(QStringLiteral("Label2"));
    QVERIFY(heading->font().underline());
    QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Label6"))->palette().color(QPalette::WindowText),
             QColor(0, 0, 192));
    // isHidden() reads the widget's own flag and so does not depend on whether the window itself
    // is on screen.
    QVERIFY(w->findChild<QWidget*>(QStringLiteral("picMainCont"))->isHidden());
}

void TestPictureWindow::buttonStatesFollowTheBrowsedFolder() {
    const QString fotos = QDir(home()).filePath(QStringLiteral("fotos"));
    // A folder with a picture's extension, to prove that the file list takes files and not
    // folders. mkpath() creates the parent "fotos" on the way.
    QDir().mkpath(fotos + QStringLiteral("/sub.jpg"));
    for (const char* n : {"FOTO.JPG", "logo.ICO", "foto.jpeg", "x.png"})
        QVERIFY(writeBytes(fotos + QLatin1Char('/') + QLatin1String(n), "data"));
    // The home folder holds no picture: nothing to pack, the archive can be shown.
    PictureWindow* w = open();
    QCOMPARE(w->folder(), QDir(home()).absolutePath());
    QVERIFY(!button("cmdSave")->isEnabled());
    QVERIFY(button("cmdLoad")->isEnabled());
    QVERIFY(!button("cmdExtract")->isEnabled());

    // Open the sub-folder through the folder list, as the user does.
    auto* dirs = w->findChild<QListWidget*>(QStringLiteral("Dir1"));
    // Matching on the end of the text leaves room for whatever the list puts before the name; the
    // count of 1 then rules out an ambiguous hit.
    const auto found = dirs->findItems(QStringLiteral("fotos"), Qt::MatchEndsWith);
    QCOMPARE(found.size(), 1);
    // Emitted directly because which mouse or key action activates an item depends on the
    // platform's style.
    Q_EMIT dirs->itemActivated(found.first());
    QCOMPARE(w->folder(), fotos);
    // Upper and lower case extensions both count, while .jpeg, .png and the folder sub.jpg are
    // left out.
    QCOMPARE(fileList(), (QStringList{QStringLiteral("FOTO.JPG"), QStringLiteral("logo.ICO")}));
    QVERIFY(button("cmdSave")->isEnabled());
    QVERIFY(!button("cmdLoad")->isEnabled());
    QVERIFY(!button("cmdExtract")->isEnabled());

    // Back up to the home folder through its entry in the folder list.
    const auto up = dirs->findItems(QFileInfo(home()).fileName(), Qt::MatchEndsWith);
    QCOMPARE(up.size(), 1);
    Q_EMIT dirs->itemActivated(up.first());
    QVERIFY(fileList().isEmpty());
    QVERIFY(button("cmdLoad")->isEnabled());

    // Choosing a drive moves the folder list to its root.
    auto* drives = w->findChild<QComboBox*>(QStringLiteral("Drive1"));
    // The drive's path is held as item data, so the lookup does not depend on the text shown.
    // findData() gives -1 when nothing matches.
    const int root = drives->findData(QDir::rootPath());
    QVERIFY(root >= 0);
    // QComboBox sends activated() for a user's choice and not for setCurrentIndex(), so the signal
    // is emitted by hand.
    Q_EMIT drives->activated(root);
    QCOMPARE(w->folder(), QDir::rootPath());
}

void TestPictureWindow::missingStartFolderShowsTheInvalidPathBox() {
    m_ts->folders->home = m_ts->root() + QStringLiteral("/no/such/home");
    m_ts->dialogs.script = {MsgAnswer::Ok};
    PictureWindow* w = open(Lang::Catalan);
    QCOMPARE(m_ts->dialogs.shown.size(), 1);
    const MessageBoxRequest box = m_ts->dialogs.shown.first();
    QCOMPARE(box.text,
             QStringLiteral("La ruta seleccionada no és vàlida, comprova que l'hagi escrit correctament"));
    QCOMPARE(box.icon, MsgIcon::Critical);
    QCOMPARE(box.title, QStringLiteral("Pelnor"));
    QCOMPARE(w->folder(), QDir::rootPath()); // still usable
}

void TestPictureWindow::packingShowsTheCompletionMessageAndSwapsButtons() {
    QVERIFY(writeBytes(archivePathIn(program()), QByteArray(100000, 'x'))); // an earlier, larger archive
    QVERIFY(writeBytes(home() + QStringLiteral("/a.jpg"), "abc"));
    open();
    m_ts->dialogs.onShow = [this](const MessageBoxRequest&) {
        // The archive is complete by the time the user is told.
        QCOMPARE(QFileInfo(archivePathIn(program())).size(), 24);
    };
    m_ts->dialogs.script = {MsgAnswer::Ok};
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    QCOMPARE(m_ts->dialogs.shown.size(), 1);
    const MessageBoxRequest box = m_ts->dialogs.shown.first();
    QCOMPARE(box.title,
             QStringLiteral("El proceso de conversión y creación del archivo a finalizado correctamente"));
    QCOMPARE(box.icon, MsgIcon::Information);
    const QStringList sentences = box.text.split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(sentences.size(), 4);
    QCOMPARE(
        sentences.first(),
        QStringLiteral(
            "La creación del archivo dat y la conversión de la imagen ha concluido satisfactoriamente."));
    QVERIFY(sentences.last().startsWith(QStringLiteral("Si sólo nos envías los datos")));
    QCOMPARE(readBytes(archivePathIn(program())),
             le32(1) + le32(0) + le32(3) + le32(5) + QByteArray("a.jpg") + QByteArray("abc"));
    QVERIFY(!button("cmdSave")->isEnabled());
    QVERIFY(button("cmdExtract")->isEnabled());
    QVERIFY(!button("cmdLoad")->isEnabled());
}

void TestPictureWindow::packingNamesThePicturesLeftOut() {
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
        QVERIFY(writeBytes(home() + QLatin1Char('/') + QLatin1String(n), n));
    open();
    QFile::remove(home() + QStringLiteral("/b.jpg")); // gone after it was listed
    QCOMPARE(fileList().size(), 3);
    m_ts->dialogs.script = {MsgAnswer::Ok};
    button("cmdSave")->click();
    QCOMPARE(m_ts->dialogs.shown.size(), 1);
    const MessageBoxRequest box = m_ts->dialogs.shown.first();
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    QVERIFY(box.text.contains(QStringLiteral("- b.jpg")));
    QVERIFY(!box.text.contains(QStringLiteral("a.jpg")));
    QVERIFY(!box.text.contains(QStringLiteral("satisfactoriamente")));
    QCOMPARE(readBytes(archivePathIn(program())).left(4), le32(2));
    QVERIFY(button("cmdExtract")->isEnabled());
}

void TestPictureWindow::packingLeavesOutNamesThatCouldNotComeBack() {
    // Names outside Windows-1252 would be stored as "??.jpg"; the extractor refuses a colon.
    for (const char* n : {"中国.jpg", "日本.jpg", "a:b.jpg", "c.jpg"})
        QVERIFY(writeBytes(home() + QLatin1Char('/') + QString::fromUtf8(n), n));
    open(Lang::Catalan);
    m_ts->dialogs.script = {MsgAnswer::Ok};
    button("cmdSave")->click();
    QCOMPARE(m_ts->dialogs.shown.size(), 1);
    const MessageBoxRequest box = m_ts->dialogs.shown.first();
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    for (const char* n : {"- 中国.jpg", "- 日本.jpg", "- a:b.jpg"})
        QVERIFY2(box.text.contains(QString::fromUtf8(n)), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("el seu nom no es podria recuperar")), qPrintable(box.text));
    QCOMPARE(readBytes(archivePathIn(program())).left(4), le32(1));
}

// The reason is the window's language's, whatever the system said.
void TestPictureWindow::unwritableArchiveKeepsTheButtonsAndSaysWhy_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("fault"); // missingFolder, readOnly, link, fullDisk
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("reason");
    // The system's own wording for the same fault, which must not turn up in the box.
    QTest::addColumn<QString>("english");
    const QString es = QStringLiteral("No se ha creado el archivo");
    const QString ca = QStringLiteral("No s'ha creat l'arxiu");
    // Qt Test turns plain literals into QString from UTF-8, which lets them fill QString columns
    // and keeps the accents of the Catalan rows intact.
    QTest::newRow("missing folder es")
        << Lang::Spanish << "missingFolder" << es << "el archivo o su carpeta ya no existen"
        << "No such file or directory";
    // The file rule's refusal.
    QTest::newRow("read-only archive es")
        << Lang::Spanish << "readOnly" << es << "Motivo:\r\n\r\nArchivo de solo lectura"
        << "Read-only file";
    QTest::newRow("link ca") << Lang::Catalan << "link" << ca << "és un enllaç simbòlic"
                             << "is a symbolic link";
    QTest::newRow("full disk es") << Lang::Spanish << "fullDisk" << es << "no queda espacio en el disco"
                                  << "No space left on device";
    QTest::newRow("full disk ca") << Lang::Catalan << "fullDisk" << ca << "no queda espai al disc"
                                  << "No space left on device";
}

void TestPictureWindow::unwritableArchiveKeepsTheButtonsAndSaysWhy() {
    QFETCH(Lang, lang);
    QFETCH(QString, fault);
    QFETCH(QString, title);
    QFETCH(QString, reason);
    QFETCH(QString, english);
    // Bigger than what is left on the full disk.
    QVERIFY(writeBytes(home() + QStringLiteral("/a.jpg"), QByteArray(64 * 1024, 'j')));
    FullDisk disk;
    if (fault == QLatin1String("missingFolder")) {
        m_ts->folders->program = m_ts->root() + QStringLiteral("/missing/program");
    } else if (fault == QLatin1String("readOnly")) {
        QVERIFY(writeBytes(archivePathIn(program()), le32(0)));
        QVERIFY(QFile::setPermissions(archivePathIn(program()), QFileDevice::ReadOwner));
    } else if (fault == QLatin1String("link")) {
        QVERIFY(QFile::link(m_ts->root() + QStringLiteral("/elsewhere"), archivePathIn(program())));
    } else {
        QString whyNot;
        if (!disk.mount(64, &whyNot)) QSKIP(qPrintable(whyNot));
        QVERIFY(disk.fill());
        m_ts->folders->program = disk.path();
    }
    open(lang);
    m_ts->dialogs.script = {MsgAnswer::Ok};
    button("cmdSave")->click();
    QCOMPARE(m_ts->dialogs.shown.size(), 1);
    const MessageBoxRequest box = m_ts->dialogs.shown.first();
    QCOMPARE(box.icon, MsgIcon::Critical);
    QCOMPARE(box.title, title);
    QVERIFY(box.text.startsWith(lang == Lang::Spanish
                                    ? QStringLiteral("No se ha podido crear el archivo Morvex_picture.dat")
                                    : QStringLiteral("No s'ha pogut crear l'arxiu Morvex_picture.dat")));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QVERIFY2(!box.text.contains(english, Qt::CaseInsensitive), qPrintable(box.text));
    QVERIFY(button("cmdSave")->isEnabled());
    QVERIFY(!button("cmdExtract")->isEnabled());
}

void TestPictureWindow::logoOpensTheMakerAddress() {
    // Stored before open() so that the window finds the address and can use it for the tooltip as
    // well as for the click.
    QVERIFY(m_ts->settings->write(QStringLiteral("Sorvek"), QStringLiteral("Enlaces"),
                                  QStringLiteral("MakerWebAddress"),
                                  QStringLiteral("https://maker.example.org/")));
    PictureWindow* w = open();
    auto* logo = w->findChild<QLabel*>(QStringLiteral("Image1"));
    QCOMPARE(logo->toolTip(), QStringLiteral("https://maker.example.org/"));
    QCOMPARE(logo->cursor().shape(), Qt::WaitCursor);
    m_ts->shell.succeed = false; // the shell's answer is ignored
    QTest::mouseClick(logo, Qt::LeftButton);
    // The request is recorded even though the shell reports failure, and no message box follows.
    QCOMPARE(m_ts->shell.requests.size(), 1);
    QCOMPARE(m_ts->shell.requests.first().kind, RecordingShell::Kind::Url);
    QCOMPARE(m_ts->shell.requests.first().target, QStringLiteral("https://maker.example.org/"));
    QVERIFY(m_ts->dialogs.shown.isEmpty());
}

void TestPictureWindow::threePicturesInOneRow() {
    // The second entry has an empty name and takes no place in the row: four entries, three
    // pictures.
    writeArchive({{"r.jpg", jpeg(320, 240, kRed)},
                  {"", "passed over"},
                  {"g.jpg", jpeg(320, 240, kGreen)},
                  {"b.jpg", jpeg(320, 240, kBlue)}});
    open();
    QTest::mouseClick(button("cmdLoad"), Qt::LeftButton);
    PictureViewer* v = m_window->viewer();
    QVERIFY(m_window->findChild<QWidget*>(QStringLiteral("Frame1"))->isHidden());
    QVERIFY(!v->isHidden());
    QCOMPARE(v->geometry(), QRect(0, 0, 1185, 609));
    // Pictures stand one pixel apart, starting at 1: 1 + 320 + 1 = 322, then 322 + 320 + 1 = 643.
    QCOMPARE(v->placed(), (QList<QRect>{{1, 1, 320, 240}, {322, 1, 320, 240}, {643, 1, 320, 240}}));
    // Top 1 + height 240 + 2. This is less than the viewer's inner height, so there is nothing to
    // scroll and the bar is disabled.
    QCOMPARE(v->surface()->surfaceHeight(), 243);
    QCOMPARE(v->surface()->width(), 1230);
    QVERIFY(!v->scrollBar()->isEnabled());
    // The three points lie near the middle of each picture, away from its edges.
    QVERIFY(near(surfacePixel(v, 160, 120), kRed));
    QVERIFY(near(surfacePixel(v, 480, 120), kGreen));
    QVERIFY(near(surfacePixel(v, 800, 120), kBlue));
    QCOMPARE(surfacePixel(v, 0, 0), PictureSurface::background()); // the one-pixel gap
    QCOMPARE(surfacePixel(v, 321, 100), PictureSurface::background());
    // The last picture ends at 643 + 320 = 963, so x = 1000 is bare surface.
    QCOMPARE(surfacePixel(v, 1000, 100), PictureSurface::background());
    QCOMPARE(v->decodeCount(), 3);
}

void TestPictureWindow::undecodablePicturesRepeatThePreviousOne() {
    writeArchive({{"bad.jpg", "not a picture"},
                  {"g.jpg", jpeg(100, 50, kGreen)},
                  {"fake.jpg", "neither"},
                  {"empty.jpg", QByteArray()}});
    open();
    PictureViewer* v = show();
    // The first entry has no predecessor to repeat and gets a 24 by 24 box. The last two take over
    // the green picture's size as well as its content, at 26 + 100 + 1 = 127 and 127 + 100 + 1 =
    // 228.
    QCOMPARE(v->placed(),
             (QList<QRect>{{1, 1, 24, 24}, {26, 1, 100, 50}, {127, 1, 100, 50}, {228, 1, 100, 50}}));
    QCOMPARE(surfacePixel(v, 10, 10), kGrey); // the light grey box
    QVERIFY(near(surfacePixel(v, 150, 20), kGreen));
    QVERIFY(near(surfacePixel(v, 300, 20), kGreen));
    // Here the height follows the 24 of the picture that opens the row, although the others are 50
    // high.
    QCOMPARE(v->surface()->surfaceHeight(), 24 + 1 + 2);
}

void TestPictureWindow::scrollingDecodesEachPictureOnce() {
    QList<QPair<QByteArray, QByteArray>> entries;
    const QByteArray red = jpeg(640, 240, kRed), blue = jpeg(640, 240, kBlue);
    // The last picture is blue so that it can be told from the rows above it. Two pictures side by
    // side would need over 1280 pixels, more than the surface's 1230, so each gets its own row.
    for (int i = 0; i < 4; ++i)
        entries.append({QByteArray("p") + QByteArray::number(i) + ".jpg", i == 3 ? blue : red});
    writeArchive(entries);
    open();
    PictureViewer* v = show();
    QCOMPARE(v->innerHeight(), 605);
    // Rows advance by 240 + 1: tops at 1, 242, 483 and 724.
    QCOMPARE(v->placed().last(), QRect(1, 724, 640, 240));
    // Last row's top 724 + height 240 + 2.
    QCOMPARE(v->surface()->surfaceHeight(), 966);
    QScrollBar* bar = v->scrollBar();
    QVERIFY(bar->isEnabled());
    QCOMPARE(bar->minimum(), 1);
    // The surplus of the surface over the visible height, 361.
    QCOMPARE(bar->maximum(), 966 - 605);
    QCOMPARE(bar->pageStep(), 240);
    QCOMPARE(bar->singleStep(), 242);
    QCOMPARE(bar->geometry(), QRect(1160, 0, 17, 600));
    // Decoding can still be going on after the viewer opens, so the count is read once it has
    // settled.
    QVERIFY(waitForIdle(v));
    QCOMPARE(v->decodeCount(), 4); // the three rows in view and the one scrolling brings next
    bar->setValue(bar->maximum());
    // The bar's value is the surface's offset upwards: 361 moves it to y = -361, and the last
    // row's bottom to 964 - 361 = 603, just within 605.
    QCOMPARE(v->surface()->y(), -(966 - 605));
    // The last row is inside the viewport now: its bottom edge is above the inner height.
    QVERIFY(v->surface()->y() + 724 + 240 <= v->innerHeight());
    QVERIFY(waitForScreen(v));
    const QImage seen = v->grab().toImage();
    // The grabbed image includes the viewer's frame, hence the contents rectangle's top. The row's
    // middle then lies 724 + 120 - 361 = 483 pixels below it.
    QVERIFY(near(seen.pixelColor(300, v->contentsRect().top() + v->surface()->y() + 724 + 120), kBlue));
    bar->setValue(50);
    QCOMPARE(v->surface()->y(), -50);
    QVERIFY(waitForScreen(v));
    // Every picture was decoded once; back at the top they come from the cache.
    QCOMPARE(v->decodeCount(), 4);
}

void TestPictureWindow::largePhotosDecodeUpToTheLimit() {
    // 48 megapixels: beyond Qt's default allocation limit, within a 50-megapixel photo's.
    writeArchive({{"big.jpg", jpeg(8000, 6000, kBlue)}, {"huge.jpg", jpeg(8000, 7000, kRed)}});
    open();
    PictureViewer* v = show();
    QCOMPARE(v->placed().size(), 2);
    // The placed rectangle keeps the photo's full size although the surface is narrower; the
    // excess is cut when painting. At four bytes a pixel this photo takes 192 million bytes and
    // the second would take 224 million.
    QCOMPARE(v->placed().first(), QRect(1, 1, 8000, 6000));
    QVERIFY(near(surfacePixel(v, 1229, 3000), kBlue)); // cut at the surface's right edge
    // 56 megapixels is refused like an undecodable picture: the previous one again, on a new row.
    QCOMPARE(v->placed().last(), QRect(1, 6002, 8000, 6000));
    QVERIFY(near(surfacePixel(v, 600, 6100), kBlue));
}

void TestPictureWindow::noArchiveGivesAnEmptyViewer() {
    open();
    PictureViewer* v = show();
    QVERIFY(!v->isHidden());
    QVERIFY(v->placed().isEmpty());
    // With no rows the surface keeps the single pixel where the first one would start. A missing
    // archive opens the viewer without any message.
    QCOMPARE(v->surface()->surfaceHeight(), 1);
    QVERIFY(!v->scrollBar()->isEnabled());
    QVERIFY(m_ts->dialogs.shown.isEmpty());
}

void TestPictureWindow::extractButtonWritesIntoTheCapturesFolder() {
    writeArchive({{"a.jpg", "new"}, {"../evil.jpg", "x"}});
    QVERIFY(writeBytes(home() + QStringLiteral("/a.jpg"), "abc"));
    open();
    m_ts->dialogs.script = {MsgAnswer::Ok}; // the completion message
    button("cmdSave")->click();             // packs home's a.jpg and enables the extract button
    QVERIFY(button("cmdExtract")->isEnabled());
    writeArchive({{"a.jpg", "new"}, {"../evil.jpg", "x"}});
    const QString captures = program() + QStringLiteral("/Morvex_capturas");
    QVERIFY(writeBytes(program() + QStringLiteral("/keep.txt"), "k"));
    m_ts->dialogs.shown.clear();
    QTest::mouseClick(button("cmdExtract"), Qt::LeftButton);
    QCOMPARE(readBytes(captures + QStringLiteral("/a.jpg")), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(program() + QStringLiteral("/evil.jpg")));
    QVERIFY(!button("cmdExtract")->isEnabled());
    QVERIFY(button("cmdLoad")->isEnabled());
    QVERIFY(m_ts->dialogs.shown.isEmpty());
}

// Supplies main() with the QApplication that widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPictureWindow)
#include "tst_picture_window.moc"
