/*
 * Translates between what a form control shows and the text its record field stores. Both
 * functions try the same widget classes in the same order with qobject_cast, so a derived control
 * is handled by the case of its Qt base class. A class added to one function needs its counterpart
 * in the other, or its value will not survive a round trip.
 */
#include "editor/record_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace morvex {

QString controlValue(const QWidget* control) {
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (auto* multi = qobject_cast<const QPlainTextEdit*>(control)) {
        QString t = multi->toPlainText();
        t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return t;
    }
    if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    if (auto* check = qobject_cast<const QCheckBox*>(control)) {
        switch (check->checkState()) {
        case Qt::Unchecked:
            return QStringLiteral("0");
        case Qt::Checked:
            return QStringLiteral("1");
        case Qt::PartiallyChecked:
            return QStringLiteral("2");
        }
    }
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    // Reached for a null control or a class not listed above.
    return {};
}

bool setControlValue(QWidget* control, const QString& value) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value);
        return true;
    }
    if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) {
        QString t = value;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        multi->setPlainText(t);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Has an effect only on an editable combo box; the text need not be among its choices.
        combo->setEditText(value);
        return true;
    }
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        static const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        // Keeps the index within the table: "2" gives 2, PartiallyChecked, matching controlValue.
        if (value.size() != 1 || value[0] < QLatin1Char('0') || value[0] > QLatin1Char('2')) return false;
        check->setCheckState(states[value[0].unicode() - u'0']);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value);
        return true;
    }
    return false;
}

} // namespace morvex
