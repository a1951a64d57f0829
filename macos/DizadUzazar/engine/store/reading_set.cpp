// Sorted reading hashes behind a presence bitset and a bucket index.
#include "macos/DizadUzazar/engine/store/reading_set.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "macos/DizadUzazar/engine/text/fnv1a.h"

namespace orvane::engine {

std::uint64_t ReadingSet::hash(std::string_view reading) { return fnv1a(reading); }

// Least significant byte first, a byte per pass: the sets are built at
// preparation from up to 700 000 hashes each, where a comparison sort took
// most of their time.
void ReadingSet::sortHashes(std::vector<std::uint64_t>& hashes) {
    std::vector<std::uint64_t> sorted(hashes.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 257> starts{};
        // Counting each byte one slot up makes the running sum below turn starts[b] into the
        // number of hashes with a smaller byte. Bytes 2, 0, 2 give starts[0] = 0 and starts[2] =
        // 1, so the two 2s go to places 1 and 2.
        for (const std::uint64_t h : hashes) ++starts[((h >> shift) & 0xff) + 1];
        for (std::size_t byte = 0; byte < 256; ++byte) starts[byte + 1] += starts[byte];
        // Walking forward keeps hashes with equal bytes in the order the earlier passes gave them;
        // without that the lower bytes' sorting would be lost.
        for (const std::uint64_t h : hashes) sorted[starts[(h >> shift) & 0xff]++] = h;
        hashes.swap(sorted);
    }
}

ReadingSet& ReadingSet::operator=(const ReadingSet& other) {
    if (this == &other) return *this;
    added_ = other.added_;
    // Reads through the other set's spans, not its vectors, so tables lying in a mapping are
    // copied too and the copy needs no owner.
    ownHashes_.assign(other.hashes_.begin(), other.hashes_.end());
    ownPresence_.assign(other.presence_.begin(), other.presence_.end());
    ownBucketStarts_.assign(other.bucketStarts_.begin(), other.bucketStarts_.end());
    owner_.reset();
    pointAtOwnTables();
    return *this;
}

// Must run after every refill of the vectors, since assigning to them can move their storage and
// leave the spans dangling.
void ReadingSet::pointAtOwnTables() {
    hashes_ = ownHashes_;
    presence_ = ownPresence_;
    bucketStarts_ = ownBucketStarts_;
}

void ReadingSet::seal() {
    // An empty presence table means never sealed, so a first seal builds the tables even when
    // nothing was added.
    if (!presence_.empty() && std::all_of(added_.begin(), added_.end(), [this](std::uint64_t h) {
            return std::binary_search(hashes_.begin(), hashes_.end(), h);
        })) {
        added_ = {};  // sealed already, nothing new: the tables (perhaps mapped) stay as they are
        return;
    }
    sortHashes(added_);
    std::vector<std::uint64_t> hashes;
    hashes.reserve(hashes_.size() + added_.size());
    // Both inputs must be sorted here. The old hashes may lie in the mapping, so they are merged
    // out before owner_ lets go of it.
    std::merge(hashes_.begin(), hashes_.end(), added_.begin(), added_.end(), std::back_inserter(hashes));
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    hashes.shrink_to_fit();
    added_ = {};
    owner_.reset();
    ownHashes_ = std::move(hashes);
    ownPresence_.assign(kPresenceWords, 0);
    for (const std::uint64_t h : ownHashes_) {
        // A hash whose low 21 bits are 70 sets bit 6 of word 1.
        ownPresence_[presenceOf(h) / 64] |= std::uint64_t{1} << (presenceOf(h) % 64);
    }
    ownBucketStarts_.assign(kBucketStarts, 0);
    std::size_t next = 0;
    // Hashes in buckets 0, 0 and 2 give the starts 0, 2, 2, 3, and 3 from there on: an empty
    // bucket starts where the next one does. The extra last entry lies above every bucket number,
    // so it equals the hash count, which view() checks.
    for (std::size_t bucket = 0; bucket < kBucketStarts; ++bucket) {
        while (next < ownHashes_.size() && bucketOf(ownHashes_[next]) < bucket) ++next;
        ownBucketStarts_[bucket] = static_cast<std::uint32_t>(next);
    }
    pointAtOwnTables();
}

std::string ReadingSet::bytes() const {
    std::string out;
    const std::uint64_t count = hashes_.size();
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    // An empty span may have no data pointer at all.
    if (!hashes_.empty()) out.append(reinterpret_cast<const char*>(hashes_.data()), hashes_.size_bytes());
    if (!presence_.empty()) out.append(reinterpret_cast<const char*>(presence_.data()), presence_.size_bytes());
    if (!bucketStarts_.empty()) {
        out.append(reinterpret_cast<const char*>(bucketStarts_.data()), bucketStarts_.size_bytes());
    }
    // The bucket starts take 65537 * 4 bytes, which leaves 4 over a multiple of 8, so a sealed set
    // gets 4 zero bytes; the outer remainder adds none when the size already fits.
    out.append((8 - out.size() % 8) % 8, '\0');
    return out;
}

std::optional<ReadingSet> ReadingSet::view(std::span<const std::byte> bytes, std::shared_ptr<const void> owner) {
    // The tables are read in place as 64-bit words, so the start must be 8-byte aligned.
    if (bytes.size() < 8 || reinterpret_cast<std::uintptr_t>(bytes.data()) % 8 != 0) return std::nullopt;
    std::uint64_t count = 0;
    std::memcpy(&count, bytes.data(), sizeof count);
    const std::size_t tables = kPresenceWords * 8 + kBucketStarts * 4;
    // Dividing the room instead of multiplying the count keeps a huge count from overflowing, and
    // passing that test first keeps the subtraction after it from wrapping below zero.
    if (count > (bytes.size() - 8) / 8 || bytes.size() - 8 - count * 8 < tables) return std::nullopt;
    const std::byte* at = bytes.data() + 8;
    ReadingSet set;
    set.hashes_ = {reinterpret_cast<const std::uint64_t*>(at), static_cast<std::size_t>(count)};
    at += count * 8;
    set.presence_ = {reinterpret_cast<const std::uint64_t*>(at), kPresenceWords};
    at += kPresenceWords * 8;
    set.bucketStarts_ = {reinterpret_cast<const std::uint32_t*>(at), kBucketStarts};
    // A bucket start past the hashes would let a lookup read beyond them.
    if (set.bucketStarts_.back() != count) return std::nullopt;
    set.owner_ = std::move(owner);
    return set;
}

bool ReadingSet::mayHold(std::string_view reading) const {
    if (presence_.empty()) return false;  // not sealed: holds nothing yet
    const std::uint64_t h = hash(reading);
    if ((presence_[presenceOf(h) / 64] >> (presenceOf(h) % 64) & 1) == 0) return false;
    const std::uint32_t first = bucketStarts_[bucketOf(h)];
    // The top bucket, 65535, has a next entry too, thanks to the extra one at the end.
    const std::uint32_t last = bucketStarts_[bucketOf(h) + 1];
    if (first > last || last > hashes_.size()) return true;  // never a false no
    return std::binary_search(hashes_.begin() + first, hashes_.begin() + last, h);
}

}  // namespace orvane::engine
