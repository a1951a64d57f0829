// The reporter's own thread and the program environment it starts with.
#include "shared/crash/crash_reporter_thread.h"

#include "base/user_folders.h"

#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

namespace orvane::crash {

struct CrashReporterThread::Worker {
    explicit Worker(CrashReporterEnvironment environment) : reporter(scheduler, std::move(environment)) {}

    base::SystemClock clock;
    base::QtScheduler scheduler{clock};
    AppleCrashReporter reporter;
};

CrashReporterEnvironment programCrashEnvironment() {
    return {
        .builtInBaseUrl = ORVANE_SERVICE_BASE_URL,
        .applicationSupport = base::applicationSupportFolder().value_or(std::filesystem::path()).string(),
        .homeFolder = QDir::homePath().toStdString(),
        .resourceFolder = QCoreApplication::applicationDirPath().toStdString(),
    };
}

CrashReporterThread::CrashReporterThread(CrashReporterStart options, CrashReporterEnvironment environment) {
    std::promise<bool> started;
    // Everything the thread reads is handed over by its creation and the two
    // promises, never through Qt's event queue: thread checkers see those.
    thread_.reset(QThread::create([&options, &environment, &started, this] {
        {
            Worker worker(std::move(environment));
            worker.reporter.start(options);
            started.set_value(worker.reporter.root().has_value());  // the arguments are not read after this
            QEventLoop events;
            events.exec();  // until the destructor's quit()
        }  // the reporter stops on its own thread, aborting an upload in flight
        stopped_.set_value();
    }));
    thread_->setObjectName(QStringLiteral("crash-reports"));
    thread_->start(QThread::LowPriority);
    running_ = started.get_future().get();
}

CrashReporterThread::~CrashReporterThread() {
    const std::future<void> stopped = stopped_.get_future();
    thread_->quit();
    stopped.wait();
    thread_->wait();
}

}  // namespace orvane::crash
