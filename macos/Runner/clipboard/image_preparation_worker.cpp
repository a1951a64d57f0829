// A one-thread pool at low priority.
#include "macos/Runner/clipboard/image_preparation_worker.h"

#include <QThread>

namespace orvane::host {

// Runs tasks one at a time on a pool limited to a single thread; the destructor and waitUntilIdle
// both block until the queued tasks have finished as well.
ThreadPoolImagePreparationWorker::ThreadPoolImagePreparationWorker() {
    pool_.setMaxThreadCount(1);
    pool_.setThreadPriority(QThread::LowPriority);
}

ThreadPoolImagePreparationWorker::~ThreadPoolImagePreparationWorker() { pool_.waitForDone(); }

void ThreadPoolImagePreparationWorker::run(Task task) { pool_.start(std::move(task)); }

void ThreadPoolImagePreparationWorker::waitUntilIdle() { pool_.waitForDone(); }

}  // namespace orvane::host
