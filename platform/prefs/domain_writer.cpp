// The store's writer thread: waits out the delay, then persists what is scheduled.
#include "platform/prefs/domain_writer.h"

#include <algorithm>
#include <utility>

#include "platform/prefs/domain_replica.h"

namespace orvane::prefs {

DomainWriter::DomainWriter(std::chrono::milliseconds delay) : delay_(delay), thread_([this] { run(); }) {}

DomainWriter::~DomainWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DomainWriter::schedule(DomainReplica& replica) {
    {
        std::lock_guard lock(mutex_);
        if (std::find(scheduled_.begin(), scheduled_.end(), &replica) != scheduled_.end()) return;
        scheduled_.push_back(&replica);
    }
    wake_.notify_all();
}

void DomainWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !scheduled_.empty(); });
        if (scheduled_.empty()) return;  // stopping, and nothing left to write
        // Changes arriving meanwhile join this round; stopping cuts the wait short.
        wake_.wait_for(lock, delay_, [this] { return stopping_; });
        const std::vector<DomainReplica*> due = std::exchange(scheduled_, {});
        lock.unlock();
        for (DomainReplica* replica : due) (void)replica->persist();  // kept and logged by the replica
        lock.lock();
    }
}

}  // namespace orvane::prefs
