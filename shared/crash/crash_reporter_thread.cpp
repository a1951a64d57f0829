// The reporter's own thread and the program environment it starts with.
#include "shared/crash/crash_reporter_thread.h"

#include "base/user_folders.h"

#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"

#include <QCoreApplication>
#include <QDir>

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

CrashReporterThread::CrashReporterThread(CrashReporterStart options, CrashReporterEnvironment environment)
    : context_(std::make_unique<QObject>()) {
    thread_.setObjectName(QStringLiteral("crash-reports"));
    context_->moveToThread(&thread_);
    thread_.start(QThread::LowPriority);
    QMetaObject::invokeMethod(
        context_.get(),
        [this, &options, &environment] {
            worker_ = std::make_unique<Worker>(std::move(environment));
            worker_->reporter.start(options);
            running_ = worker_->reporter.root().has_value();
        },
        Qt::BlockingQueuedConnection);
}

CrashReporterThread::~CrashReporterThread() {
    QMetaObject::invokeMethod(context_.get(), [this] { worker_.reset(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

}  // namespace orvane::crash
