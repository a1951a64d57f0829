// Observer registry: callbacks run outside the list's lock, and a removed
// observer is never called again once its removal returned.
#include "platform/prefs/observer_list.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::prefs {

// One observer. `running` is held while its callback runs, so removal from
// another thread can wait for that call to finish; it is recursive because a
// callback may remove itself.
struct ObserverList::Entry {
    std::string domain;
    PreferenceWatching::Callback callback;
    std::recursive_mutex running;
    bool removed = false;  // guarded by running
};

struct ObserverList::State {
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<Entry>> entries;  // guarded by mutex
    std::uint64_t nextId = 1;                                  // guarded by mutex
};

ObserverList::ObserverList() : state_(std::make_shared<State>()) {}
ObserverList::~ObserverList() = default;

Subscription ObserverList::add(std::string_view domain, PreferenceWatching::Callback callback) {
    auto entry = std::make_shared<Entry>();
    entry->domain = std::string(domain);
    entry->callback = std::move(callback);
    std::uint64_t id = 0;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextId++;
        state_->entries.emplace(id, entry);
    }
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<Entry> weakEntry = entry;
    return Subscription([weakState, weakEntry, id] {
        if (auto state = weakState.lock()) {
            std::lock_guard lock(state->mutex);
            state->entries.erase(id);
        }
        if (auto removedEntry = weakEntry.lock()) {
            std::lock_guard running(removedEntry->running);
            removedEntry->removed = true;
        }
    });
}

void ObserverList::notify(const DomainChange& change) const {
    if (change.keys.empty()) return;
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& [id, entry] : state_->entries) {
            if (entry->domain == change.domain) matching.push_back(entry);
        }
    }
    for (const auto& entry : matching) {
        std::lock_guard running(entry->running);
        if (!entry->removed) entry->callback(change);
    }
}

}  // namespace orvane::prefs
