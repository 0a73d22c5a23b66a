#include "desk/follow_up_view.h"

#include "desk/incident_table_model.h"
#include "lang/desk_texts.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace morvex::desk {

namespace t = texts::desk;

QString shownTime(const QString& utcIso) {
    const QDateTime when = QDateTime::fromString(utcIso, Qt::ISODate);
    return when.isValid() ? when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : utcIso;
}

QStringList FollowUpView::historyLines(Lang lang, const QList<exporting::StatusChange>& history) {
    QStringList lines;
    for (const exporting::StatusChange& c : history)
        lines.prepend(t::statusHistory.in(lang)
                          .arg(shownTime(c.changedAt), c.changedBy,
                               statusText(lang, exporting::statusWord(c.status)), c.note)
                          .trimmed());
    return lines;
}

FollowUpView::FollowUpView(Lang lang, QWidget* parent) : QWidget(parent), m_lang(lang) {
    setObjectName(QStringLiteral("deskFollowUp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Vertical);
    layout->addWidget(split, 1);

    auto section = [&](const BiText& title, QListWidget** list, const char* name) {
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(title.in(lang));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        *list = new QListWidget;
        (*list)->setObjectName(QString::fromLatin1(name));
        (*list)->setWordWrap(true);
        label->setBuddy(*list);
        v->addWidget(label);
        v->addWidget(*list, 1);
        split->addWidget(box);
        return v;
    };
    QVBoxLayout* comments = section(t::commentsTitle, &m_comments, "deskComments");
    auto* entry = new QHBoxLayout;
    m_comment = new QLineEdit;
    m_comment->setObjectName(QStringLiteral("deskCommentBox"));
    m_comment->setPlaceholderText(t::commentPlaceholder.in(lang));
    m_comment->setMaxLength(2000);
    m_add = new QPushButton(t::commentAdd.in(lang));
    m_add->setObjectName(QStringLiteral("deskCommentAdd"));
    entry->addWidget(m_comment, 1);
    entry->addWidget(m_add);
    comments->addLayout(entry);
    section(t::historyTitle, &m_history, "deskHistoryList");
    QVBoxLayout* duplicates = section(t::duplicatesTitle, &m_duplicates, "deskDuplicates");
    m_duplicatesTitle = qobject_cast<QLabel*>(duplicates->itemAt(0)->widget());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 1);

    auto confirm = [this] {
        const QString text = m_comment->text().trimmed();
        if (text.isEmpty()) return;
        emit commentWritten(text);
    };
    connect(m_comment, &QLineEdit::returnPressed, this, confirm);
    connect(m_add, &QPushButton::clicked, this, confirm);
    connect(m_duplicates, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (const qint64 id = item->data(Qt::UserRole).toLongLong()) emit duplicateActivated(id);
    });
    clear();
}

void FollowUpView::clear() {
    m_history->clear();
    m_comments->clear();
    m_comment->clear();
    m_duplicates->clear();
    m_comment->setEnabled(false);
    m_add->setEnabled(false);
}

void FollowUpView::show(const exporting::StoredIncident& incident,
                        const QList<exporting::Duplicate>& duplicates) {
    m_history->clear();
    m_history->addItems(historyLines(m_lang, incident.history));
    m_comments->clear();
    for (const exporting::Comment& c : incident.comments) {
        auto* item = new QListWidgetItem(t::commentLine.in(m_lang).arg(shownTime(c.writtenAt), c.writtenBy) +
                                         QLatin1Char('\n') + c.text);
        m_comments->addItem(item);
    }
    if (incident.comments.isEmpty()) {
        auto* none = new QListWidgetItem(t::noComments.in(m_lang));
        none->setFlags(Qt::NoItemFlags);
        m_comments->addItem(none);
    } else {
        m_comments->scrollToBottom();
    }
    m_comment->clear();
    m_comment->setEnabled(true);
    m_add->setEnabled(true);

    m_duplicates->clear();
    for (const exporting::Duplicate& d : duplicates) {
        QStringList why;
        if (!d.samePicture.isEmpty()) why.append(t::duplicateSamePicture.in(m_lang).arg(d.samePicture));
        if (d.metres)
            why.append(t::duplicateNearby.in(m_lang).arg(qRound(*d.metres)).arg(d.days.value_or(0)));
        const QDate on = QDate::fromString(d.measuredOn, Qt::ISODate);
        auto* item = new QListWidgetItem(t::duplicateLine.in(m_lang).arg(
            d.company, d.town, on.isValid() ? on.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            why.join(QStringLiteral(", "))));
        item->setData(Qt::UserRole, d.id);
        m_duplicates->addItem(item);
    }
    if (duplicates.isEmpty()) {
        auto* none = new QListWidgetItem(t::noDuplicates.in(m_lang));
        none->setFlags(Qt::NoItemFlags);
        m_duplicates->addItem(none);
    }
    m_duplicatesTitle->setText(duplicates.isEmpty() ? t::duplicatesTitle.in(m_lang)
                                                    : t::duplicatesTitle.in(m_lang) +
                                                          QStringLiteral(" (%1)").arg(duplicates.size()));
}

} // namespace morvex::desk
