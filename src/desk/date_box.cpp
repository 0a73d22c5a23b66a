#include "desk/date_box.h"

#include "platform/services.h"

#include "lang/desk_texts.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidgetAction>

namespace morvex::desk {

namespace t = texts::desk;

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");
}

QDate DateBox::parse(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return {};
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return d.isValid() ? d : QDate();
}

DateBox::DateBox(Lang lang, const Clock& clock, const QDate& date, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_clock(clock), m_date(date), m_edit(new QLineEdit),
      m_button(new QToolButton) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_edit->setMaxLength(10);
    m_edit->setPlaceholderText(t::datePlaceholder.in(lang));
    m_edit->setText(date.toString(kFormat));
    m_edit->setMaximumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    m_button->setText(QStringLiteral("▾"));
    m_button->setToolTip(t::dateCalendar.in(lang));
    m_button->setAccessibleName(t::dateCalendar.in(lang));
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    connect(m_edit, &QLineEdit::textEdited, this, &DateBox::textEdited);
    // Leaving the box with a text that is not a date shows the date held again.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (!textIsDate()) {
            m_edit->setText(m_date.toString(kFormat));
            markInvalid(false);
        }
    });
    connect(m_button, &QToolButton::clicked, this, &DateBox::showCalendar);
}

bool DateBox::textIsDate() const {
    return parse(m_edit->text()) == m_date;
}

void DateBox::setDate(const QDate& date) {
    if (!date.isValid()) return;
    m_edit->setText(date.toString(kFormat));
    markInvalid(false);
    if (date == m_date) return;
    m_date = date;
    emit dateChanged(m_date);
}

void DateBox::textEdited(const QString& text) {
    const QDate d = parse(text);
    // Still being typed ("01/01/20") or not a date: marked once it is as long as a date.
    markInvalid(!d.isValid() && text.trimmed().size() >= 8);
    if (!d.isValid() || d == m_date) return;
    m_date = d;
    emit dateChanged(m_date);
}

void DateBox::markInvalid(bool invalid) {
    m_edit->setStyleSheet(invalid ? QStringLiteral("QLineEdit { background: #ffd0d0; }") : QString());
    m_edit->setToolTip(invalid ? t::dateInvalid.in(m_lang) : QString());
}

void DateBox::bindCheck(QCheckBox* check) {
    m_check = check;
    setEnabled(check->isChecked());
    connect(check, &QCheckBox::toggled, this, &QWidget::setEnabled);
    check->installEventFilter(this);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_check && event->type() == QEvent::Shortcut) {
        // At once, not after the button's short animation: the keys typed next belong to the box.
        m_check->setChecked(!m_check->isChecked());
        if (m_check->isChecked()) {
            m_edit->setFocus(Qt::ShortcutFocusReason);
            m_edit->selectAll();
        } else {
            m_check->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QDate base = m_date.isValid() ? m_date : m_clock.now().date();
        if (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier) {
            showCalendar();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Up:
            setDate(base.addDays(1));
            return true;
        case Qt::Key_Down:
            setDate(base.addDays(-1));
            return true;
        case Qt::Key_PageUp:
            setDate(base.addMonths(1));
            return true;
        case Qt::Key_PageDown:
            setDate(base.addMonths(-1));
            return true;
        case Qt::Key_F4:
            showCalendar();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) m_button->setEnabled(isEnabled());
    QWidget::changeEvent(event);
}

void DateBox::showCalendar() {
    if (!isEnabled()) return;
    QMenu menu(this);
    auto* calendar = new QCalendarWidget(&menu);
    calendar->setObjectName(QStringLiteral("deskDateCalendar"));
    calendar->setSelectedDate(m_date);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setLocale(
        QLocale(m_lang == Lang::Spanish ? QLocale::Spanish : QLocale::Catalan, QLocale::Spain));
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(calendar);
    menu.addAction(action);
    connect(calendar, &QCalendarWidget::activated, &menu, [this, &menu](const QDate& d) {
        setDate(d);
        menu.close();
    });
    connect(calendar, &QCalendarWidget::clicked, &menu, [this, &menu](const QDate& d) {
        setDate(d);
        menu.close();
    });
    menu.exec(mapToGlobal(QPoint(0, height())));
    m_edit->setFocus();
}

} // namespace morvex::desk
