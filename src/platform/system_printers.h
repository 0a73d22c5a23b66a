#pragma once

// The system's printers through Qt's print support. The system's list and default printer are
// asked for as soon as the service is created, or (the program's own start) once the first
// window is on the screen, so that the query does not compete with building it. Whatever
// needs the list before then starts the query at once. On Linux the query runs on a thread of
// its own, so the first window never waits for a slow print service; Windows' print support
// may be used from the user interface's thread only, so there it runs on that thread.

#include "platform/services.h"

#include <QPointer>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace morvex {

class SystemPrinters final : public Printers {
public:
    enum class Query { AtOnce, AfterFirstWindow };
    explicit SystemPrinters(Query when = Query::AtOnce);
    ~SystemPrinters() override;
    SystemPrinters(const SystemPrinters&) = delete;
    SystemPrinters& operator=(const SystemPrinters&) = delete;

    QStringList deviceNames() const override;
    bool deviceNamesReady() const override;
    void whenDeviceNamesReady(QObject* context, std::function<void()> ready) override;
    QString current() const override;
    bool select(const QString& deviceName) override;
    void printLine(const QString& line) override { m_lines.append(line); }
    PrintResult endDocument() override;

    // The title the print service gives the job.
    static constexpr const char* kJobTitle = "Morvex informe";

private:
    void waitForList() const;
    void startQuery() const;
    void startAfterFirstWindow();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    bool m_ready = false;
    QStringList m_names;
    QString m_current;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_waiting;
    mutable std::once_flag m_started;
    std::thread m_query;
    QPointer<QObject> m_firstWindowWatch;
    QStringList m_lines;
};

} // namespace morvex
