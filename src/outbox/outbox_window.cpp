#include "outbox/outbox_window.h"

#include "bundle/bundle_manifest.h"
#include "bundle/bundle_reader.h"
#include "lang/file_reasons.h"
#include "lang/outbox_texts.h"
#include "lang/report_texts.h"
#include "platform/file_rules.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvex::outbox {

namespace t = texts::outbox;

OutboxWindow::OutboxWindow(Lang lang, const Services& services, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_services(services) {
    setObjectName(lang == Lang::Spanish ? QStringLiteral("Enviadas_castellano_FRM")
                                        : QStringLiteral("Enviadas_catalan_FRM"));
    setWindowTitle(t::windowTitle.in(lang));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tblEnviadas"));
    const QStringList headers{t::columnDate.in(lang),     t::columnCompany.in(lang),  t::columnTown.in(lang),
                              t::columnChannels.in(lang), t::columnPictures.in(lang), t::columnSent.in(lang),
                              t::columnFile.in(lang)};
    m_table->setColumnCount(int(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const BiText& caption, void (OutboxWindow::*click)()) {
        auto* b = new QPushButton(caption.in(lang), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, click);
        buttons->addWidget(b);
        return b;
    };
    m_report = button("cmdInforme", t::openReport, &OutboxWindow::openReport);
    m_folder = button("cmdCarpeta", t::showFolder, &OutboxWindow::showFolder);
    m_again = button("cmdReenviar", t::sendAgain, &OutboxWindow::sendAgain);
    m_new = button("cmdNueva", t::newFromThis, &OutboxWindow::newIncident);
    buttons->addStretch();
    auto* close = new QPushButton(t::close.in(lang), this);
    close->setObjectName(QStringLiteral("cmdCerrar"));
    connect(close, &QPushButton::clicked, this, [this] {
        // Inside the host the window's frame is its sub-window.
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            QWidget::close();
    });
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_folder->setEnabled(true);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &OutboxWindow::chosenChanged);
    // The whole list to the clipboard, for a mail or a spreadsheet.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, [this] { QGuiApplication::clipboard()->setText(listText()); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { openReport(); });
    setFocusProxy(m_table);
    resize(900, 320);
    refresh();
}

void OutboxWindow::refresh() {
    m_incidents = listOutbox(m_services.folders->programFolder());
    m_table->clearContents();
    m_table->setRowCount(0);
    if (m_incidents.isEmpty()) {
        m_table->setRowCount(1);
        auto* none = new QTableWidgetItem(t::empty.in(m_lang));
        none->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(0, 0, none);
        m_table->setSpan(0, 0, 1, m_table->columnCount());
    } else {
        m_table->setRowCount(int(m_incidents.size()));
        for (int row = 0; row < int(m_incidents.size()); ++row) {
            const SentIncident& s = m_incidents[row];
            const QString sent = s.sentAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
            QStringList cells;
            if (s.ok)
                cells = {s.date,
                         s.company,
                         s.town,
                         s.channels.join(QStringLiteral(", ")),
                         QString::number(s.pictures),
                         sent,
                         s.fileName};
            else
                cells = {QString(), t::damaged.in(m_lang).arg(texts::reasonIn(s.problem, m_lang)),
                         QString(), QString(),
                         QString(), sent,
                         s.fileName};
            for (int c = 0; c < int(cells.size()); ++c)
                m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
        }
    }
    m_table->resizeColumnsToContents();
    // The newest is the one chosen first.
    if (!m_incidents.isEmpty()) m_table->selectRow(0);
    chosenChanged();
}

QString OutboxWindow::listText() const {
    QStringList lines;
    QStringList header;
    for (int c = 0; c < m_table->columnCount(); ++c)
        header.append(m_table->horizontalHeaderItem(c)->text());
    lines.append(header.join(QLatin1Char('\t')));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < m_table->columnCount(); ++c)
            cells.append(m_table->item(row, c) ? m_table->item(row, c)->text() : QString());
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

int OutboxWindow::chosenRow() const {
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    if (ranges.isEmpty() || m_incidents.isEmpty()) return -1;
    const int row = ranges.first().topRow();
    return row < int(m_incidents.size()) ? row : -1;
}

void OutboxWindow::choose(int row) {
    m_table->clearSelection();
    if (row >= 0 && row < m_table->rowCount()) m_table->selectRow(row);
}

const SentIncident* OutboxWindow::chosen() const {
    const int row = chosenRow();
    return row < 0 ? nullptr : &m_incidents[row];
}

void OutboxWindow::chosenChanged() {
    const SentIncident* s = chosen();
    const bool ok = s && s->ok;
    m_report->setEnabled(ok);
    m_again->setEnabled(ok);
    m_new->setEnabled(ok);
}

void OutboxWindow::openReport() {
    const SentIncident* s = chosen();
    if (!s || !s->ok) return;
    // The report as it was sent, out of the bundle into a file of the temporary folder that a
    // PDF viewer can open; the bundle itself is only read.
    const QString target =
        QDir(m_services.folders->tempFolder())
            .filePath(QStringLiteral("Morvex_informe_%1.pdf").arg(QFileInfo(s->fileName).completeBaseName()));
    QString error;
    ReplacingFile out(target);
    bool ok = out.open(&error) &&
              bundle::extractBundleMember(s->path, QString::fromLatin1(bundle::kReportMember), &out.device(),
                                          &error) &&
              out.commit(&error);
    if (!ok) out.cancel();
    if (ok && !m_services.shell->openUrl(target)) {
        ok = false;
        error = QDir::toNativeSeparators(target);
    }
    if (!ok)
        m_services.dialogs->message(t::reportNotOpened.in(m_lang).arg(texts::reasonIn(error, m_lang)),
                                    MsgIcon::Exclamation, MsgButtons::Ok, t::windowTitle.in(m_lang));
}

void OutboxWindow::showFolder() {
    const QString folder = outboxPathIn(m_services.folders->programFolder());
    if (!m_services.shell->openFolder(folder))
        m_services.dialogs->message(
            texts::report::folderNotOpened.in(m_lang).arg(QDir::toNativeSeparators(folder)),
            MsgIcon::Exclamation);
}

void OutboxWindow::sendAgain() {
    const SentIncident* s = chosen();
    if (s && s->ok && onSendAgain) onSendAgain(s->path);
}

void OutboxWindow::newIncident() {
    const SentIncident* s = chosen();
    if (s && s->ok && onNewIncident) onNewIncident(s->record);
}

} // namespace morvex::outbox
