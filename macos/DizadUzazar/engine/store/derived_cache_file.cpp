// Checking, reading and laying out derived cache files.
#include "macos/DizadUzazar/engine/store/derived_cache_file.h"

#include <array>
#include <cstring>

namespace orvane::engine {
namespace {

// Lays out cache files as one string of bytes and checks them before handing out their sections.
// The writer puts the sections behind a header and a table and computes the checksum once they are
// in place. Opening maps the file and tests header, source, size, checksum and table in that
// order, and the result shares the mapping its sections point into. Both sides use the same
// constants, literal header offsets and checksum function, so a change on one side alone makes
// files unreadable to the other.
constexpr std::array<char, 8> kMagic = {'O', 'R', 'V', 'D', 'R', 'V', '\x01', '\x02'};
constexpr std::size_t kSourceSize = 64;
constexpr std::size_t kHeaderSize = 96;
constexpr std::size_t kSectionEntrySize = 24;
constexpr std::size_t kAlignment = 8;

// Copying with memcpy allows unaligned offsets. The caller must have checked that the whole value
// lies inside `bytes`.
template <typename T>
T readAt(std::span<const std::byte> bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The outer remainder gives no padding to an aligned size: 96 adds 0 bytes, 98 adds 6.
void padToAlignment(std::string& out) { out.append((kAlignment - out.size() % kAlignment) % kAlignment, '\0'); }

// Each step can be undone, as the multiplier is odd, so two different words mixed into equal lanes
// always give different results.
std::uint64_t mix(std::uint64_t lane, std::uint64_t word) {
    lane ^= word;
    lane *= 0x9E3779B97F4A7C15ULL;
    return lane ^ (lane >> 29);
}

}  // namespace

std::string_view describe(DerivedCacheFault fault) {
    switch (fault) {
        case DerivedCacheFault::unreadable: return "cannot be read";
        case DerivedCacheFault::truncated: return "has the wrong size";
        case DerivedCacheFault::otherFormat: return "has another format";
        case DerivedCacheFault::otherSource: return "was derived from another lexicon";
        case DerivedCacheFault::checksumDiffers: return "is damaged";
        case DerivedCacheFault::badSections: return "has a broken section table";
    }
    return "is unusable";
}

std::uint64_t checksum64(std::span<const std::byte> bytes) {
    std::array<std::uint64_t, 4> lanes = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL,
                                          0x082EFA98EC4E6C89ULL};
    std::size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32) {
        for (std::size_t lane = 0; lane < 4; ++lane) lanes[lane] = mix(lanes[lane], readAt<std::uint64_t>(bytes, at + 8 * lane));
    }
    // At most three whole words are left here, so `lane` stays below 4.
    for (std::size_t lane = 0; at + 8 <= bytes.size(); at += 8, ++lane) {
        lanes[lane] = mix(lanes[lane], readAt<std::uint64_t>(bytes, at));
    }
    std::uint64_t tail = 0;  // the last 0 to 7 bytes
    if (at < bytes.size()) std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    // The length tells apart inputs whose tails are equal after zero filling, such as one zero
    // byte and two.
    std::uint64_t sum = mix(lanes[0], tail ^ bytes.size());
    for (std::size_t lane = 1; lane < 4; ++lane) sum = mix(sum, lanes[lane]);
    return sum;
}

