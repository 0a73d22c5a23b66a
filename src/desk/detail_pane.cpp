#include "desk/detail_pane.h"

#include "desk/follow_up_view.h"
#include "desk/incident_table_model.h"
#include "desk/norm_chart.h"
#include "export/export_rows.h"
#include "lang/desk_texts.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"
#include "report/report_text.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvex::desk {
namespace {

namespace t = texts::desk;
using norm::ChannelJudgement;
using norm::MeasuredValue;
using norm::Verdict;

constexpr int kThumbnail = 160;

// QStringList::value() gives an empty string for an index outside the list, so a record with too
// few values yields blanks rather than an out-of-range access.
QString valueOf(const QStringList& values, const char* key) {
    return values.value(exporting::exportValueIndex(key));
}

QColor verdictColour(norm::Verdict v) {
    switch (v) {
    case norm::Verdict::Outside:
        return QColor(255, 205, 205);
    case norm::Verdict::Unparsed:
        return QColor(255, 240, 180);
    case norm::Verdict::Undecided:
        return QColor(235, 235, 235);
    default:
        return QColor();
    }
}

std::optional<double> chartValue(const norm::MeasuredValue& v) {
    if (v.kind == norm::MeasuredValue::Kind::Exact || v.kind == norm::MeasuredValue::Kind::Below ||
        v.kind == norm::MeasuredValue::Kind::Above)
        return v.value;
    return std::nullopt;
}

} // namespace

// The stored values follow the order of kFields with the Reserved fields left out, so v moves only
// when a field takes a value. If field 2 were the first reserved one, values[2] would go to field
// 3. Advancing v for reserved fields too would shift every later value into the wrong field.
// Reserved fields keep what blankForm() gave them, and values missing at the end of the list
// become empty.
QString reportOfStored(Lang lang, const QStringList& values, const SettingsStore& settings,
                       const QDateTime& printedAt) {
    IncidentRecord record = IncidentRecord::blankForm();
    int v = 0;
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved) record.setField(int(i), values.value(v++));
    return composeReport(lang, RecordReportValues(record), reportHeaderFrom(settings), printedAt);
}

