// The background thread that writes a store's changed domains to disk.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::prefs {

class DomainReplica;

// Writes scheduled domains in rounds: the first domain scheduled while the
// writer is idle starts a wait of `delay`, and every domain scheduled until it
// ends is written in that round, so a burst of changes costs one file write
// per domain. A domain scheduled during a round waits for the round to end
// (its writes may wait for another process's lock), then for the delay.
//
// Threads: schedule() may be called from any thread; it takes only the
// writer's own lock and never waits for a file. The writer's thread persists
// one domain at a time with no lock of the writer held; the outcome stays
// with the replica, which logs a failure. The destructor persists everything
// still scheduled, at once, then joins.
class DomainWriter {
public:
    explicit DomainWriter(std::chrono::milliseconds delay);
    ~DomainWriter();
    DomainWriter(const DomainWriter&) = delete;
    DomainWriter& operator=(const DomainWriter&) = delete;

    // Nothing when the domain is already scheduled. The replica must outlive the writer.
    void schedule(DomainReplica& replica);

private:
    void run();

    const std::chrono::milliseconds delay_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<DomainReplica*> scheduled_;  // guarded by mutex_; in the order of their first change
    bool stopping_ = false;                  // guarded by mutex_
    std::thread thread_;                     // last: starts once the fields above exist
};

}  // namespace orvane::prefs
