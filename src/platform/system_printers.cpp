#include "platform/system_printers.h"

#include "platform/line_pages.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>

namespace morvex {

namespace {

// Runs fn on the user interface's thread, unless context is gone by then.
void postToUi(QObject* context, std::function<void()> fn) {
    QPointer<QObject> guard(context);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [guard, fn = std::move(fn)] {
            if (guard) fn();
        },
        Qt::QueuedConnection);
}

} // namespace

SystemPrinters::SystemPrinters() {
    m_query = std::thread([this] {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        const QString defaultName = QPrinterInfo::defaultPrinterName();
        std::vector<std::pair<QObject*, std::function<void()>>> waiting;
        {
            const std::lock_guard lock(m_mutex);
            m_names = names;
            if (m_current.isEmpty()) m_current = defaultName;
            m_ready = true;
            waiting.swap(m_waiting);
        }
        m_arrived.notify_all();
        for (auto& [context, fn] : waiting)
            postToUi(context, std::move(fn));
    });
}

SystemPrinters::~SystemPrinters() {
    if (m_query.joinable()) m_query.join();
}

void SystemPrinters::waitForList() const {
    std::unique_lock lock(m_mutex);
    m_arrived.wait(lock, [this] { return m_ready; });
}

QStringList SystemPrinters::deviceNames() const {
    waitForList();
    const std::lock_guard lock(m_mutex);
    return m_names;
}

bool SystemPrinters::deviceNamesReady() const {
    const std::lock_guard lock(m_mutex);
    return m_ready;
}

void SystemPrinters::whenDeviceNamesReady(QObject* context, std::function<void()> ready) {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_ready) {
            m_waiting.emplace_back(context, std::move(ready));
            return;
        }
    }
    ready();
}

QString SystemPrinters::current() const {
    waitForList();
    const std::lock_guard lock(m_mutex);
    return m_current;
}

bool SystemPrinters::select(const QString& deviceName) {
    waitForList();
    const std::lock_guard lock(m_mutex);
    if (!m_names.contains(deviceName)) return false;
    m_current = deviceName;
    return true;
}

bool SystemPrinters::endDocument(QString* error) {
    const QStringList lines = std::exchange(m_lines, {});
    const QString name = current();
    auto fail = [error](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    if (name.isEmpty()) return fail(QStringLiteral("no printer is chosen"));
    // The list is read once; a printer removed since then is gone now.
    if (QPrinterInfo::printerInfo(name).isNull())
        return fail(QStringLiteral("the printer is no longer available"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setDocName(QString::fromLatin1(kJobTitle));
    printer.setPageMargins(kPageMarginsMm, QPageLayout::Millimeter);
    if (!printer.isValid()) return fail(QStringLiteral("the printer cannot be used"));
    QString reason;
    if (!paintLinePages(printer, lines, &reason)) return fail(reason);
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return fail(QStringLiteral("the print service did not accept the job"));
    return true;
}

} // namespace morvex
