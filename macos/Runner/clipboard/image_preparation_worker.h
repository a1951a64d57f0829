// Where copied images are compressed: off the main thread, at low priority.
#pragma once

#include <QThreadPool>

#include <functional>

namespace orvane::host {

// Thread use: run from the main thread; tasks run on another thread and must
// carry everything they use (copies, shared ownership), since their poster
// may be gone by the time they run.
class ImagePreparationWorker {
public:
    using Task = std::function<void()>;
    virtual ~ImagePreparationWorker() = default;
    virtual void run(Task task) = 0;
};

// One low-priority thread; its destructor waits for the task in hand.
class ThreadPoolImagePreparationWorker final : public ImagePreparationWorker {
public:
    ThreadPoolImagePreparationWorker();
    ~ThreadPoolImagePreparationWorker() override;
    ThreadPoolImagePreparationWorker(const ThreadPoolImagePreparationWorker&) = delete;
    ThreadPoolImagePreparationWorker& operator=(const ThreadPoolImagePreparationWorker&) = delete;

    void run(Task task) override;
    // Blocks until every task handed over has run.
    void waitUntilIdle();

private:
    QThreadPool pool_;
};

}  // namespace orvane::host
