// Whole-file replacement that readers never see half done.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace orvane::base {

struct AtomicWriteOptions {
    // Permission bits of the new file (default 0644); 0600 for anything private.
    std::optional<mode_t> mode;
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
