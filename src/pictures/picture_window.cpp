#include "pictures/picture_window.h"

#include "lang/file_reasons.h"
#include "lang/pictures_texts.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_extractor.h"
#include "pictures/picture_provenance.h"
#include "pictures/picture_viewer.h"
#include "platform/twips.h"
#include "platform/version.h"
#include "settings/settings_catalogue.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include <cerrno>
#include <functional>

namespace morvex::pictures {

namespace texts = morvex::pictures_texts;

namespace {

const QColor kWindowColour(143, 176, 219);
const QColor kDriveColour(143, 194, 255);
const QColor kDirColour(155, 201, 255);
const QColor kFileColour(180, 214, 255);
const QColor kButtonColour(143, 194, 255);

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The role must be the one the widget paints with: Window for frames, Base for lists. Each call
// starts from the widget's present palette, so two calls with different roles add up, as the drive
// box needs for Base and Button.
void setBackground(QWidget* w, const QColor& colour, QPalette::ColorRole role = QPalette::Window) {
    QPalette pal = w->palette();
    pal.setColor(role, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QFont arial(double points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    return f;
}

// The maker's logo, drawn here: the program's name on a blue band with a dish.
QPixmap makeLogo(const QSize& size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(20, 60, 130));
    g.setColorAt(1, QColor(90, 150, 220));
    p.fillRect(pixmap.rect(), g);
    p.setPen(QPen(Qt::white, 3));
    const QRect dish(14, 18, 60, 60);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting at 200
    // and sweeping 180 passes the bottom (270) and ends at 20, which gives a bowl tilted to the
    // upper right.
    p.drawArc(dish, 200 * 16, 180 * 16);
    p.drawLine(dish.center(), dish.center() + QPoint(22, -22));
    p.drawLine(dish.center() + QPoint(0, 28), dish.center() + QPoint(0, 48));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(70, 20, size.width() - 76, 60), Qt::AlignCenter, QStringLiteral("Morvex"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, size.height() - 40, size.width(), 30), Qt::AlignCenter, QStringLiteral("Pelnor"));
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
    // rectangle is shrunk by one to keep the right and bottom edges inside the pixmap.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

class ClickableLabel final : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The pressed label keeps the mouse until release, so a release can arrive from outside
        // it; the position test lets the user cancel by dragging away. An empty onClick is tested
        // because calling it would throw.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
        QLabel::mouseReleaseEvent(event);
    }
};

QString joinLines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}
// Sets message parts apart by a blank line. joinLines puts no break after its last line, so this
// can follow a list directly.
const QString kParagraph = QStringLiteral("\r\n\r\n");

} // namespace

class FolderList final : public QListWidget {
public:
    explicit FolderList(QWidget* parent) : QListWidget(parent) {}

    // Rebuilds the whole list, which deletes the old items: a pointer to an item from before this
    // call must not be used after it.
    void showFolder(const QString& folder) {
        clear();
        QStringList chain;
        QDir d(folder);
        for (;;) {
            chain.prepend(d.absolutePath());
            // Walks upwards and prepends, so the chain reads from the root down. A failing cdUp
            // also ends the walk; the chain then starts at the highest folder reached.
            if (d.isRoot() || !d.cdUp()) break;
        }
        const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
        const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
        int depth = 0;
        for (const QString& path : chain) {
            const QString name =
                QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
            // For /data/photos the entries /, data and photos get depths 0, 1 and 2. depth is then
            // 3, the level at which the sub-folders are added below.
            add(open, depth++, name, path);
        }
        // Must come before the sub-folders are added: at this point the last row is the current
        // folder itself.
        setCurrentRow(count() - 1);
        QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        std::sort(subs.begin(), subs.end(), [](const QString& a, const QString& b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            // Names that differ only in case compare equal above; the case-sensitive comparison
            // gives them a fixed order, so "Foto" stands before "foto" whatever order the disk
            // lists them in.
            return c != 0 ? c < 0 : a < b;
        });
        for (const QString& sub : subs)
            add(closed, depth, sub, QDir(folder).filePath(sub));
    }

