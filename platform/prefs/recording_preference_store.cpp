// The recording fake of the preference store.
#include "platform/prefs/recording_preference_store.h"

#include <algorithm>

#include "platform/prefs/domain_file.h"
#include "platform/prefs/domain_name.h"

namespace orvane::prefs {

RecordingPreferenceStore::RecordingPreferenceStore() = default;
RecordingPreferenceStore::~RecordingPreferenceStore() = default;

std::optional<Value> RecordingPreferenceStore::value(std::string_view domain, std::string_view key) {
    std::optional<Value> found;
    std::vector<std::string> changed;
    {
        std::lock_guard lock(mutex_);
        record(Operation::Read, domain, key);
        if (domainNameProblem(domain)) return std::nullopt;
        DomainState& state = domains_[std::string(domain)];
        changed = takeOutsideChangesLocked(state);
        if (const auto entry = state.values.find(key); entry != state.values.end()) found = entry->second;
    }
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
        record(Operation::Set, domain, key, value);
    }
    if (auto problem = encodingProblem(key, value)) return WriteResult::failed(*problem);
    Written written = write(domain, key, std::move(value));
    report(domain, std::move(written.changedKeys));
    return std::move(written.result);
}

WriteResult RecordingPreferenceStore::removeValue(std::string_view domain, std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        record(Operation::Remove, domain, key);
    }
    Written written = write(domain, key, std::nullopt);
    report(domain, std::move(written.changedKeys));
    return std::move(written.result);
}

WriteResult RecordingPreferenceStore::synchronize(std::string_view domain) {
    std::vector<std::string> changed;
    WriteResult result = WriteResult::persisted();
    {
        std::lock_guard lock(mutex_);
        record(Operation::Synchronize, domain);
        if (auto problem = domainNameProblem(domain)) return WriteResult::failed(*problem);
        DomainState& state = domains_[std::string(domain)];
        changed = takeOutsideChangesLocked(state);
        if (state.failure) {
            if (state.unsynchronised) result = WriteResult::failed(*state.failure);
        } else {
            state.unsynchronised = false;
        }
    }
    report(domain, std::move(changed));
    return result;
}

Subscription RecordingPreferenceStore::observe(std::string_view domain, Callback callback) {
    {
        std::lock_guard lock(mutex_);
        record(Operation::Observe, domain);
    }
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
    return calls_;
}

void RecordingPreferenceStore::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void RecordingPreferenceStore::failWrites(std::string_view domain, std::string reason) {
    std::lock_guard lock(mutex_);
    domains_[std::string(domain)].failure = std::move(reason);
}

void RecordingPreferenceStore::stopFailingWrites(std::string_view domain) {
    std::lock_guard lock(mutex_);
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
    state.outsideChanges.emplace_back(key);
}

void RecordingPreferenceStore::record(Operation operation, std::string_view domain, std::string_view key,
                                      std::optional<Value> value) {
    calls_.push_back(Call{operation, std::string(domain), std::string(key), std::move(value)});
}

std::vector<std::string> RecordingPreferenceStore::takeOutsideChangesLocked(DomainState& state) {
    std::vector<std::string> keys = std::move(state.outsideChanges);
    state.outsideChanges.clear();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

RecordingPreferenceStore::Written RecordingPreferenceStore::write(std::string_view domain, std::string_view key,
                                                                  std::optional<Value> value) {
    if (auto problem = domainNameProblem(domain)) return {WriteResult::failed(*problem), {}};
    std::lock_guard lock(mutex_);
    DomainState& state = domains_[std::string(domain)];
    std::vector<std::string> changed = takeOutsideChangesLocked(state);
    const auto existing = state.values.find(key);
    const bool differs = value ? existing == state.values.end() || !(existing->second == *value)
                               : existing != state.values.end();
    if (value) {
        state.values.insert_or_assign(std::string(key), std::move(*value));
    } else if (existing != state.values.end()) {
        state.values.erase(existing);
    }
    if (differs && std::find(changed.begin(), changed.end(), key) == changed.end()) {
        changed.emplace_back(key);
        std::sort(changed.begin(), changed.end());
    }
    if (state.failure) {
        state.unsynchronised = true;
        return {WriteResult::failed(*state.failure), std::move(changed)};
    }
    state.unsynchronised = false;
    return {WriteResult::persisted(), std::move(changed)};
}

void RecordingPreferenceStore::report(std::string_view domain, std::vector<std::string> keys) const {
    if (keys.empty()) return;
    observers_.notify(DomainChange{std::string(domain), std::move(keys)});
}

}  // namespace orvane::prefs
