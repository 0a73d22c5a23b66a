#include "desk/desk_prompts.h"

#include "lang/desk_texts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

namespace morvex::desk {

namespace t = texts::desk;

// The title is the menu entry's text without its shortcut mark and dots.
QString DialogPrompts::sqliteFile(QWidget* parent, const QString& startFolder) {
    const Lang lang = m_lang;
    // Not a "save" dialog: an existing file is opened, a new name creates the database.
    QFileDialog dialog(parent,
                       t::actionOpenSqlite.in(lang).remove(QLatin1Char('&')).remove(QStringLiteral("…")),
                       startFolder, t::sqliteFilter.in(lang));
    // AnyFile accepts a name that does not exist yet, which is how a new database gets its name.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// Only the outer spaces are trimmed; the text is not checked here, and OK on an empty field
// returns an empty string, not nullopt.
std::optional<QString> DialogPrompts::connection(QWidget* parent, const QString& previous) {
    const Lang lang = m_lang;
    QDialog dialog(parent);
    dialog.setWindowTitle(t::connectTitle.in(lang));
    auto* layout = new QFormLayout(&dialog);
    // Made without a parent: addRow hands the widgets to the dialog, which deletes them when it
    // goes out of scope.
    auto* edit = new QLineEdit(previous);
    edit->setObjectName(QStringLiteral("deskConnectionText"));
    edit->setMinimumWidth(420);
    edit->setPlaceholderText(QStringLiteral("host=servidor dbname=morvex user=ana"));
    layout->addRow(t::connectText.in(lang), edit);
    auto* help = new QLabel(t::connectHelp.in(lang));
    help->setWordWrap(true);
    layout->addRow(help);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return edit->text().trimmed();
}

std::optional<QString> DialogPrompts::password(QWidget* parent, const QString& server) {
    const Lang lang = m_lang;
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, t::passwordTitle.in(lang), t::passwordText.in(lang).arg(server),
                              QLineEdit::Password, QString(), &ok);
    // ok tells a cancel from an empty password, which is returned as it is.
    if (!ok) return std::nullopt;
    return text;
}

QStringList DialogPrompts::filesToImport(QWidget* parent, const QString& startFolder) {
    const Lang lang = m_lang;
    return QFileDialog::getOpenFileNames(
        parent, t::actionImport.in(lang).remove(QLatin1Char('&')).remove(QStringLiteral("…")), startFolder,
        t::importFilter.in(lang));
}

QString DialogPrompts::folderToImport(QWidget* parent, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(
        parent, t::actionImportFolder.in(m_lang).remove(QLatin1Char('&')).remove(QStringLiteral("…")),
        startFolder);
}

QString DialogPrompts::inboxFolder(QWidget* parent, const QString& previous) {
    const Lang lang = m_lang;
    return QFileDialog::getExistingDirectory(parent, t::inboxChoose.in(lang), previous);
}

std::optional<norm::NormLimits> DialogPrompts::limits(QWidget* parent, const norm::NormLimits& current) {
    const Lang lang = m_lang;
    QDialog dialog(parent);
    dialog.setWindowTitle(t::limitsTitle.in(lang));
    auto* layout = new QFormLayout(&dialog);
    auto spin = [&](double value, double min, double max, int decimals) {
        auto* box = new QDoubleSpinBox;
        box->setRange(min, max);
        box->setDecimals(decimals);
        box->setValue(value);
        return box;
    };
    auto* levelMin = spin(current.levelMin, 0, 150, 1);
    auto* levelMax = spin(current.levelMax, 0, 150, 1);
    auto* merMin = spin(current.merMin, 0, 60, 1);
    auto* cberMax = new QLineEdit(QString::number(current.cberMax, 'g', 3));
    layout->addRow(t::limitsLevelMin.in(lang), levelMin);
    layout->addRow(t::limitsLevelMax.in(lang), levelMax);
    layout->addRow(t::limitsMerMin.in(lang), merMin);
    layout->addRow(t::limitsCberMax.in(lang), cberMax);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    norm::NormLimits limits = current;
    limits.levelMin = levelMin->value();
    limits.levelMax = std::max(levelMax->value(), levelMin->value());
    limits.merMin = merMin->value();
    bool ok = false;
    const double cber = cberMax->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok && cber > 0) limits.cberMax = cber;
    return limits;
}

std::optional<QString> DialogPrompts::statusNote(QWidget* parent, int count, const QString& status) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, t::bulkStatusTitle.in(m_lang),
                                               t::bulkStatusText.in(m_lang).arg(count).arg(status),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return text.trimmed();
}

std::optional<QString> DialogPrompts::assignee(QWidget* parent, int count, const QStringList& names) {
    QDialog dialog(parent);
    dialog.setWindowTitle(t::assignTitle.in(m_lang));
    auto* layout = new QFormLayout(&dialog);
    auto* box = new QComboBox;
    box->setObjectName(QStringLiteral("deskAssignee"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItem(t::unassigned.in(m_lang), QString());
    for (const QString& n : names)
        box->addItem(n, n);
    box->setCurrentIndex(-1);
    box->setMinimumContentsLength(24);
    auto* label = new QLabel(t::assignText.in(m_lang).arg(count));
    label->setBuddy(box);
    layout->addRow(label, box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    box->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString typed = box->currentText().simplified();
    if (typed.isEmpty() || typed == t::unassigned.in(m_lang)) return QString();
    return typed;
}

std::optional<QString> DialogPrompts::comment(QWidget* parent, int count) {
    bool ok = false;
    const QString text = QInputDialog::getText(
        parent, t::commentsTitle.in(m_lang),
        t::actionComment.in(m_lang).remove(QLatin1Char('&')).remove(QStringLiteral("…")) +
            QStringLiteral(" (%1)").arg(count),
        QLineEdit::Normal, QString(), &ok);
    if (!ok || text.trimmed().isEmpty()) return std::nullopt;
    return text.trimmed();
}

QString DialogPrompts::exportFile(QWidget* parent, const QString& title, const QString& filter,
                                  const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

} // namespace morvex::desk
