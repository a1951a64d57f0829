// The size and SHA-256 of the lexicon database file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace orvane::engine {

struct LexiconFileDigest {
    std::string sha256;  // lower-case hex
    std::uintmax_t byteCount = 0;

    // Hashes the file through a read-only memory mapping (no copy of a file of
    // tens of megabytes). Both values come from the same open file. Throws
    // FileError when the file cannot be opened, mapped or read.
    static LexiconFileDigest of(const std::filesystem::path& path);
};

}  // namespace orvane::engine
