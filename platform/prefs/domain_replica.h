// This process's copy of one preference domain file, kept in step with the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "base/file_descriptor.h"
#include "platform/prefs/value.h"
#include "platform/prefs/write_result.h"

namespace orvane::prefs {

// Which file a replica last read: the path's inode, size and change times.
// Equal identities mean the file was not replaced or rewritten since.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Invariants (all guarded by mutex_):
// - view_ is disk_ with pending_ applied; readers answer from view_ only.
// - disk_ is the decoded content of the file whose identity is identity_.
// - pending_ holds this process's changes not yet on disk (nullopt: removal);
//   a writer applies only these onto a fresh read of the file, so it never
//   undoes another process's keys.
// - pinned_ keeps the file identity_ names open. An inode stays allocated
//   while open, so a later file cannot get the same inode number, and an
//   equal identity really means the same file: a change costs one stat().
//
// Thread-safe: every method takes mutex_ (file I/O included).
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

    DomainReplica(std::filesystem::path folder, std::string domain);
    DomainReplica(const DomainReplica&) = delete;
    DomainReplica& operator=(const DomainReplica&) = delete;

    WithChanges<std::optional<Value>> read(std::string_view key);
    WithChanges<Dictionary> readAll();
    // A value of nullopt removes the key.
    WithChanges<WriteResult> write(std::string_view key, std::optional<Value> value);
    WithChanges<WriteResult> synchronize();
    std::vector<std::string> checkForChanges();

    Statistics statistics() const;

private:
    // What came of reading the file.
    enum class LoadOutcome {
        Current,        // disk_ matches the file (possibly empty: missing or set aside)
        Unavailable,    // a passing error (no descriptors, I/O); disk_ kept, retried later
        CorruptInPlace  // unreadable and could not be moved aside; it must not be overwritten
    };
    enum class Locking { WriterHoldsLock, TryLock };

    std::vector<std::string> refreshForReadLocked();
    LoadOutcome loadLocked(const FileIdentity& seen, Locking locking);
    LoadOutcome keepAsideLocked(base::FileDescriptor fd, const FileIdentity& identity, Locking locking);
    void adoptLocked(Dictionary values, const FileIdentity& identity, base::FileDescriptor fd);
    WriteResult persistLocked();
    void removeStaleTemporariesLocked();
    FileIdentity statFileLocked();
    void rebuildViewLocked();

    const std::filesystem::path folder_;
    const std::string domain_;
    const std::filesystem::path file_;
    const std::filesystem::path lockFile_;

    mutable std::mutex mutex_;
    Dictionary disk_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
    Dictionary view_;
    std::optional<FileIdentity> identity_;  // empty until the file was first looked at
    base::FileDescriptor pinned_;
    bool temporariesChecked_ = false;
    Statistics statistics_;
};

}  // namespace orvane::prefs