    // The folder an entry opens.
    static QString pathOf(const QListWidgetItem* item) { return item->data(Qt::UserRole).toString(); }

private:
    void add(const QIcon& icon, int depth, const QString& name, const QString& path) {
        // Passing the list as parent appends the item and hands it over to the list, which deletes
        // it. The indent is part of the visible text, two spaces a level, so the real path is kept
        // in UserRole.
        auto* item = new QListWidgetItem(icon, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, path);
    }
};

// ---------------------------------------------------------------------------------------------

QString PictureWindow::variantName(Lang lang) {
    return lang == Lang::Spanish ? QStringLiteral("Captura_castellano_FRM")
                                 : QStringLiteral("Captura_catalan_FRM");
}

PictureWindow::PictureWindow(Lang lang, const Services& services, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_services(services) {
    setObjectName(variantName(lang));
    // CustomizeWindowHint drops the default title bar buttons, and only the close button is asked
    // for again. With a parent the window stays an ordinary child widget and needs none of these
    // flags.
    if (!parent)
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(arial(8.25));
    // Must precede buildHelp, which takes the width of its labels from width().
    setFixedSize(twipsToPixels(17775), twipsToPixels(9135));
    setBackground(this, kWindowColour);

    // buildBrowser has to run first: it creates the frame that holds the help labels and the logo
    // they are wrapped around.
    buildBrowser();
    buildHelp();
    // The viewer covers the whole client area; it stays hidden until the first show.
    m_viewer = new PictureViewer(this);
    // The viewer's cache and decoders are sized from what the whole program may take.
    m_viewer->setProgramMemoryBudget(PictureViewer::kProgramMemoryBudget);

    // Load: the start folder, then the caption with the version.
    Com_directorio();
    setWindowTitle(texts::kCaption.in(m_lang) + QString::fromLatin1(kVersionText));
}

void PictureWindow::buildBrowser() {
    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameStyle(QFrame::NoFrame);
    m_frame1->setGeometry(twipsRect(0, 0, 17775, 9135));
    setBackground(m_frame1, kWindowColour);

    m_drives = new QComboBox(m_frame1);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    m_drives->setGeometry(twipsRect(0, 0, 2500, 330));
    setBackground(m_drives, kDriveColour, QPalette::Base);
    setBackground(m_drives, kDriveColour, QPalette::Button);
    fillDrives();
    // activated is sent for the user's choice, not for setCurrentIndex, so setFolder can move the
    // drive box without coming back into driveChosen.
    connect(m_drives, &QComboBox::activated, this, &PictureWindow::driveChosen);

    m_dirs = new FolderList(m_frame1);
    m_dirs->setObjectName(QStringLiteral("Dir1"));
    m_dirs->setGeometry(twipsRect(0, 360, 2500, 3930));
    setBackground(m_dirs, kDirColour, QPalette::Base);
    // pathOf returns the path by value, so it outlives the item, which setFolder deletes when it
    // refills the list.
    connect(m_dirs, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setFolder(FolderList::pathOf(item)); });

    m_files = new QListWidget(m_frame1);
    m_files->setObjectName(QStringLiteral("File1"));
    m_files->setGeometry(twipsRect(0, 4320, 2500, 2400));
    setBackground(m_files, kFileColour, QPalette::Base);

    auto* frame2 = new QFrame(m_frame1);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame2->setGeometry(twipsRect(0, 6720, 2500, 2295));
    setBackground(frame2, kFileColour);

    const QString buttonLook =
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid "
                       "rgb(70,110,170); } QPushButton:pressed { background-color: "
                       "rgb(120,170,235); } QPushButton:disabled { color: rgb(110,125,150); }")
            .arg(kButtonColour.name());
    auto button = [&](const char* name, int top, const BiText& text) {
        auto* b = new QPushButton(text.in(m_lang), frame2);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(twipsRect(120, top, 2235, 495));
        b->setFont(arial(9.75));
        b->setStyleSheet(buttonLook);
        // All three start disabled. The first successful setFolder decides on Load and Save;
        // Extract waits for a pack that writes an archive.
        b->setEnabled(false);
        return b;
    };
    m_load = button("cmdLoad", 240, texts::kCmdLoad);
    m_extract = button("cmdExtract", 960, texts::kCmdExtract);
    m_save = button("cmdSave", 1680, texts::kCmdSave);
    connect(m_load, &QPushButton::clicked, this, &PictureWindow::showPictures);
    connect(m_extract, &QPushButton::clicked, this, &PictureWindow::extractPictures);
    connect(m_save, &QPushButton::clicked, this, &PictureWindow::packPictures);

    auto* logo = new ClickableLabel(m_frame1);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(twipsRect(14280, 240, 3210, 2085));
    logo->setPixmap(makeLogo(logo->size()));
    // The tip keeps the address as it is read now, while openMakerAddress reads the setting anew
    // on each click.
    logo->setToolTip(readSetting(*m_services.settings, setting::MakerWebAddress));
    logo->setCursor(Qt::WaitCursor);
    logo->onClick = [this] { openMakerAddress(); };
    m_logo = logo;
}

