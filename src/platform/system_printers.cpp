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
// would pass for printed, and one that is stopped keeps the job without a word: CUPS is asked
// first how the queue stands.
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

struct QueueState {
    bool accepting = true;
    bool stopped = false;
    QString message; // CUPS's printer-state-message
};

// How the CUPS queue of that name stands; a queue CUPS does not know (or no CUPS) takes jobs.
QueueState queueState(const QString& deviceName) {
    QueueState state;
#ifdef MORVEX_HAVE_CUPS
    const CupsCalls* cups = cupsCalls();
    if (!cups) return state;
    const QByteArray name = deviceName.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = deviceName.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t* dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                           instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) return state;
    auto option = [&](const char* key) { return cups->getOption(key, dest->num_options, dest->options); };
    const char* accepting = option("printer-is-accepting-jobs");
    state.accepting = !(accepting && qstrcmp(accepting, "false") == 0);
    const char* printerState = option("printer-state"); // 3 idle, 4 processing, 5 stopped
    state.stopped = printerState && qstrcmp(printerState, "5") == 0;
    const char* message = option("printer-state-message");
    if (message && *message) state.message = QString::fromUtf8(message);
    cups->freeDests(1, dest);
#else
    (void)deviceName;
#endif
    return state;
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

PrintResult SystemPrinters::endDocument() {
    const QStringList lines = std::exchange(m_lines, {});
    const QString name = current();
    PrintResult result;
    auto fail = [&result](PrintResult::Problem problem) {
        result.problem = problem;
        return result;
    };
    if (name.isEmpty()) return fail(PrintResult::Problem::NoPrinter);
    // The list is read once; a printer removed since then is gone now.
    if (QPrinterInfo::printerInfo(name).isNull()) return fail(PrintResult::Problem::PrinterGone);
    const QueueState queue = queueState(name);
    result.serviceMessage = queue.message;
    if (!queue.accepting) return fail(PrintResult::Problem::NotAccepting);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setDocName(QString::fromLatin1(kJobTitle));
    printer.setPageMargins(kPageMarginsMm, QPageLayout::Millimeter);
    if (!printer.isValid()) return fail(PrintResult::Problem::Unusable);
    if (!paintLinePages(printer, lines)) return fail(PrintResult::Problem::NotDrawn);
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return fail(PrintResult::Problem::NotTaken);
    // A stopped queue keeps the job until it is started again.
    result.printerStopped = queue.stopped;
    return result;
}

} // namespace morvex