DetailPane::DetailPane(Lang lang, const Services& services, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_services(services) {
    setObjectName(QStringLiteral("deskDetail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    m_heading = new QLabel(t::noIncident.in(lang));
    m_heading->setObjectName(QStringLiteral("deskHeading"));
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    m_heading->setFont(headingFont);
    layout->addWidget(m_heading);

    auto* statusRow = new QHBoxLayout;
    auto* statusLabel = new QLabel(t::columnStatus.in(lang) + QLatin1Char(':'));
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("deskStatus"));
    m_status->addItem(t::statusNew.in(lang), exporting::statusWord(exporting::IncidentStatus::New));
    m_status->addItem(t::statusInProgress.in(lang),
                      exporting::statusWord(exporting::IncidentStatus::InProgress));
    m_status->addItem(t::statusClosed.in(lang), exporting::statusWord(exporting::IncidentStatus::Closed));
    statusLabel->setBuddy(m_status);
    m_note = new QLineEdit;
    m_note->setObjectName(QStringLiteral("deskStatusNote"));
    m_note->setPlaceholderText(t::statusNote.in(lang));
    m_note->setMaxLength(500);
    m_saveStatus = new QPushButton(t::statusSave.in(lang));
    m_saveStatus->setObjectName(QStringLiteral("deskSaveStatus"));
    statusRow->addWidget(statusLabel);
    statusRow->addWidget(m_status);
    statusRow->addWidget(m_note, 1);
    statusRow->addWidget(m_saveStatus);
    layout->addLayout(statusRow);
    // One line, always: the tabs below stay where they are however long the history grows (the
    // whole of it is on the follow-up tab).
    m_history = new QLabel;
    m_history->setObjectName(QStringLiteral("deskHistory"));
    m_history->setWordWrap(false);
    m_history->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_history->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_history->setFixedHeight(m_history->fontMetrics().height() + 4);
    m_heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(m_history);
    connect(m_saveStatus, &QPushButton::clicked, this, &DetailPane::saveStatus);
    connect(m_note, &QLineEdit::returnPressed, this, &DetailPane::saveStatus);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("deskTabs"));
    layout->addWidget(m_tabs, 1);

    m_report = new QPlainTextEdit;
    m_report->setObjectName(QStringLiteral("deskReport"));
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_tabs->addTab(m_report, t::tabReport.in(lang));

    auto* channelsSplit = new QSplitter(Qt::Vertical);
    m_channels = new QTableWidget(0, 8);
    m_channels->setObjectName(QStringLiteral("deskChannels"));
    m_channels->setHorizontalHeaderLabels(
        {t::channelRow.in(lang), t::channelChannel.in(lang), QStringLiteral("A/D"), t::channelLevel.in(lang),
         t::channelCber.in(lang), t::channelMer.in(lang), t::channelCn.in(lang), t::channelVerdict.in(lang)});
    m_channels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_channels->verticalHeader()->hide();
    m_channels->horizontalHeader()->setStretchLastSection(true);
    m_channels->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_chart = new NormChart(lang);
    channelsSplit->addWidget(m_channels);
    channelsSplit->addWidget(m_chart);
    channelsSplit->setStretchFactor(1, 1);
    m_tabs->addTab(channelsSplit, t::tabChannels.in(lang));

    m_pictures = new QListWidget;
    m_pictures->setObjectName(QStringLiteral("deskPictures"));
    m_pictures->setViewMode(QListView::IconMode);
    m_pictures->setIconSize(QSize(kThumbnail, kThumbnail));
    m_pictures->setGridSize(QSize(kThumbnail + 24, kThumbnail + 36));
    m_pictures->setResizeMode(QListView::Adjust);
    m_pictures->setMovement(QListView::Static);
    m_pictures->setWordWrap(true);
    connect(m_pictures, &QListWidget::itemActivated, this, &DetailPane::openPicture);
    connect(m_pictures, &QListWidget::itemClicked, this, &DetailPane::openPicture);
    m_tabs->addTab(m_pictures, t::tabPictures.in(lang));

    m_followUp = new FollowUpView(lang);
    m_tabs->addTab(m_followUp, t::tabFollowUp.in(lang));
    connect(m_followUp, &FollowUpView::commentWritten, this, &DetailPane::addComment);
    connect(m_followUp, &FollowUpView::duplicateActivated, this, &DetailPane::openRequested);

    showNothing();
}

void DetailPane::showNothing() {
    m_id.reset();
    m_store = nullptr;
    m_heading->setText(t::noIncident.in(m_lang));
    m_shown.reset();
    m_history->clear();
    m_history->setToolTip(QString());
    m_followUp->clear();
    m_report->clear();
    m_channels->setRowCount(0);
    m_chart->setRows({}, ChartLimits{});
    m_pictures->clear();
    m_status->setEnabled(false);
    m_note->setEnabled(false);
    m_saveStatus->setEnabled(false);
}

bool DetailPane::showIncident(exporting::IncidentStore& store, qint64 id, const norm::NormLimits& limits,
                              QString* error) {
    const auto incident = store.incident(id, error);
    if (!incident) {
        showNothing();
        return false;
    }
    m_store = &store;
    m_id = id;
    const QStringList& values = incident->values;
    const QString date = valueOf(values, "Ubicacion_Fecha");
    QStringList heading{valueOf(values, "Instaladora_empresa"), valueOf(values, "Instaladora_localidad"),
                        valueOf(values, "Instaladora_provincia"), date};
    heading.removeAll(QString());
    m_heading->setText(heading.join(QStringLiteral(" — ")));
    m_heading->setToolTip(incident->file);

    m_report->setPlainText(reportOfStored(m_lang, values, *m_services.settings, m_services.clock->now()));
    fillChannels(values, limits);
    fillPictures(*incident);
    fillHistory(*incident);
    m_shown = incident;
    fillWork(*incident, error);
    m_status->setEnabled(true);
    m_note->setEnabled(true);
    m_saveStatus->setEnabled(true);
    return true;
}

void DetailPane::fillHistory(const exporting::StoredIncident& incident) {
    if (!incident.history.isEmpty()) {
        const int at = m_status->findData(exporting::statusWord(incident.history.last().status));
        if (at >= 0) m_status->setCurrentIndex(at);
    }
    m_note->clear();
}

// The line above the tabs: whom it is assigned to, its priority and the last change of status,
// one line always (the tabs below stay where they are); the whole story is on the follow-up tab.
void DetailPane::fillWork(const exporting::StoredIncident& incident, QString* error) {
    QStringList parts;
    if (!incident.assignedTo.isEmpty()) parts.append(t::assignedTo.in(m_lang).arg(incident.assignedTo));
    parts.append(t::priorityIs.in(m_lang).arg(
        priorityText(m_lang, exporting::priorityWord(incident.priority)).toLower()));
    const QStringList history = FollowUpView::historyLines(m_lang, incident.history);
    if (!history.isEmpty()) parts.append(history.first());
    m_history->setText(parts.join(QStringLiteral("  ·  ")));
    m_history->setToolTip(history.mid(0, 20).join(QLatin1Char('\n')));
    QString duplicateError;
    const auto duplicates = m_store ? m_store->duplicatesOf(incident.id, &duplicateError) : std::nullopt;
    if (!duplicates && m_store && error) *error = duplicateError;
    m_followUp->show(incident, duplicates.value_or(QList<exporting::Duplicate>{}));
}

void DetailPane::addComment(const QString& text) {
    if (!m_store || !m_id) return;
    QString error;
    const QString when = m_services.clock->now().toUTC().toString(Qt::ISODate);
    if (!m_store->addComment({*m_id}, text, when, &error)) {
        emit databaseFailed(error);
        return;
    }
    const qint64 id = *m_id;
    if (const auto incident = m_store->incident(id, &error)) {
        m_shown = incident;
        fillWork(*incident, nullptr);
    }
    m_followUp->commentBox()->setFocus();
    emit commentAdded(id);
}

void DetailPane::fillChannels(const QStringList& values, const norm::NormLimits& limits) {
    const std::vector<norm::ChannelJudgement> rows = norm::judgeChannels(values, limits);
    m_channels->setRowCount(int(rows.size()));
    QList<ChartRow> chartRows;
    for (int r = 0; r < int(rows.size()); ++r) {
        const norm::ChannelJudgement& j = rows[std::size_t(r)];
        auto cell = [&](int column, const QString& text, norm::Verdict verdict = norm::Verdict::NotMeasured) {
            auto* item = new QTableWidgetItem(text);
            if (column > 0 && column < 7) item->setTextAlignment(Qt::AlignCenter);
            const QColor c = verdictColour(verdict);
            if (c.isValid()) item->setBackground(c);
            m_channels->setItem(r, column, item);
        };
        cell(0, QString::number(j.row));
        cell(1, j.channel);
        cell(2, j.adState == QLatin1String("1")   ? QStringLiteral("D")
                : j.adState == QLatin1String("0") ? QStringLiteral("A")
                                                  : QString());
        cell(3, j.level.text, j.levelVerdict);
        cell(4, j.cber.text, j.cberVerdict);
        cell(5, j.mer.text, j.merVerdict);
        cell(6, j.carrierToNoise.text,
             j.carrierToNoise.kind == norm::MeasuredValue::Kind::Unparsed ? norm::Verdict::Unparsed
                                                                          : norm::Verdict::NotMeasured);
        QStringList failing;
        if (j.levelVerdict == norm::Verdict::Outside) failing.append(t::channelLevel.in(m_lang));
        if (j.cberVerdict == norm::Verdict::Outside) failing.append(t::channelCber.in(m_lang));
        if (j.merVerdict == norm::Verdict::Outside) failing.append(t::channelMer.in(m_lang));
        // The boxes by their column's name, as the table heads them.
        QStringList unparsed;
        for (const QString& box : j.unparsed())
            unparsed.append(box == QLatin1String("level")  ? t::channelLevel.in(m_lang)
                            : box == QLatin1String("cber") ? t::channelCber.in(m_lang)
                            : box == QLatin1String("mer")  ? t::channelMer.in(m_lang)
                                                           : t::channelCn.in(m_lang));
        QString verdict;
        if (!failing.isEmpty())
            verdict = t::verdictFails.in(m_lang).arg(failing.join(QStringLiteral(", ")));
        else if (!unparsed.isEmpty())
            verdict = t::verdictUnparsed.in(m_lang).arg(unparsed.join(QStringLiteral(", ")));
        else if (j.level.kind == norm::MeasuredValue::Kind::Empty &&
                 j.mer.kind == norm::MeasuredValue::Kind::Empty &&
                 j.cber.kind == norm::MeasuredValue::Kind::Empty)
            verdict = t::verdictNotJudged.in(m_lang);
        else if (j.analogue())
            verdict = QStringLiteral("—");
        else
            verdict = t::verdictOk.in(m_lang);
        cell(7, verdict,
             !failing.isEmpty()    ? norm::Verdict::Outside
             : !unparsed.isEmpty() ? norm::Verdict::Unparsed
                                   : norm::Verdict::NotMeasured);

        ChartRow chartRow;
        chartRow.channel = j.channel;
        chartRow.level = chartValue(j.level);
        chartRow.mer = chartValue(j.mer);
        chartRow.levelFails = j.levelVerdict == norm::Verdict::Outside;
        chartRow.merFails = j.merVerdict == norm::Verdict::Outside;
        chartRow.unparsed = j.level.kind == norm::MeasuredValue::Kind::Unparsed ||
                            j.mer.kind == norm::MeasuredValue::Kind::Unparsed;
        chartRows.append(chartRow);
    }
    m_channels->resizeColumnsToContents();
    m_chart->setRows(chartRows, ChartLimits{limits.levelMin, limits.levelMax, limits.merMin});
}

void DetailPane::fillPictures(const exporting::StoredIncident& incident) {
    m_pictures->clear();
    if (incident.pictures.isEmpty()) {
        auto* none = new QListWidgetItem(t::noPictures.in(m_lang));
        // Without flags the item is not enabled, and openPicture() ignores it for that reason;
        // otherwise a click would ask the store for a picture with no name.
        none->setFlags(Qt::NoItemFlags);
        m_pictures->addItem(none);
        return;
    }
    for (const exporting::StoredPicture& p : incident.pictures) {
        QString error;
        // A picture that cannot be fetched or decoded does not stop the loop: thumb stays null and
        // the tile turns grey with a tool tip saying so.
        const auto bytes = m_store->pictureBytes(incident.id, p.name, &error);
        QImage thumb;
        if (bytes) {
            QBuffer buffer;
            buffer.setData(*bytes);
            QImageReader reader(&buffer);
            // The size comes from the image header, before decoding. A picture of 4000 by 3000 is
            // scaled to 160 by 120; when the format gives no size, it is decoded whole and the
            // icon size limits what is seen.
            const QSize size = reader.size();
            // Scaled while decoding: a 12-megapixel photo is not decoded whole for a thumbnail.
            if (size.isValid())
                reader.setScaledSize(size.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio));
            thumb = reader.read();
        }
        auto* item = new QListWidgetItem(p.name);
        item->setData(Qt::UserRole, p.name);
        if (thumb.isNull()) {
            QPixmap grey(kThumbnail, kThumbnail * 3 / 4);
            grey.fill(QColor(224, 224, 224));
            item->setIcon(QIcon(grey));
            item->setToolTip(t::pictureUnreadable.in(m_lang).arg(p.name));
        } else {
            item->setIcon(QIcon(QPixmap::fromImage(thumb)));
            // Adding 1023 rounds the size up to whole KB: 1 byte shows as 1 KB, 2048 bytes as 2
            // and 2049 as 3.
            item->setToolTip(QStringLiteral("%1 (%2 KB)").arg(p.name).arg((p.size + 1023) / 1024));
        }
        m_pictures->addItem(item);
    }
}

