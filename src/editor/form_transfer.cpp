#include "editor/form_transfer.h"

#include "editor/record_binding.h"
#include "lang/file_reasons.h"
#include "lang/modes_texts.h"
#include "platform/cp1252.h"
#include "transfer/read_ini_file_mod.h"
#include "transfer/transfer_table.h"

#include <QDir>

namespace morvex {

namespace {

namespace mt = texts::modes;

QString sectionOf(const transfer::Entry& e) {
    return QString::fromUtf8(e.key);
}

} // namespace

FormTransfer::FormTransfer(Lang lang, const Services& services, ControlLookup controls)
    : m_lang(lang), m_services(services), m_controls(std::move(controls)) {}

QString FormTransfer::startIniPath() const {
    return QDir(m_services.folders->programFolder()).filePath(QString::fromLatin1(kStartIniName));
}

QString FormTransfer::edicionIniPath() const {
    return QDir(m_services.folders->programFolder()).filePath(QString::fromLatin1(kEdicionIniName));
}

bool FormTransfer::copyInto(const QString& file, QString* error) const {
    QList<IniValue> values;
    values.reserve(qsizetype(transfer::entries().size()));
    const QString key = QString::fromLatin1(transfer::kValueKey);
    for (const transfer::Entry& e : transfer::entries())
        if (QWidget* w = m_controls(QString::fromLatin1(e.control)))
            values.append({sectionOf(e), key, controlValue(w)});
    return writeIniValues(file, values, error);
}

void FormTransfer::copyStart() const {
    copyInto(startIniPath(), nullptr);
}

void FormTransfer::warnOfLostCharacters() {
    if (m_lossWarned) return;
    QStringList fields;
    for (const transfer::Entry& e : transfer::entries()) {
        const QWidget* w = m_controls(QString::fromLatin1(e.control));
        if (!w) continue;
        const QString value = controlValue(w);
        if (decodeCp1252(encodeCp1252(value)) == value) continue;
        QString lost;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const qsizetype n = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
            const QString c = value.mid(i, n);
            if (decodeCp1252(encodeCp1252(c)) != c && !lost.contains(c)) lost += c;
            i += n - 1;
        }
        fields.append(QStringLiteral("- %1: %2").arg(sectionOf(e), lost));
    }
    if (fields.isEmpty()) return;
    m_lossWarned = true;
    m_services.dialogs->message(mt::lostCharactersText.in(m_lang).arg(fields.join(QLatin1Char('\n'))),
                                MsgIcon::Exclamation, MsgButtons::Ok, mt::lostCharactersTitle.in(m_lang));
}

bool FormTransfer::copyEdition() {
    warnOfLostCharacters();
    const QString file = edicionIniPath();
    QString error;
    if (copyInto(file, &error)) return true;
    // The user is about to rely on this copy (and perhaps clear the form): a failure is said.
    m_services.dialogs->message(
        mt::copyFailedText.in(m_lang).arg(QDir::toNativeSeparators(file), texts::reasonIn(error, m_lang)),
        MsgIcon::Critical, MsgButtons::Ok, mt::copyFailedTitle.in(m_lang));
    return false;
}

void FormTransfer::paste() {
    IniDocument doc;
    doc.load(edicionIniPath());

    // A file without any of the form's sections (never copied into, or deleted) would empty
    // every box: nothing changes and the user is told.
    const QStringList present = doc.sectionNames();
    bool any = false;
    for (const transfer::Entry& e : transfer::entries())
        any = any || present.contains(sectionOf(e), Qt::CaseInsensitive);
    if (!any) {
        m_services.dialogs->message(mt::nothingCopiedText.in(m_lang), MsgIcon::Information, MsgButtons::Ok,
                                    mt::nothingCopiedTitle.in(m_lang));
        return;
    }

    const QString key = QString::fromLatin1(transfer::kValueKey);
    for (const transfer::Entry& e : transfer::entries()) {
        QWidget* w = m_controls(QString::fromLatin1(e.control));
        if (!w) continue;
        const QString value = doc.readValue(sectionOf(e), key, QString());
        if (e.kind == FieldKind::Check) {
            // Only the three states set a box; anything else leaves it as it is.
            bool ok = false;
            const int state = value.toInt(&ok);
            if (!ok || state < 0 || state > 2) continue;
            setControlValue(w, QString::number(state));
        } else {
            setControlValue(w, value);
        }
    }
}

} // namespace morvex