// Stacks the help labels from the top down, each placed five pixels below the measured height of
// the one before, so longer text in one language pushes the rest down instead of overlapping it.
void PictureWindow::buildHelp() {
    const int left = twipsToPixels(3000);
    const int logoBottom = m_logo->geometry().bottom();
    const int besideLogo = m_logo->x() - left - 12;
    const int fullWidth = width() - left - 12;
    int top = 8;
    for (const auto& help : texts::kHelpLabels) {
        auto* label = new QLabel(help.text.in(m_lang), m_frame1);
        label->setObjectName(QString::fromLatin1(help.name(m_lang)));
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TranslucentBackground);
        QFont f = arial(11.25);
        QColor colour = Qt::black;
        if (help.style != texts::HelpStyle::Plain) {
            f.setUnderline(true);
            colour = help.style == texts::HelpStyle::RedHeading ? QColor(192, 0, 0) : QColor(0, 0, 192);
        }
        label->setFont(f);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colour);
        label->setPalette(pal);
        // The width is chosen by where a label starts: one that begins beside the logo stays
        // narrow to its end, even if it runs on below the logo.
        const int w = top <= logoBottom ? besideLogo : fullWidth;
        // heightForWidth depends on the font, the text and the word wrap, so all of them must be
        // set before this line.
        label->setGeometry(left, top, w, label->heightForWidth(w));
        top += label->height() + 5;
    }
}

void PictureWindow::fillDrives() {
    m_drives->clear();
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots.append(volume.rootPath());
    // The root is added whatever the volume scan found, so the box has at least one entry;
    // removeDuplicates drops it again if it was already listed.
    roots.append(QDir::rootPath());
    roots.removeDuplicates();
    roots.sort(Qt::CaseInsensitive);
    // The text is in the platform's notation, the data in Qt's. findData searches the data, so it
    // must stay in the form rootPath() returns.
    for (const QString& root : roots)
        m_drives->addItem(QDir::toNativeSeparators(root), root);
}

void PictureWindow::driveChosen(int index) {
    const QString root = m_drives->itemData(index).toString();
    // A drive that cannot be read leaves the folder list where it was, silently.
    if (!setFolder(root)) {
        // The failed setFolder left m_folder alone, so the box goes back to the volume that holds
        // it. If that volume is not listed, findData gives -1 and the box shows no selection.
        const int current = m_drives->findData(QStorageInfo(m_folder).rootPath());
        m_drives->setCurrentIndex(current);
    }
}

bool PictureWindow::setFolder(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isDir()) {
        if (error) *error = texts::kInvalidPath.in(m_lang);
        return false;
    }
    // On Unix a folder needs read permission to be listed and execute permission to be entered. No
    // system call failed here, so the error code is named explicitly to get the system's own
    // wording.
    if (!info.isReadable() || !info.isExecutable()) {
        if (error) *error = qt_error_string(EACCES);
        return false;
    }
    // Every check lies above this line, so a refused path changes neither the folder nor the
    // lists.
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    m_dirs->showFolder(m_folder);
    const int drive = m_drives->findData(QStorageInfo(m_folder).rootPath());
    // A volume missing from the box, such as one mounted after fillDrives ran, leaves the
    // selection as it was.
    if (drive >= 0) m_drives->setCurrentIndex(drive);
    // Change of Dir1: the file list follows the folder list.
    filesChanged();
    return true;
}

