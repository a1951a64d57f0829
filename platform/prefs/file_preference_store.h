// The preference store backed by one file per domain, shared between processes.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/prefs/domain_replica.h"
#include "platform/prefs/domain_writer.h"
#include "platform/prefs/observer_list.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preference_watching.h"

namespace orvane::prefs {

// Keeps each domain in "<root>/<domain>.json" (format note in domain_file.cpp):
// folder 0700, files 0600, because the application's domain holds session
// tokens. Several processes, and several stores in one process, may use the
// same root at once:
// - Reads and writes are answered from this store's view in memory. A read
//   costs one stat() and a map lookup while the file is unchanged; a changed
//   file (new inode, size or change time) is read again.
// - A write changes the view at once and hands the domain to the store's one
//   writer thread, which writes it `writeDelay` later (a burst of changes
//   becomes one write): under an exclusive flock() of "<domain>.json.lock" it
//   re-reads the file, applies only this store's changes to it and replaces
//   it atomically. Writers of different keys never lose each other's values;
//   for one key the last writer wins. A caller never waits for the file lock,
//   so another process holding it stalls only the writer thread.
// - An unreadable or corrupt file reads as empty and is renamed
//   "<domain>.json.corrupt" before anything new is written over it.
// - When the root cannot be written, the changes stay in memory (reads see
//   them) and pending; the failure is logged once per domain and cause (domain,
//   keys and reason, never values), answered by persistenceFailure(), reported
//   by the next writes' results, and retried with the next change,
//   synchronize() and destruction.
// - Destroying the store writes what is pending and waits for it.
//
// Threads: every method may be called from any thread at the same time, except
// the destructor. Calls on one domain are serialised only for work in memory
// (and for reading a changed file); different domains do not wait for each
// other. synchronize() waits for the file lock. Observer callbacks run on the
// calling thread, with no lock of the store held (see PreferenceWatching);
// another process's change found by the writer thread is reported by the
// next call that looks at the domain.
class FilePreferenceStore final : public PreferenceStore, public PreferenceWatching {
public:
    // 25 ms: long enough to gather a burst (a settings page, a learning update
    // of three keys) into one write, short enough that little is lost to a kill.
    static constexpr std::chrono::milliseconds defaultWriteDelay{25};

    struct Options {
        std::chrono::milliseconds writeDelay;
    };

    explicit FilePreferenceStore(std::filesystem::path root);
    FilePreferenceStore(std::filesystem::path root, Options options);
    ~FilePreferenceStore() override;

    const std::filesystem::path& root() const { return root_; }

    std::optional<Value> value(std::string_view domain, std::string_view key) override;
    Dictionary values(std::string_view domain) override;
    WriteResult setValue(std::string_view domain, std::string_view key, Value value) override;
    WriteResult removeValue(std::string_view domain, std::string_view key) override;
    WriteResult synchronize(std::string_view domain) override;
    WriteResult synchronizeAll() override;
    std::optional<PersistenceFailure> persistenceFailure(std::string_view domain) const override;

    Subscription observe(std::string_view domain, Callback callback) override;
    void checkForChanges(std::string_view domain) override;

    // What this store has done with a domain's file so far (zeros for a
    // domain it has not touched): lets tests and diagnostics see the cost.
    DomainReplica::Statistics statistics(std::string_view domain) const;

private:
    // Null for a refused domain name.
    DomainReplica* replica(std::string_view domain);
    const DomainReplica* existingReplica(std::string_view domain) const;
    std::vector<DomainReplica*> allReplicas() const;
    WriteResult changeValue(std::string_view domain, std::string_view key, std::optional<Value> value);
    void report(std::string_view domain, std::vector<std::string> changedKeys) const;

    const std::filesystem::path root_;
    mutable std::mutex replicasMutex_;
    // Never shrinks, so a replica outlives every call that found it, and the writer.
    std::map<std::string, std::unique_ptr<DomainReplica>, std::less<>> replicas_;
    ObserverList observers_;
    std::unique_ptr<DomainWriter> writer_;  // last: its thread uses the members above
};

}  // namespace orvane::prefs
