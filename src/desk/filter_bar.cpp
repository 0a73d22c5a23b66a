#include "desk/filter_bar.h"

#include "desk/date_box.h"
#include "desk/desk_words.h"
#include "desk/incident_table_model.h"
#include "lang/desk_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace morvex::desk {

namespace t = texts::desk;
using exporting::IncidentStatus;

FilterBar::FilterBar(Lang lang, const Services& services, QWidget* parent) : QWidget(parent), m_lang(lang) {
    setObjectName(QStringLiteral("deskFilters"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);

    auto* textLabel = new QLabel(t::filterText.in(lang));
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("deskFilterText"));
    m_text->setPlaceholderText(t::filterTextPlaceholder.in(lang));
    m_text->setClearButtonEnabled(true);
    m_text->setMaxLength(200);
    textLabel->setBuddy(m_text);
    first->addWidget(textLabel);
    first->addWidget(m_text, 1);
    auto* provinceLabel = new QLabel(t::filterProvince.in(lang));
    m_province = new QComboBox;
    m_province->setObjectName(QStringLiteral("deskFilterProvince"));
    m_province->setMinimumContentsLength(12);
    m_province->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_province->addItem(t::filterAll.in(lang), QString());
    provinceLabel->setBuddy(m_province);
    first->addWidget(provinceLabel);
    first->addWidget(m_province);
    auto* assigneeLabel = new QLabel(t::filterAssignee.in(lang));
    m_assignee = new QComboBox;
    m_assignee->setObjectName(QStringLiteral("deskFilterAssignee"));
    m_assignee->setMinimumContentsLength(10);
    m_assignee->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_assignee->addItem(t::filterAll.in(lang));
    assigneeLabel->setBuddy(m_assignee);
    first->addWidget(assigneeLabel);
    first->addWidget(m_assignee);
    auto* priorityLabel = new QLabel(t::filterPriority.in(lang));
    m_priority = new QComboBox;
    m_priority->setObjectName(QStringLiteral("deskFilterPriority"));
    m_priority->addItem(t::filterAll.in(lang));
    for (exporting::Priority p : {exporting::Priority::Urgent, exporting::Priority::High,
                                  exporting::Priority::Normal, exporting::Priority::Low})
        m_priority->addItem(priorityText(lang, exporting::priorityWord(p)), exporting::priorityWord(p));
    priorityLabel->setBuddy(m_priority);
    first->addWidget(priorityLabel);
    first->addWidget(m_priority);

    m_useFrom = new QCheckBox(t::filterFrom.in(lang));
    m_useFrom->setObjectName(QStringLiteral("deskFilterUseFrom"));
    m_from = new DateBox(lang, *services.clock, services.clock->now().date().addMonths(-1));
    m_from->setObjectName(QStringLiteral("deskFilterFrom"));
    m_useTo = new QCheckBox(t::filterTo.in(lang));
    m_useTo->setObjectName(QStringLiteral("deskFilterUseTo"));
    m_to = new DateBox(lang, *services.clock, services.clock->now().date());
    m_to->setObjectName(QStringLiteral("deskFilterTo"));
    m_from->edit()->setObjectName(QStringLiteral("deskFilterFromText"));
    m_to->edit()->setObjectName(QStringLiteral("deskFilterToText"));
    m_from->bindCheck(m_useFrom);
    m_to->bindCheck(m_useTo);
    second->addWidget(m_useFrom);
    second->addWidget(m_from);
    second->addWidget(m_useTo);
    second->addWidget(m_to);
    auto* statusLabel = new QLabel(t::filterStatus.in(lang));
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("deskFilterStatus"));
    m_status->addItem(t::filterAll.in(lang), QString());
    for (IncidentStatus s : {IncidentStatus::New, IncidentStatus::InProgress, IncidentStatus::Closed})
        m_status->addItem(statusText(lang, exporting::statusWord(s)), exporting::statusWord(s));
    statusLabel->setBuddy(m_status);
    second->addWidget(statusLabel);
    second->addWidget(m_status);
    m_belowNorm = new QCheckBox(t::filterBelowNorm.in(lang));
    m_belowNorm->setObjectName(QStringLiteral("deskFilterBelowNorm"));
    second->addWidget(m_belowNorm);
    second->addStretch(1);
    auto* clearButton = new QPushButton(t::filterClear.in(lang));
    clearButton->setObjectName(QStringLiteral("deskFilterClear"));
    second->addWidget(clearButton);

    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(kTypingPause);
    connect(m_typing, &QTimer::timeout, this, [this] { emit changed(false); });
    connect(m_text, &QLineEdit::textChanged, m_typing, qOverload<>(&QTimer::start));
    for (DateBox* d : {m_from, m_to})
        connect(d, &DateBox::dateChanged, m_typing, qOverload<>(&QTimer::start));
    connect(m_text, &QLineEdit::returnPressed, this, &FilterBar::searchEntered);
    const auto now = [this] { emit changed(true); };
    for (QCheckBox* c : {m_useFrom, m_useTo, m_belowNorm})
        connect(c, &QCheckBox::toggled, this, now);
    for (QComboBox* c : {m_province, m_status, m_assignee, m_priority})
        connect(c, &QComboBox::currentIndexChanged, this, now);
    connect(clearButton, &QPushButton::clicked, this, &FilterBar::clear);
}

