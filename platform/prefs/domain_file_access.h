// The file operations on one domain's files that readers and the writer share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

#include "base/file_descriptor.h"
#include "platform/prefs/value.h"

namespace orvane::prefs {

// Which file a path last named: its inode, size and change times. Equal
// identities mean the file was not replaced or rewritten since.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at `path`; any failure (missing file, unreachable
// folder) reads as "no file".
FileIdentity identityAt(const std::filesystem::path& path);

// The identity of an open file; nothing when fstat() fails.
std::optional<FileIdentity> identityOfOpenFile(int fd);

// What reading a domain file gave.
struct DomainFileRead {
    enum class Outcome {
        Current,      // `values` is the file's content (empty: no file)
        Unavailable,  // a passing error (no descriptors, I/O); worth trying again later
        Unreadable,   // the file cannot be used (not JSON, wrong format, not a regular file, no permission)
    };
    Outcome outcome = Outcome::Unavailable;
    Dictionary values;
    FileIdentity identity;  // of the file read (Current, Unreadable)
    base::FileDescriptor fd;            // that file, kept open (may be invalid)
    bool parsed = false;    // the contents were decoded (for statistics)
    std::string problem;    // for Unavailable
};

// Reads and decodes `file`, whose identity was just seen as `seen`. A FIFO or
// folder at the path does not hang or break the reader.
DomainFileRead readDomainFileAt(const std::filesystem::path& file, const FileIdentity& seen);

// Renames the unreadable `file` to "<file>.corrupt" (or ".corrupt.N"), so that
// what may be recovered by hand is not overwritten; only when the path still
// names the file with `identity`. The caller must hold the domain's lock.
// False when it could not be moved.
bool moveUnreadableAside(const std::filesystem::path& file, const FileIdentity& identity);

// Removes "<file>.XXXXXX" temporaries that a writer killed before its rename
// left behind. The caller must hold the domain's lock, so no write is under way.
void removeStaleTemporaries(const std::filesystem::path& file);

}  // namespace orvane::prefs
