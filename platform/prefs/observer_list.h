// Observers of preference domains, shared by the store implementations.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/prefs/preference_watching.h"

namespace orvane::prefs {

// Thread-safe. Subscriptions may outlive the list: they then do nothing.
class ObserverList {
public:
    ObserverList();
    ~ObserverList();
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    Subscription add(std::string_view domain, PreferenceWatching::Callback callback);
    // Calls every observer of change.domain on this thread; nothing when no key changed.
    // The caller must not hold a lock that a callback could take.
    void notify(const DomainChange& change) const;

private:
    struct Entry;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace orvane::prefs