IncidentFilter FilterBar::filter() const {
    IncidentFilter f;
    f.text = m_text->text();
    if (m_useFrom->isChecked()) f.from = m_from->date();
    if (m_useTo->isChecked()) f.to = m_to->date();
    f.province = m_province->currentData().toString();
    f.status = exporting::statusFromWord(m_status->currentData().toString());
    f.belowNormOnly = m_belowNorm->isChecked();
    if (const QVariant who = m_assignee->currentData(); who.isValid()) f.assignee = who.toString();
    f.priority = exporting::priorityFromWord(m_priority->currentData().toString());
    return f;
}

void FilterBar::setProvinces(const QStringList& provinces) {
    const QString current = m_province->currentData().toString();
    const QSignalBlocker block(m_province);
    m_province->clear();
    m_province->addItem(t::filterAll.in(m_lang), QString());
    for (const QString& p : provinces)
        m_province->addItem(shortened(p, 40), p);
    const int at = m_province->findData(current);
    m_province->setCurrentIndex(at < 0 ? 0 : at);
}

void FilterBar::setAssignees(const QStringList& names) {
    const QVariant current = m_assignee->currentData();
    const QSignalBlocker block(m_assignee);
    m_assignee->clear();
    m_assignee->addItem(t::filterAll.in(m_lang));
    m_assignee->addItem(t::unassigned.in(m_lang), QString(QLatin1String("")));
    for (const QString& n : names)
        m_assignee->addItem(shortened(n, 30), n);
    const int at = current.isValid() ? m_assignee->findData(current) : 0;
    m_assignee->setCurrentIndex(at < 0 ? 0 : at);
}

void FilterBar::clear() {
    m_typing->stop();
    {
        const QSignalBlocker b1(m_text), b2(m_useFrom), b3(m_useTo), b4(m_province), b5(m_status),
            b6(m_belowNorm), b7(m_assignee), b8(m_priority);
        m_assignee->setCurrentIndex(0);
        m_priority->setCurrentIndex(0);
        m_text->clear();
        m_useFrom->setChecked(false);
        m_useTo->setChecked(false);
        m_from->setEnabled(false);
        m_to->setEnabled(false);
        m_province->setCurrentIndex(0);
        m_status->setCurrentIndex(0);
        m_belowNorm->setChecked(false);
    }
    emit changed(true);
}

void FilterBar::settle() {
    m_typing->stop();
}

bool FilterBar::typingPending() const {
    return m_typing->isActive();
}

} // namespace morvex::desk
