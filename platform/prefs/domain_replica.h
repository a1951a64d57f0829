// This process's copy of one preference domain file, kept in step with the disk.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/domain_file_access.h"
#include "base/file_descriptor.h"
#include "platform/prefs/value.h"
#include "platform/prefs/write_result.h"

namespace orvane::prefs {

// "a, b, c" with at most eight names, for log lines: key names only, never values.
std::string keyNames(const std::vector<std::string>& keys);

// Invariants (guarded by mutex_):
// - view_ is *disk_ with pending_ applied; readers answer from view_ only.
// - disk_ is the decoded content of the file whose identity is identity_. It
//   is never changed in place, only replaced, so a persist can merge onto it
//   without holding mutex_.
// - pending_ holds this process's changes not yet on disk (a null value is a
//   removal), each numbered when made. A persist applies a copy of pending_ to
//   a fresh read of the file, so it never undoes another process's keys, and
//   afterwards drops only the entries whose number is unchanged: a change made
//   while the file was being written stays pending for the next persist.
// - pinned_ keeps the file identity_ names open. An inode stays allocated
//   while open, so a later file cannot get the same inode number, and an
//   equal identity really means the same file: a change costs one stat().
// - unreported_ holds keys that a persist found changed by another process;
//   the next look (read, write, check) reports them, so that observers always
//   run on a caller's thread.
// - failure_ is set while the last persist failed.
//
// Locks: persistMutex_ serialises persists and is taken before the domain's
// file lock; mutex_ is taken last and only for work in memory or a read of a
// changed file, never while waiting for the file lock. So a read or write
// never waits for another process, only a persist does.
//
// Thread-safe: every method may be called from any thread.
class DomainReplica {
public:
    struct Statistics {
        std::uint64_t fileChecks = 0;  // stat() calls on the domain file
        std::uint64_t parses = 0;      // times the file was read and decoded
        std::uint64_t writes = 0;      // files written
    };

    // An answer and the keys whose value changed (in any process) since this
    // replica last looked, which the caller reports once it holds no lock.
    template <typename Result>
    struct WithChanges {
        Result result;
        std::vector<std::string> changedKeys;
    };

    // What a write did; `awaitsPersist` when the view changed, so a persist is due.
    struct Written {
        WriteResult result;
        std::vector<std::string> changedKeys;
        bool awaitsPersist = false;
    };

    DomainReplica(std::filesystem::path folder, std::string domain);
    DomainReplica(const DomainReplica&) = delete;
    DomainReplica& operator=(const DomainReplica&) = delete;

    const std::string& domain() const { return domain_; }

    WithChanges<std::optional<Value>> read(std::string_view key);
    WithChanges<Dictionary> readAll();
    // Changes the view at once; nothing when `value` is what the key already
    // holds. A value of nullopt removes the key. No file is written here.
    Written write(std::string_view key, std::optional<Value> value);
    // Writes the pending changes into the file: under the domain's file lock
    // (waiting while another process holds it), onto a fresh read of the file,
    // through a temporary file that is flushed and renamed over it. Nothing to
    // write, or nothing the file does not already hold, writes no file. A
    // failure for another cause than the previous attempt's is logged (domain,
    // keys, reason), and so is the first success after a failure, before the
    // next persist can start.
    WriteResult persist();
    std::vector<std::string> checkForChanges();

    bool hasPendingChanges() const;
    std::optional<PersistenceFailure> failure() const;
    Statistics statistics() const;

private:
    struct PendingChange {
        std::shared_ptr<const Value> value;  // null: removal
        std::uint64_t number = 0;
    };
    using Changes = std::map<std::string, PendingChange, std::less<>>;
    struct FileRound;
    // What a persist did: `newFailure` when it failed for another cause than
    // the previous attempt, `recovered` when it succeeded after a failure.
    struct Persisted {
        WriteResult result;
        std::optional<PersistenceFailure> newFailure;
        bool recovered = false;
    };

    std::vector<std::string> refreshForReadLocked();
    void loadLocked(const FileIdentity& seen);
    void adoptLocked(std::shared_ptr<const Dictionary> values, const FileIdentity& identity, base::FileDescriptor fd);
    void rebuildViewLocked();
    std::vector<std::string> takeUnreportedLocked(std::vector<std::string> changes);
    WriteResult logged(Persisted persisted) const;
    FileRound writeFile(const Changes& batch, std::shared_ptr<const Dictionary> known,
                        const std::optional<FileIdentity>& knownIdentity);
    Persisted finishPersistLocked(const Changes& batch, const std::shared_ptr<const Dictionary>& known,
                                  FileRound round);
    FileIdentity statFile();

    const std::filesystem::path folder_;
    const std::string domain_;
    const std::filesystem::path file_;
    const std::filesystem::path lockFile_;

    std::mutex persistMutex_;
    bool temporariesChecked_ = false;  // guarded by persistMutex_

    mutable std::mutex mutex_;
    std::shared_ptr<const Dictionary> disk_;
    Changes pending_;
    std::uint64_t lastChangeNumber_ = 0;
    Dictionary view_;
    std::optional<FileIdentity> identity_;  // empty until the file was first looked at
    base::FileDescriptor pinned_;
    std::set<std::string, std::less<>> unreported_;
    std::optional<PersistenceFailure> failure_;

    // Counted from readers and the writer alike, without mutex_.
    std::atomic<std::uint64_t> fileChecks_{0};
    std::atomic<std::uint64_t> parses_{0};
    std::atomic<std::uint64_t> writes_{0};
};

}  // namespace orvane::prefs
