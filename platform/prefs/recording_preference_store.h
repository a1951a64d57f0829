// A preference store for tests: in memory, records every call, fails on request.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/observer_list.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preference_watching.h"

namespace orvane::prefs {

// Behaves like FilePreferenceStore seen from one process (writes change the
// view at once, an equal value changes nothing, refused domain names and
// values are refused the same way) without touching the disk: everything is
// "persisted" at once unless failWrites() scripts a failure. Tests assert on
// calls() and simulate the other process with changeFromOutside().
//
// Thread-safe like the real store; callbacks run on the calling thread.
class RecordingPreferenceStore final : public PreferenceStore, public PreferenceWatching {
public:
    enum class Operation { Read, ReadAll, Set, Remove, Synchronize, SynchronizeAll, Observe, CheckForChanges };

    struct Call {
        Operation operation;
        std::string domain;
        std::string key;            // empty for whole-domain operations
        std::optional<Value> value;  // the value of a Set
        friend bool operator==(const Call&, const Call&) = default;
    };

    RecordingPreferenceStore();
    ~RecordingPreferenceStore() override;

    std::optional<Value> value(std::string_view domain, std::string_view key) override;
    Dictionary values(std::string_view domain) override;
    WriteResult setValue(std::string_view domain, std::string_view key, Value value) override;
    WriteResult removeValue(std::string_view domain, std::string_view key) override;
    WriteResult synchronize(std::string_view domain) override;
    WriteResult synchronizeAll() override;
    std::optional<PersistenceFailure> persistenceFailure(std::string_view domain) const override;

    Subscription observe(std::string_view domain, Callback callback) override;
    void checkForChanges(std::string_view domain) override;

    // Every call so far, in order.
    std::vector<Call> calls() const;
    void clearCalls();

    // From now on, changes of `domain` are not persisted, for `reason`, until
    // stopFailingWrites(); like a full disk: the view still changes, the
    // results of set, remove and synchronize answer NotPersisted while changes
    // are unsaved, and persistenceFailure() names them. After it is lifted the
    // next change or synchronize() saves them.
    void failWrites(std::string_view domain, std::string reason = "scripted failure");
    void stopFailingWrites(std::string_view domain);

    // What another process's write looks like: the value changes (nullopt
    // removes it) without a recorded call, and observers hear of it on the
    // next call that looks at the domain, as with the real store.
    void changeFromOutside(std::string_view domain, std::string_view key, std::optional<Value> value);

private:
    struct DomainState {
        Dictionary values;
        std::vector<std::string> outsideChanges;  // reported at the next look
        std::optional<std::string> failure;
        std::set<std::string> unsaved;  // keys changed while failing
    };

    void record(Operation operation, std::string_view domain, std::string_view key = {},
                std::optional<Value> value = std::nullopt);
    std::vector<std::string> takeOutsideChangesLocked(DomainState& state);
    struct Written {
        WriteResult result;
        std::vector<std::string> changedKeys;
    };
    Written write(std::string_view domain, std::string_view key, std::optional<Value> value);
    static WriteResult persistLocked(DomainState& state);
    static WriteResult unsavedResultLocked(const DomainState& state);
    void report(std::string_view domain, std::vector<std::string> keys) const;

    mutable std::mutex mutex_;
    std::map<std::string, DomainState, std::less<>> domains_;
    std::vector<Call> calls_;
    ObserverList observers_;
};

}  // namespace orvane::prefs