DerivedCacheOpenResult DerivedCacheFile::open(const std::filesystem::path& path, std::string_view source) {
    std::shared_ptr<const MappedFile> mapping;
    try {
        mapping = MappedFile::open(path);
    } catch (const std::exception&) {
        return {std::nullopt, DerivedCacheFault::unreadable};
    }
    const std::span<const std::byte> bytes = mapping->bytes();
    // The fixed offsets read below lie inside the header, so this test must come first.
    if (bytes.size() < kHeaderSize) return {std::nullopt, DerivedCacheFault::truncated};
    if (std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0 ||
        readAt<std::uint32_t>(bytes, 8) != kDerivedCacheFormat) {
        return {std::nullopt, DerivedCacheFault::otherFormat};
    }
    if (source.size() != kSourceSize || std::memcmp(bytes.data() + 16, source.data(), kSourceSize) != 0) {
        return {std::nullopt, DerivedCacheFault::otherSource};
    }
    if (readAt<std::uint64_t>(bytes, 80) != bytes.size() - kHeaderSize) {
        return {std::nullopt, DerivedCacheFault::truncated};
    }
    if (checksum64(bytes.subspan(kHeaderSize)) != readAt<std::uint64_t>(bytes, 88)) {
        return {std::nullopt, DerivedCacheFault::checksumDiffers};
    }
    const std::uint64_t count = readAt<std::uint32_t>(bytes, 12);
    // Bounds the table before an entry is read: a payload of 100 bytes has room for at most 4
    // entries.
    if (count > (bytes.size() - kHeaderSize) / kSectionEntrySize) return {std::nullopt, DerivedCacheFault::badSections};
    const std::size_t payloadStart = kHeaderSize + count * kSectionEntrySize;
    std::vector<Section> sections;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kHeaderSize + i * kSectionEntrySize;
        const auto offset = readAt<std::uint64_t>(bytes, entry + 8);
        const auto size = readAt<std::uint64_t>(bytes, entry + 16);
        // The offset is tested against the file size before the subtraction, which then cannot
        // wrap; offset + size could overflow.
        if (offset < payloadStart || offset % kAlignment != 0 || offset > bytes.size() ||
            size > bytes.size() - offset) {
            return {std::nullopt, DerivedCacheFault::badSections};
        }
        sections.push_back(Section{readAt<std::uint32_t>(bytes, entry), bytes.subspan(offset, size)});
    }
    // The pages were all read for the checksum; the sections are read a few
    // at a time from here on, so they need not stay resident.
    mapping->releaseResidentPages();
    // The spans point at the mapped bytes, not at the pointer, so moving it leaves them valid.
    return {DerivedCacheFile(std::move(mapping), std::move(sections)), std::nullopt};
}

std::optional<std::span<const std::byte>> DerivedCacheFile::section(std::uint32_t tag) const {
    // With duplicate tags the section written first is returned.
    for (const Section& section : sections_) {
        if (section.tag == tag) return section.bytes;
    }
    return std::nullopt;
}

std::string DerivedCacheWriter::contents(std::string_view source) const {
    // Header and table are reserved as zeros, so the unused four bytes after each tag stay 0.
    std::string out(kHeaderSize + sections_.size() * kSectionEntrySize, '\0');
    std::size_t entry = kHeaderSize;
    for (const auto& [tag, bytes] : sections_) {
        padToAlignment(out);
        const std::uint64_t offset = out.size();
        const std::uint64_t size = bytes.size();
        // Appending may move the buffer, so out.data() is asked for anew at each write.
        std::memcpy(out.data() + entry, &tag, sizeof tag);
        std::memcpy(out.data() + entry + 8, &offset, sizeof offset);
        std::memcpy(out.data() + entry + 16, &size, sizeof size);
        out += bytes;
        entry += kSectionEntrySize;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(sections_.size());
    // The payload includes the table: one section of 10 bytes starts at 120, ends at 130 and gives
    // 34.
    const std::uint64_t payloadSize = out.size() - kHeaderSize;
    std::memcpy(out.data(), kMagic.data(), kMagic.size());
    std::memcpy(out.data() + 8, &kDerivedCacheFormat, sizeof kDerivedCacheFormat);
    std::memcpy(out.data() + 12, &count, sizeof count);
    std::memcpy(out.data() + 16, source.data(), std::min(source.size(), kSourceSize));
    std::memcpy(out.data() + 80, &payloadSize, sizeof payloadSize);
    // Covers the table and the sections but not the header, so the header fields can be filled in
    // any order.
    const std::uint64_t checksum =
        checksum64(std::as_bytes(std::span<const char>(out.data() + kHeaderSize, payloadSize)));
    std::memcpy(out.data() + 88, &checksum, sizeof checksum);
    return out;
}

}  // namespace orvane::engine
