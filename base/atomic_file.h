// Whole-file replacement that readers never see half done.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace orvane::base {

// The file operations of an atomic write, so that a test can see their order
// or make one fail. Each fails as its system call does: false or -1, errno set.
class FileOperations {
public:
    virtual ~FileOperations() = default;
    [[nodiscard]] virtual bool writeAll(int fd, std::string_view contents) = 0;
    // The temporary file before the rename, its folder after it.
    [[nodiscard]] virtual int fsync(int fd) = 0;
    [[nodiscard]] virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

// The system's own calls.
class SystemFileOperations final : public FileOperations {
public:
    bool writeAll(int fd, std::string_view contents) override;
    int fsync(int fd) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
};

// Where the new contents wait before the rename.
enum class TemporaryName {
    Unique,       // a fresh name beside the file, never clashing with another writer's
    TmpSuffixed,  // the file's name + ".tmp", the convention of files shared with the input method
};

struct AtomicWriteOptions {
    // Permission bits of the new file (default 0644); 0600 for anything private.
    std::optional<mode_t> mode;
    // Not owned; the system's calls when null.
    FileOperations* operations = nullptr;
    // With TmpSuffixed, a leftover "<name>.tmp" from an interrupted write is
    // overwritten; two writers of one file must not overlap.
    TemporaryName temporaryName = TemporaryName::Unique;
};

// Why a write failed, for a log line; nothing is written at the final path then.
struct AtomicWriteError {
    std::string message;
};

// Writes `contents` to a temporary file in the same folder, flushes it to disk
// and renames it over `path`, so a crash leaves either the old file or the new
// one, never a mix. The folder must exist.
std::optional<AtomicWriteError> writeFileAtomically(const std::filesystem::path& path,
                                                    std::string_view contents,
                                                    AtomicWriteOptions options = {});

// Reads a whole file; empty when it is missing or unreadable.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

}  // namespace orvane::base
