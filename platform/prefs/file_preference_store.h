// The preference store backed by one file per domain, shared between processes.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/prefs/domain_replica.h"
#include "platform/prefs/observer_list.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preference_watching.h"

namespace orvane::prefs {

// Keeps each domain in "<root>/<domain>.json" (format note in domain_file.cpp):
// folder 0700, files 0600, because the application's domain holds session
// tokens. Several processes, and several stores in one process, may use the
// same root at once:
// - A read costs one stat() and a map lookup while the file is unchanged; a
//   changed file (new inode, size or change time) is read again.
// - A write updates this store's view at once, then, under an exclusive
//   flock() of "<domain>.json.lock", re-reads the file, applies only this
//   store's changes to it and replaces it atomically. Writers of different keys
//   never lose each other's values; for one key the last writer wins.
// - An unreadable or corrupt file reads as empty and is renamed
//   "<domain>.json.corrupt" before anything new is written over it.
// - When the root cannot be written, writes answer failed and the change stays
//   in memory: reads see it, and the next write or synchronize() retries it.
//
// Threads: every method may be called from any thread at the same time. Calls
// on one domain are serialised (a read waits while a write of the same domain
// is flushing); different domains do not wait for each other. Observer
// callbacks run on the calling thread (see PreferenceWatching).
class FilePreferenceStore final : public PreferenceStore, public PreferenceWatching {
public:
    explicit FilePreferenceStore(std::filesystem::path root);
    ~FilePreferenceStore() override;

    const std::filesystem::path& root() const { return root_; }

    std::optional<Value> value(std::string_view domain, std::string_view key) override;
    Dictionary values(std::string_view domain) override;
    WriteResult setValue(std::string_view domain, std::string_view key, Value value) override;
    WriteResult removeValue(std::string_view domain, std::string_view key) override;
    WriteResult synchronize(std::string_view domain) override;

    Subscription observe(std::string_view domain, Callback callback) override;
    void checkForChanges(std::string_view domain) override;

    // What this store has done with a domain's file so far (zeros for a
    // domain it has not touched): lets tests and diagnostics see the cost.
    DomainReplica::Statistics statistics(std::string_view domain) const;

private:
    // Null for a refused domain name.
    DomainReplica* replica(std::string_view domain);
    void report(std::string_view domain, std::vector<std::string> changedKeys) const;

    const std::filesystem::path root_;
    mutable std::mutex replicasMutex_;
    // Never shrinks, so a replica outlives every call that found it.
    std::map<std::string, std::unique_ptr<DomainReplica>, std::less<>> replicas_;
    ObserverList observers_;
};

}  // namespace orvane::prefs