// Keeps at most one picture dialog: the same name raises the open one, another name closes it
// first. The bytes are fetched again because the tiles hold only thumbnails.
void DetailPane::openPicture(QListWidgetItem* item) {
    if (!item || !m_store || !m_id || !(item->flags() & Qt::ItemIsEnabled)) return;
    const QString name = item->data(Qt::UserRole).toString();
    QString error;
    const auto bytes = m_store->pictureBytes(*m_id, name, &error);
    if (!bytes) {
        emit databaseFailed(error);
        return;
    }
    QImage image = QImage::fromData(*bytes);
    if (image.isNull()) return;
    // The dialog deletes itself on closing, and m_pictureDialog is a QPointer that turns null when
    // that happens, so this test never meets a dangling pointer.
    if (m_pictureDialog) {
        if (m_pictureDialog->windowTitle() == name) {
            m_pictureDialog->raise();
            m_pictureDialog->activateWindow();
            return;
        }
        m_pictureDialog->close();
    }
    auto* dialog = new QDialog(window());
    m_pictureDialog = dialog;
    dialog->setObjectName(QStringLiteral("deskPictureDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(name);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("deskPictureFull"));
    // The pixmap is set before setWidget(), because the scroll area sizes the label from its size
    // hint at that moment.
    label->setPixmap(QPixmap::fromImage(image));
    scroll->setWidget(label);
    scroll->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll);
    // This is the size of the window, not of the display. The dialog fits the image plus 24
    // pixels, capped by the window but with a cap of at least 640 by 480. In a 1280 by 800 window,
    // a 300 by 200 image gives 324 by 224 and a 4000 by 3000 one gives 1280 by 800.
    const QSize screen = window()->size();
    dialog->resize(std::min(image.width() + 24, std::max(640, screen.width())),
                   std::min(image.height() + 24, std::max(480, screen.height())));
    dialog->show();
}

void DetailPane::saveStatus() {
    if (!m_store || !m_id) return;
    const auto status = exporting::statusFromWord(m_status->currentData().toString());
    if (!status) return;
    QString error;
    const QString when = m_services.clock->now().toUTC().toString(Qt::ISODate);
    if (!m_store->setStatus(*m_id, *status, m_note->text().trimmed(), when, &error)) {
        emit databaseFailed(error);
        return;
    }
    const qint64 id = *m_id;
    if (const auto incident = m_store->incident(id, &error)) {
        m_shown = incident;
        fillHistory(*incident);
        fillWork(*incident, nullptr);
    }
    emit statusChanged(id);
}

} // namespace morvex::desk
