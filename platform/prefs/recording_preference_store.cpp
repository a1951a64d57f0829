// The recording fake of the preference store.
#include "platform/prefs/recording_preference_store.h"

#include <algorithm>

#include "platform/prefs/domain_file.h"
#include "platform/prefs/domain_name.h"

namespace orvane::prefs {

// Calls that look at a single domain share one pattern: under mutex_ they are recorded and the
// queued outside changes are taken, then the lock is released and report() tells the observers.
// Setting and removing take the lock twice, once to record and once inside write(), which
// compares, stores and saves. Saving only means emptying a domain's set of unsaved keys, which a
// scripted failure prevents.
RecordingPreferenceStore::RecordingPreferenceStore() = default;
RecordingPreferenceStore::~RecordingPreferenceStore() = default;

std::optional<Value> RecordingPreferenceStore::value(std::string_view domain, std::string_view key) {
    std::optional<Value> found;
    std::vector<std::string> changed;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the name is checked, so refused reads show up in calls() too.
        record(Operation::Read, domain, key);
        if (domainNameProblem(domain)) return std::nullopt;
        DomainState& state = domains_[std::string(domain)];
        // The values themselves were already replaced by changeFromOutside(); this only collects
        // the keys that observers have yet to hear about.
        changed = takeOutsideChangesLocked(state);
        if (const auto entry = state.values.find(key); entry != state.values.end()) found = entry->second;
    }
    // Runs after the lock's scope has ended: mutex_ is not recursive, so a callback that reads the
    // store would otherwise block on its own thread.
    report(domain, std::move(changed));
    return found;
}

Dictionary RecordingPreferenceStore::values(std::string_view domain) {
    Dictionary all;
    std::vector<std::string> changed;
    {
        std::lock_guard lock(mutex_);
        record(Operation::ReadAll, domain);
        if (domainNameProblem(domain)) return {};
        DomainState& state = domains_[std::string(domain)];
        changed = takeOutsideChangesLocked(state);
        all = state.values;
    }
    report(domain, std::move(changed));
    return all;
}

WriteResult RecordingPreferenceStore::setValue(std::string_view domain, std::string_view key, Value value) {
    {
        std::lock_guard lock(mutex_);
        // The call keeps a copy, because `value` is still needed for the check and the write
        // below.
        record(Operation::Set, domain, key, value);
    }
    // A refused value returns before write(), so the domain's contents and its queued outside
    // changes stay as they were.
    if (auto problem = encodingProblem(key, value)) return WriteResult::refused(*problem);
    Written written = write(domain, key, std::move(value));
    report(domain, std::move(written.changedKeys));
    return std::move(written.result);
}

WriteResult RecordingPreferenceStore::removeValue(std::string_view domain, std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        record(Operation::Remove, domain, key);
    }
    // An empty optional tells write() to remove the key.
    Written written = write(domain, key, std::nullopt);
    report(domain, std::move(written.changedKeys));
    return std::move(written.result);
}

WriteResult RecordingPreferenceStore::synchronize(std::string_view domain) {
    std::vector<std::string> changed;
    WriteResult result = WriteResult::done();
    {
        std::lock_guard lock(mutex_);
        record(Operation::Synchronize, domain);
        if (auto problem = domainNameProblem(domain)) return WriteResult::refused(*problem);
        DomainState& state = domains_[std::string(domain)];
        changed = takeOutsideChangesLocked(state);
        result = persistLocked(state);
    }
    report(domain, std::move(changed));
    return result;
}

WriteResult RecordingPreferenceStore::synchronizeAll() {
    std::lock_guard lock(mutex_);
    record(Operation::SynchronizeAll, "");
    WriteResult first = WriteResult::done();
    // A failure does not end the loop: the remaining domains are still saved, and the failure
    // returned is the first in name order.
    for (auto& [name, state] : domains_) {
        WriteResult result = persistLocked(state);
        if (first.ok() && !result.ok()) first = std::move(result);
    }
    return first;
}

std::optional<PersistenceFailure> RecordingPreferenceStore::persistenceFailure(std::string_view domain) const {
    std::lock_guard lock(mutex_);
    const auto found = domains_.find(domain);
    // A scripted failure alone is not reported; a key must also have changed without being saved.
    if (found == domains_.end() || !found->second.failure || found->second.unsaved.empty()) return std::nullopt;
    const DomainState& state = found->second;
    return PersistenceFailure{*state.failure, std::vector<std::string>(state.unsaved.begin(), state.unsaved.end())};
}

Subscription RecordingPreferenceStore::observe(std::string_view domain, Callback callback) {
    {
        std::lock_guard lock(mutex_);
        record(Operation::Observe, domain);
    }
    // The list has its own lock, so mutex_ is not needed here.
    return observers_.add(domain, std::move(callback));
}

