// An exclusive advisory lock (flock) on a lock file, held while the object lives.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "base/file_descriptor.h"

namespace orvane::prefs {

class FileLock {
public:
    enum class Wait { UntilFree, NotAtAll };

    // Creates the lock file (mode 0600) when missing. Answers the reason when the
    // file cannot be opened, or, with Wait::NotAtAll, when another holder has it.
    // Each call opens its own descriptor, so two threads of one process exclude
    // each other as two processes do.
    static std::variant<FileLock, std::string> acquire(const std::filesystem::path& lockFile, Wait wait);

private:
    explicit FileLock(base::FileDescriptor fd) : fd_(std::move(fd)) {}
    base::FileDescriptor fd_;  // closing it releases the lock
};

}  // namespace orvane::prefs
