// A cache file of structures the engine derives from its resources, mapped
// read-only so that a start reads them in place instead of computing them.
//
// Format (integers in the writing machine's byte order: the file stays in
// that machine's caches folder; a file from another order fails its magic):
//
//   offset  size    content
//   0       8       magic "ORVDRV\x01\x02" (the last two bytes read back
//                   swapped on a machine of the other byte order)
//   8       4       format version (kDerivedCacheFormat)
//   12      4       section count s
//   16      64      source: the lower-case hexadecimal SHA-256 of what the
//                   content was derived from (the lexicon database)
//   80      8       payload size p: the bytes after this 96-byte header
//   88      8       checksum64 of the payload
//   96      24 * s  section table: tag (4), zero (4), offset from the file's
//                   start (8), size (8); sections in the order written
//   ...             the sections, each starting at a multiple of 8
//
// Validity: the file holds exactly 96 + p bytes, magic, version and source
// are the expected ones, the checksum matches and every section lies inside
// the payload at a multiple of 8. Anything else (truncated, damaged, stale,
// another format) is a fault and the caller rebuilds the file; nothing is
// read from a file that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "macos/DizadUzazar/engine/model/mapped_file.h"

namespace orvane::engine {

// 2: the inventory kept as its weights and a table of readings, not its rows.
inline constexpr std::uint32_t kDerivedCacheFormat = 2;

// Why an existing cache file was not used.
enum class DerivedCacheFault {
    unreadable,       // cannot be opened or mapped
    truncated,        // shorter or longer than its header says
    otherFormat,      // wrong magic or format version
    otherSource,      // derived from another lexicon
    checksumDiffers,  // damaged
    badSections,      // a section outside the payload or misaligned
};

std::string_view describe(DerivedCacheFault fault);

// 64-bit checksum of a byte buffer (four interleaved multiply-mix lanes over
// 8-byte words): catches damage at memory speed; not a cryptographic digest.
std::uint64_t checksum64(std::span<const std::byte> bytes);

class DerivedCacheFile;

struct DerivedCacheOpenResult;

// A checked cache file. Copies share the mapping; immutable.
class DerivedCacheFile {
public:
    static DerivedCacheOpenResult open(const std::filesystem::path& path, std::string_view source);

    // The bytes of the section with `tag`, or none when the file has none.
    std::optional<std::span<const std::byte>> section(std::uint32_t tag) const;
    // Keeps the mapped bytes alive for views into them.
    const std::shared_ptr<const MappedFile>& mapping() const { return mapping_; }

private:
    struct Section {
        std::uint32_t tag;
        std::span<const std::byte> bytes;
    };
    DerivedCacheFile(std::shared_ptr<const MappedFile> mapping, std::vector<Section> sections)
        : mapping_(std::move(mapping)), sections_(std::move(sections)) {}

    std::shared_ptr<const MappedFile> mapping_;
    std::vector<Section> sections_;
};

struct DerivedCacheOpenResult {
    std::optional<DerivedCacheFile> file;  // set when the file passed its checks
    std::optional<DerivedCacheFault> fault;  // set otherwise
};

// Collects sections and lays them out in the format above.
class DerivedCacheWriter {
public:
    void add(std::uint32_t tag, std::string bytes) { sections_.emplace_back(tag, std::move(bytes)); }
    bool empty() const { return sections_.empty(); }
    std::string contents(std::string_view source) const;

private:
    std::vector<std::pair<std::uint32_t, std::string>> sections_;
};

// Appends the raw bytes of trivially copyable values, for sections.
template <typename T>
void appendRaw(std::string& out, const T* values, std::size_t count) {
    out.append(reinterpret_cast<const char*>(values), sizeof(T) * count);
}
template <typename T>
void appendRaw(std::string& out, const T& value) {
    appendRaw(out, &value, 1);
}

}  // namespace orvane::engine
