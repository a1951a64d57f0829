// Reading structures from the derived cache and writing it again.
#include "macos/DizadUzazar/engine/prepare/startup_cache.h"

#include <cstring>

#include "base/atomic_file.h"

namespace orvane::engine {
namespace {

// Serves structures from a per-lexicon cache file and writes a new file from what was kept during
// this start. Lookups go through section(), and an absent file, section or matching model digest
// gives none, so the caller can derive the data itself. Results kept with keep() or keepForModel()
// reach the disk only when save() runs, which merges them with the sections of the opened file.
constexpr std::size_t kDigestSize = 64;

}  // namespace

std::filesystem::path StartupCache::folder(const std::filesystem::path& cachesDirectory) {
    return cachesDirectory / "com.plaxon.inputmethod.vernio" / "derived-v1";
}

StartupCache StartupCache::open(const std::filesystem::path& folder, std::string_view lexiconDigest,
                                EngineLog& log) {
    std::filesystem::path path = folder / (std::string(lexiconDigest) + ".derived");
    std::error_code error;
    // A missing file is no fault and is not logged; the path is still stored so that save() can
    // create it.
    if (!std::filesystem::exists(path, error)) return StartupCache(std::move(path), std::string(lexiconDigest), {});
    DerivedCacheOpenResult opened = DerivedCacheFile::open(path, lexiconDigest);
    // A faulty file only costs its contents: the cache object is still returned, and the fault is
    // logged at info level.
    if (opened.fault) {
        log.info("Orvane pinyin derived cache " + path.filename().string() + " " +
                 std::string(describe(*opened.fault)) + "; rebuilding it");
    }
    return StartupCache(std::move(path), std::string(lexiconDigest), std::move(opened.file));
}

std::optional<std::span<const std::byte>> StartupCache::section(Section section) const {
    if (!file_) return std::nullopt;
    return file_->section(static_cast<std::uint32_t>(section));
}

std::optional<ReadingSet> StartupCache::readingSet(Section which) const {
    const auto bytes = section(which);
    if (!bytes) return std::nullopt;
    // The view is given the mapping along with the bytes because they lie inside it. `file_` is
    // set here, since section() returns none without it.
    return ReadingSet::view(*bytes, file_->mapping());
}

std::optional<CharacterReadingTable> StartupCache::characterReadings() const {
    const auto bytes = section(Section::characterReadings);
    if (!bytes) return std::nullopt;
    return CharacterReadingTable::view(*bytes, file_->mapping());
}

std::optional<std::int64_t> StartupCache::number(Section which) const {
    const auto bytes = section(which);
    // Any size other than 8 bytes is treated as absent, so the copy below neither overruns nor
    // leaves part of the value unset.
    if (!bytes || bytes->size() != sizeof(std::int64_t)) return std::nullopt;
    std::int64_t value = 0;
    std::memcpy(&value, bytes->data(), sizeof value);
    return value;
}

std::optional<std::span<const std::byte>> StartupCache::modelSection(Section which,
                                                                     std::string_view modelSha256) const {
    const auto bytes = section(which);
    // Both lengths are checked before memcmp, which therefore stays within the 64 digest bytes on
    // either side.
    if (!bytes || bytes->size() < kDigestSize || modelSha256.size() != kDigestSize ||
        std::memcmp(bytes->data(), modelSha256.data(), kDigestSize) != 0) {
        return std::nullopt;  // none yet, or derived from another model file
    }
    // Callers see only the payload: a section of 200 bytes yields the last 136.
    return bytes->subspan(kDigestSize);
}

std::optional<ContextPrefixIndex> StartupCache::prefixIndex(Section which, const ContextModelTable& table,
                                                            std::string_view modelSha256) const {
    const auto bytes = modelSection(which, modelSha256);
    if (!bytes) return std::nullopt;
    return ContextPrefixIndex::view(table, *bytes, file_->mapping());
}

void StartupCache::keep(Section which, std::int64_t number) {
    std::string bytes;
    appendRaw(bytes, number);
    // Passing a string selects the overload that stores bytes, so a number is kept like any other
    // section.
    keep(which, std::move(bytes));
}

void StartupCache::keepForModel(Section which, std::string_view modelSha256, std::string bytes) {
    if (modelSha256.size() != kDigestSize) return;  // nothing to name it by
    // The digest's 64 bytes keep what follows at a multiple of 8.
    keep(which, std::string(modelSha256) + bytes);
}

void StartupCache::save(EngineLog& log) const {
    // With nothing new kept, the existing file is left as it is.
    if (kept_.empty() || path_.empty()) return;
    DerivedCacheWriter writer;
    // Goes through the tags in ascending order up to kLastSection; a section with a higher tag
    // would be left out of the new file, so that constant has to follow when one is added.
    for (std::uint32_t tag = static_cast<std::uint32_t>(Section::lexiconReadings);
         tag <= static_cast<std::uint32_t>(kLastSection); ++tag) {
        // A section kept in this run wins over the one in the opened file.
        if (const auto found = kept_.find(tag); found != kept_.end()) {
            writer.add(tag, found->second);
        } else if (const auto bytes = section(static_cast<Section>(tag))) {
            // The new file replaces the old one whole, so sections that were not kept again are
            // copied over or they would be lost.
            writer.add(tag, std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        }
    }
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    if (error) {
        log.error("Orvane pinyin derived cache folder not created: " + error.message());
        return;
    }
    // A failed write is only logged, as the cache can be derived again at a later start.
    if (const auto failure = base::writeFileAtomically(path_, writer.contents(lexiconDigest_))) {
        log.error("Orvane pinyin derived cache " + path_.filename().string() + " not written: " + failure->message);
    }
}

}  // namespace orvane::engine
