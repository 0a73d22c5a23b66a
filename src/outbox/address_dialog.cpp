#include "outbox/address_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvex::outbox {

std::optional<QString> askText(const TextQuestion& question, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TextQuestion"));
    dialog.setWindowTitle(question.title);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(question.text, &dialog);
    text->setWordWrap(true);
    auto* line = new QLineEdit(question.initial, &dialog);
    line->setObjectName(QStringLiteral("answer"));
    line->setMinimumWidth(360);
    text->setBuddy(line);
    auto* problem = new QLabel(&dialog);
    problem->setObjectName(QStringLiteral("problem"));
    problem->setStyleSheet(QStringLiteral("color: rgb(160, 0, 0)"));
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* accept = buttons->addButton(question.acceptText, QDialogButtonBox::AcceptRole);
    buttons->addButton(question.cancelText, QDialogButtonBox::RejectRole);
    accept->setDefault(true);
    layout->addWidget(text);
    layout->addWidget(line);
    layout->addWidget(problem);
    layout->addWidget(buttons);

    auto check = [&] {
        const QString why = question.problem ? question.problem(line->text()) : QString();
        // Nothing typed yet is no fault to point out; the button simply waits.
        problem->setText(line->text().trimmed().isEmpty() ? QString() : why);
        accept->setEnabled(why.isEmpty());
    };
    QObject::connect(line, &QLineEdit::textChanged, &dialog, check);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    check();
    line->selectAll();
    line->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return line->text();
}

} // namespace morvex::outbox