void RecordingPreferenceStore::checkForChanges(std::string_view domain) {
    std::vector<std::string> changed;
    {
        std::lock_guard lock(mutex_);
        record(Operation::CheckForChanges, domain);
        if (domainNameProblem(domain)) return;
        changed = takeOutsideChangesLocked(domains_[std::string(domain)]);
    }
    report(domain, std::move(changed));
}

std::vector<RecordingPreferenceStore::Call> RecordingPreferenceStore::calls() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so a test can examine it while other threads add calls.
    return calls_;
}

void RecordingPreferenceStore::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void RecordingPreferenceStore::failWrites(std::string_view domain, std::string reason) {
    std::lock_guard lock(mutex_);
    // Keys saved earlier stay saved; only changes made from now on collect in `unsaved`.
    domains_[std::string(domain)].failure = std::move(reason);
}

void RecordingPreferenceStore::stopFailingWrites(std::string_view domain) {
    std::lock_guard lock(mutex_);
    // Lifting the failure saves nothing by itself: the keys wait in `unsaved` until
    // persistLocked() next runs for the domain.
    domains_[std::string(domain)].failure.reset();
}

void RecordingPreferenceStore::changeFromOutside(std::string_view domain, std::string_view key,
                                                 std::optional<Value> value) {
    std::lock_guard lock(mutex_);
    DomainState& state = domains_[std::string(domain)];
    if (value) {
        state.values.insert_or_assign(std::string(key), std::move(*value));
    } else {
        state.values.erase(std::string(key));
    }
    // Not added to `unsaved`, since this process has nothing to write for it. A key may be queued
    // several times; takeOutsideChangesLocked() reduces it to one.
    state.outsideChanges.emplace_back(key);
}

// Does not lock: the caller must already hold mutex_, which guards calls_.
void RecordingPreferenceStore::record(Operation operation, std::string_view domain, std::string_view key,
                                      std::optional<Value> value) {
    calls_.push_back(Call{operation, std::string(domain), std::string(key), std::move(value)});
}

std::vector<std::string> RecordingPreferenceStore::takeOutsideChangesLocked(DomainState& state) {
    std::vector<std::string> keys = std::move(state.outsideChanges);
    state.outsideChanges.clear();
    // unique() only drops equal neighbours, so sorting must come first: b, a, b becomes a, b, b
    // and then a, b.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Takes mutex_ itself, so callers must have released it. Observers are left to the caller, who
// passes changedKeys to report() once the lock is gone.
RecordingPreferenceStore::Written RecordingPreferenceStore::write(std::string_view domain, std::string_view key,
                                                                  std::optional<Value> value) {
    if (auto problem = domainNameProblem(domain)) return {WriteResult::refused(*problem), {}};
    std::lock_guard lock(mutex_);
    DomainState& state = domains_[std::string(domain)];
    std::vector<std::string> changed = takeOutsideChangesLocked(state);
    const auto existing = state.values.find(key);
    // Setting counts as a change when the key is missing or its value is not identical, so -0.0
    // over 0.0 is one. Removing counts only when the key exists.
    const bool differs = value ? existing == state.values.end() || !identical(existing->second, *value)
                               : existing != state.values.end();
    // Nothing is stored or saved, but outside changes taken above are still handed back, and the
    // result is NotPersisted while earlier keys are held up by a scripted failure.
    if (!differs) return {unsavedResultLocked(state), std::move(changed)};
    if (value) {
        state.values.insert_or_assign(std::string(key), std::move(*value));
    } else {
        // `existing` cannot be the end here: a removal that differs has found its key, and the map
        // has not changed since.
        state.values.erase(existing);
    }
    // The key may already be among the outside changes; it is listed once and the order restored.
    // With a and c taken and b written, the result is a, b, c.
    if (std::find(changed.begin(), changed.end(), key) == changed.end()) {
        changed.emplace_back(key);
        std::sort(changed.begin(), changed.end());
    }
    // Must come before persistLocked(), which either clears the key or counts it as unsaved for
    // the result.
    state.unsaved.emplace(key);
    return {persistLocked(state), std::move(changed)};
}

// Saves the unsaved keys unless a failure is scripted.
WriteResult RecordingPreferenceStore::persistLocked(DomainState& state) {
    if (!state.failure) state.unsaved.clear();
    return unsavedResultLocked(state);
}

WriteResult RecordingPreferenceStore::unsavedResultLocked(const DomainState& state) {
    if (state.failure && !state.unsaved.empty()) return WriteResult::notPersisted(*state.failure);
    return WriteResult::done();
}

// Call without mutex_ held, since the callbacks run inside notify().
void RecordingPreferenceStore::report(std::string_view domain, std::vector<std::string> keys) const {
    if (keys.empty()) return;
    observers_.notify(DomainChange{std::string(domain), std::move(keys)});
}

}  // namespace orvane::prefs
