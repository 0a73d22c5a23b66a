#include "platform/system_printers.h"

#include "platform/line_pages.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QWindow>

#ifdef MORVEX_HAVE_CUPS
#include <QLibrary>

#include <cups/cups.h>
#endif

namespace morvex {

namespace {

// Runs fn on the user interface's thread, unless the context is gone by then. The guard was
// taken on that thread, when the caller asked to wait.
void postToUi(const QPointer<QObject>& context, std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [context, fn = std::move(fn)] {
            if (context) fn();
        },
        Qt::QueuedConnection);
}

// Qt hands a job to CUPS without looking at CUPS's answer, so a queue that turns jobs away
// would pass for printed: CUPS is asked first whether the queue takes jobs. Empty when it does
// (or when it is no CUPS queue).
#ifdef MORVEX_HAVE_CUPS
// CUPS is loaded when a job is about to go, not with the program: it brings some twenty
// libraries that the start-up has no use for. Null when it is not there.
struct CupsCalls {
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
};

const CupsCalls* cupsCalls() {
    static const CupsCalls calls = [] {
        QLibrary lib(QStringLiteral("cups"), 2);
        CupsCalls c;
        if (!lib.load()) return c;
        c.getNamedDest = reinterpret_cast<decltype(c.getNamedDest)>(lib.resolve("cupsGetNamedDest"));
        c.getOption = reinterpret_cast<decltype(c.getOption)>(lib.resolve("cupsGetOption"));
        c.freeDests = reinterpret_cast<decltype(c.freeDests)>(lib.resolve("cupsFreeDests"));
        if (!c.getNamedDest || !c.getOption || !c.freeDests) return CupsCalls{};
        return c; // the library stays loaded for the run
    }();
    return calls.getNamedDest ? &calls : nullptr;
}
#endif

QString queueRefusal(const QString& deviceName) {
#ifdef MORVEX_HAVE_CUPS
    const CupsCalls* cups = cupsCalls();
    if (!cups) return {};
    const QByteArray name = deviceName.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = deviceName.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t* dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                           instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) return {};
    QString refusal;
    const char* accepting = cups->getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && qstrcmp(accepting, "false") == 0) {
        refusal = QStringLiteral("the printer does not accept jobs");
        const char* message = cups->getOption("printer-state-message", dest->num_options, dest->options);
        if (message && *message) refusal += QStringLiteral(" (%1)").arg(QString::fromUtf8(message));
    }
    cups->freeDests(1, dest);
    return refusal;
#else
    (void)deviceName;
    return {};
#endif
}

} // namespace

SystemPrinters::SystemPrinters(Query when) {
    if (when == Query::AfterFirstWindow && QCoreApplication::instance())
        startAfterFirstWindow();
    else
        startQuery();
}

SystemPrinters::~SystemPrinters() {
    delete m_firstWindowWatch.data();
    if (m_query.joinable()) m_query.join();
}

void SystemPrinters::startQuery() const {
    // Starting the query changes nothing that callers see but when the answer comes.
    auto* self = const_cast<SystemPrinters*>(this);
    std::call_once(m_started, [self] {
        auto query = [self] {
            const QStringList names = QPrinterInfo::availablePrinterNames();
            const QString defaultName = QPrinterInfo::defaultPrinterName();
            std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
            {
                const std::lock_guard lock(self->m_mutex);
                self->m_names = names;
                if (self->m_current.isEmpty()) self->m_current = defaultName;
                self->m_ready = true;
                waiting.swap(self->m_waiting);
            }
            self->m_arrived.notify_all();
            for (auto& [context, fn] : waiting)
                postToUi(context, std::move(fn));
        };
#ifdef Q_OS_WIN
        // Qt's Windows print support may only be used from the user interface's thread (on
        // any other it faults): the list is read there, still after the first window is up.
        query();
#else
        self->m_query = std::thread(query);
#endif
    });
}

namespace {

// Starts the query once the event loop has handled the first exposed window (the window is
// on the screen), then goes.
class FirstWindowWatch final : public QObject {
public:
    explicit FirstWindowWatch(std::function<void()> start) : m_start(std::move(start)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !m_seen) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                m_seen = true;
                QTimer::singleShot(0, this, [this] {
                    m_start();
                    deleteLater();
                });
            }
        }
        return false;
    }

private:
    std::function<void()> m_start;
    bool m_seen = false;
};

} // namespace

void SystemPrinters::startAfterFirstWindow() {
    auto* watch = new FirstWindowWatch([this] { startQuery(); });
    QCoreApplication::instance()->installEventFilter(watch);
    m_firstWindowWatch = watch;
}

void SystemPrinters::waitForList() const {
    startQuery();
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
            m_waiting.emplace_back(QPointer<QObject>(context), std::move(ready));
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
    if (const QString refusal = queueRefusal(name); !refusal.isEmpty()) return fail(refusal);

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