void PictureWindow::Com_directorio() {
    QString error;
    if (setFolder(m_services.folders->homeFolder(), &error)) return;
    m_services.dialogs->message(error, MsgIcon::Critical);
    // The window stays usable: the lists show the file system's root.
    setFolder(QDir::rootPath());
}

// Save and Load are set as opposites: three pictures in the folder enable Save and disable Load,
// none does the reverse. Extract is left alone, so it survives a change of folder after packing.
void PictureWindow::filesChanged() {
    m_files->clear();
    m_files->addItems(listPictureFiles(m_folder));
    const bool empty = m_files->count() == 0;
    m_save->setEnabled(!empty);
    m_load->setEnabled(empty);
}

QString PictureWindow::programFolder() const {
    return m_services.folders->programFolder();
}

void PictureWindow::packPictures() {
    if (m_files->count() == 0) return;
    QStringList names;
    for (int i = 0; i < m_files->count(); ++i)
        names.append(m_files->item(i)->text());
    const PackOutcome outcome = packArchive(m_folder, names, archivePathIn(programFolder()));
    // For which incident, beside it. Without that note the archive counts as nobody's, and
    // sending asks before it goes with an incident.
    if (outcome.written)
        writeProvenance(programFolder(), m_incident ? m_incident() : IncidentIdentity{},
                        m_services.clock->now());

    QStringList leftOut;
    for (const auto& p : outcome.leftOut)
        leftOut.append(QStringLiteral("- ") + p.name);
    if (outcome.written && leftOut.isEmpty()) {
        QStringList sentences;
        for (const auto& s : texts::kDoneSentences)
            sentences.append(s.in(m_lang));
        m_services.dialogs->message(sentences.join(kParagraph), MsgIcon::Information, MsgButtons::Ok,
                                    texts::kDoneTitle.in(m_lang));
    } else if (outcome.written) {
        m_services.dialogs->message(texts::kLeftOutText.in(m_lang) + kParagraph + joinLines(leftOut) +
                                        kParagraph + texts::kLeftOutAdvice.in(m_lang),
                                    MsgIcon::Exclamation, MsgButtons::Ok, texts::kLeftOutTitle.in(m_lang));
    } else if (outcome.packed.isEmpty() && !leftOut.isEmpty() && leftOut.size() == names.size()) {
        m_services.dialogs->message(texts::kNoneReadText.in(m_lang) + kParagraph + joinLines(leftOut),
                                    MsgIcon::Critical, MsgButtons::Ok, texts::kNotWrittenTitle.in(m_lang));
    } else {
        m_services.dialogs->message(texts::kNotWrittenText.in(m_lang) + kParagraph +
                                        morvex::texts::reasonIn(outcome.error, m_lang),
                                    MsgIcon::Critical, MsgButtons::Ok, texts::kNotWrittenTitle.in(m_lang));
    }
    if (outcome.written) {
        m_extract->setEnabled(true);
        m_save->setEnabled(false);
    }
}

// Load is also enabled in a folder without pictures before anything was packed, so this can run
// with no archive present.
void PictureWindow::showPictures() {
    m_frame1->hide();
    m_viewer->show();
    m_viewer->raise();
    m_viewer->showArchive(archivePathIn(programFolder()));
}

// One extraction per pack: the button goes off before the work starts and comes back with the next
// written archive. Load is enabled whatever the extraction yields.
void PictureWindow::extractPictures() {
    m_extract->setEnabled(false);
    m_load->setEnabled(true);
    // Nothing is reported at the end; morvex-tool archive extract names what was refused.
    extractArchive(archivePathIn(programFolder()), extractFolderIn(programFolder()));
}

void PictureWindow::openMakerAddress() {
    m_services.shell->openUrl(readSetting(*m_services.settings, setting::MakerWebAddress));
}

} // namespace morvex::pictures
