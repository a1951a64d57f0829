// The optional ability to be told when a preference domain changes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/subscription.h"

namespace orvane::prefs {

// Which keys of a domain now hold something else (added, changed or removed),
// whether this process or another one changed them.
struct DomainChange {
    std::string domain;
    std::vector<std::string> keys;  // sorted
};

// Implemented by stores that can tell observers about changes.
//
// There is no watcher thread: a change is noticed by whichever call into the
// store looks at the domain (a read, a write, synchronize() or
// checkForChanges()), and the callbacks run on that caller's thread, after the
// store has released its locks, so they may use the store. Another process's
// change is therefore reported only once something in this process looks: a
// program that wants to hear of it without reading calls checkForChanges()
// from a timer. One observer's callback never runs on two threads at once.
class PreferenceWatching {
public:
    using Callback = std::function<void(const DomainChange&)>;

    virtual ~PreferenceWatching() = default;

    // Callbacks for changes of `domain` until the subscription is destroyed.
    virtual Subscription observe(std::string_view domain, Callback callback) = 0;
    // Looks at the domain now (one stat() when nothing changed) and reports a change.
    virtual void checkForChanges(std::string_view domain) = 0;
};

}  // namespace orvane::prefs
