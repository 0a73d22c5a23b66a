#include "editor/meter_import.h"

#include "editor/incident_editor.h"
#include "editor/meter_preview.h"
#include "editor/record_binding.h"
#include "lang/meter_texts.h"
#include "meter/meter_file.h"
#include "meter/meter_settings.h"
#include "platform/settings_store.h"
#include "record/field_catalogue.h"
#include "settings/settings_catalogue.h"

#include <QAbstractButton>
#include <QFileInfo>

namespace morvex {
namespace {

namespace mt = texts::meter;
using meter::Refusal;

QString refusalText(const meter::ReadResult& r, Lang lang) {
    switch (r.refusal) {
    case Refusal::None:
        return {};
    case Refusal::Unreadable:
        return mt::unreadable.in(lang).arg(r.detail);
    case Refusal::Link:
        return mt::link.in(lang);
    case Refusal::NotRegular:
        return mt::notRegular.in(lang);
    case Refusal::TooLarge:
        return mt::tooLarge.in(lang).arg(meter::kMaxFileBytes / 1024);
    case Refusal::Empty:
        return mt::empty.in(lang);
    case Refusal::Binary:
        return mt::binary.in(lang);
    case Refusal::NoUsableColumn:
        return mt::noUsableColumn.in(lang);
    case Refusal::HeaderOnly:
        return mt::headerOnly.in(lang);
    case Refusal::TooManyRows:
        return mt::tooManyRows.in(lang).arg(meter::kMaxRows);
    case Refusal::TooManyColumns:
        return mt::tooManyColumns.in(lang).arg(meter::kMaxColumns);
    }
    return {};
}

// "1, 2 y 3"
QString rowList(const QList<int>& rows, Lang lang) {
    QStringList numbers;
    for (int r : rows)
        numbers.append(QString::number(r));
    if (numbers.size() == 1) return numbers.first();
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + mt::andWord.in(lang) + last;
}

} // namespace

MeterImport::MeterImport(IncidentEditor& editor) : QObject(&editor), m_editor(editor) {
    setObjectName(QStringLiteral("meterImport"));
    if (auto* button = editor.control<QAbstractButton>(QStringLiteral("Com_importar"))) {
        button->setToolTip(mt::button.in(editor.lang()) + QStringLiteral(": ") +
                           mt::buttonHint.in(editor.lang()));
        button->setAccessibleName(mt::button.in(editor.lang()));
        connect(button, &QAbstractButton::clicked, this, [this] { run(); });
    }
}

bool MeterImport::run() {
    const Services& services = m_editor.services();
    if (!services.fileChooser) return false;
    const Lang lang = m_editor.lang();
    FileOpenRequest request;
    request.title = mt::chooserTitle.in(lang);
    request.folder = readSetting(*services.settings, setting::MeterLastFolder);
    if (request.folder.isEmpty() || !QFileInfo(request.folder).isDir())
        request.folder = services.folders->homeFolder();
    request.filters = mt::chooserFilter.in(lang).split(QStringLiteral(";;"));
    request.parent = &m_editor;
    const QString path = services.fileChooser->openFile(request);
    if (path.isEmpty()) return false;
    writeSetting(*services.settings, setting::MeterLastFolder, QFileInfo(path).absolutePath());
    return importFile(path);
}

void MeterImport::refuse(const QString& fileName, const QString& reason) {
    const Lang lang = m_editor.lang();
    m_editor.services().dialogs->message(mt::refusedText.in(lang).arg(fileName, reason), MsgIcon::Exclamation,
                                         MsgButtons::Ok, mt::refusedTitle.in(lang));
}

bool MeterImport::importFile(const QString& path) {
    const Lang lang = m_editor.lang();
    const QString fileName = QFileInfo(path).fileName();
    const meter::ReadResult read = meter::readMeterFile(path);
    if (!read.ok()) {
        refuse(fileName, refusalText(read, lang));
        return false;
    }
    SettingsStore& settings = *m_editor.services().settings;
    meter::ColumnMap map = meter::rememberedMap(settings, read.table);
    if (map.empty()) map = meter::guessedMap(read.table);
    if (!meter::mapUsesAnyBox(map)) {
        meter::ReadResult none;
        none.refusal = Refusal::NoUsableColumn;
        refuse(fileName, refusalText(none, lang));
        return false;
    }

    MeterPreviewDialog preview(lang, read.table, map, fileName, &m_editor);
    if (preview.exec() != QDialog::Accepted) return false;
    const meter::Plan plan = preview.plan();
    if (plan.taken() == 0) return false;
    if (const QList<int> filled = filledRows(plan); !filled.isEmpty()) {
        const MsgAnswer answer = m_editor.services().dialogs->message(
            mt::replaceText.in(lang).arg(rowList(filled, lang)), MsgIcon::Exclamation, MsgButtons::YesNo,
            mt::replaceTitle.in(lang));
        if (answer != MsgAnswer::Yes) return false;
    }
    meter::rememberMap(settings, read.table, preview.map());
    apply(plan);
    return true;
}

QList<int> MeterImport::filledRows(const meter::Plan& plan) const {
    QList<int> filled;
    for (const meter::PlannedRow& r : plan.rows) {
        if (r.formRow <= 0) continue;
        const ChannelRowControls& c = kChannelRows[std::size_t(r.formRow - 1)];
        bool holds =
            controlValue(m_editor.control(QString::fromLatin1(c.analogDigital))) != QLatin1String("2");
        for (const char* name : {c.channel, c.level, c.cber, c.mer, c.cn, c.quality, c.observation})
            holds = holds || !controlValue(m_editor.control(QString::fromLatin1(name))).trimmed().isEmpty();
        if (holds) filled.append(r.formRow);
    }
    return filled;
}

void MeterImport::apply(const meter::Plan& plan) {
    for (const meter::PlannedRow& r : plan.rows) {
        if (r.formRow <= 0) continue;
        const ChannelRowControls& c = kChannelRows[std::size_t(r.formRow - 1)];
        auto set = [this](const char* name, const QString& value) {
            setControlValue(m_editor.control(QString::fromLatin1(name)), value);
        };
        const QString before = controlValue(m_editor.control(QString::fromLatin1(c.channel))).trimmed();
        const QString channel = r.value(meter::Box::Channel).boxText();
        set(c.channel, channel);
        set(c.level, r.value(meter::Box::Level).boxText());
        set(c.cber, r.value(meter::Box::Cber).boxText());
        set(c.mer, r.value(meter::Box::Mer).boxText());
        set(c.cn, r.value(meter::Box::CarrierToNoise).boxText());
        set(c.analogDigital, QStringLiteral("1"));
        if (before != channel) {
            set(c.quality, QString());
            set(c.observation, QString());
        }
    }
}

} // namespace morvex
