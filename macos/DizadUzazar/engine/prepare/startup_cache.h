// What a start reads from the derived cache instead of computing it again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/algo/character_reading_table.h"
#include "macos/DizadUzazar/engine/log/engine_log.h"
#include "macos/DizadUzazar/engine/model/context_prefix_index.h"
#include "macos/DizadUzazar/engine/store/derived_cache_file.h"
#include "macos/DizadUzazar/engine/store/reading_set.h"

namespace orvane::engine {

// The derived cache of one lexicon version, "<lexicon sha256>.derived" in the
// folder beside the initials index's (format in derived_cache_file.h). Each structure is a
// section; a structure missing from the file (a first start, a damaged or
// stale file, a model that changed) is computed by the preparation as before
// and kept here, and save() writes the file again with everything in it.
// A file that fails its checks is never read. Thread rules: preparation only.
class StartupCache {
public:
    enum class Section : std::uint32_t {
        lexiconReadings = 1,    // ReadingSet: every distinct reading of the lexicon
        correctionReadings = 2, // ReadingSet: the readings span matching can find
        correctionFronts = 3,   // ReadingSet: their fronts
        correctionBacks = 4,    // ReadingSet: their backs
        initialsKeys = 5,       // ReadingSet: every key of the initials index
        lexiconWeightSum = 6,   // int64: sum(weight) + count(*) over the entries
        bigramPrefixes = 7,     // model SHA-256 (64), then ContextPrefixIndex bytes
        trigramPrefixes = 8,    // the same for the trigram model
        inventoryWeights = 9,   // InventoryWeights: the syllable and character weights
        bigramSlices = 10,      // model SHA-256 (64), then ContextModelTable::sliceBytes
        trigramSlices = 11,     // the same for the trigram model
        fourgramSlices = 12,    // the same for the fourgram model
        characterReadings = 13, // CharacterReadingTable: the readings of every character
    };
    static constexpr Section kLastSection = Section::characterReadings;

    // The folder of the cache files of every lexicon version: beside the
    // initials index's, so that folder holds only what the index needs.
    static std::filesystem::path folder(const std::filesystem::path& cachesDirectory);

    // Opens the file of `lexiconDigest` in `folder`; a file that fails its
    // checks is logged and left to be replaced.
    static StartupCache open(const std::filesystem::path& folder, std::string_view lexiconDigest, EngineLog& log);
    // A cache that reads nothing and writes nothing (no caches folder).
    StartupCache() = default;

    std::optional<ReadingSet> readingSet(Section section) const;
    std::optional<CharacterReadingTable> characterReadings() const;
    // The bytes of a section as they were kept; none when the file has none.
    std::optional<std::span<const std::byte>> bytes(Section which) const { return section(which); }
    std::optional<std::int64_t> number(Section section) const;
    // The bytes kept under `modelSha256` in a section that starts with the
    // digest of the model file it was derived from; none when none are kept
    // or they were derived from another file.
    std::optional<std::span<const std::byte>> modelSection(Section section, std::string_view modelSha256) const;
    // The prefix index of `table`, whose file has `modelSha256`.
    std::optional<ContextPrefixIndex> prefixIndex(Section section, const ContextModelTable& table,
                                                  std::string_view modelSha256) const;

    void keep(Section section, const ReadingSet& set) { keep(section, set.bytes()); }
    void keep(Section section, std::int64_t number);
    void keep(Section section, const ContextPrefixIndex& index, std::string_view modelSha256) {
        keepForModel(section, modelSha256, index.bytes());
    }
    void keepForModel(Section section, std::string_view modelSha256, std::string bytes);
    void keep(Section section, std::string bytes) { kept_[static_cast<std::uint32_t>(section)] = std::move(bytes); }

    // Writes the file again when something was kept (atomically: a reader
    // sees the old file or the new one); a failure is logged, the start goes on.
    void save(EngineLog& log) const;

private:
    StartupCache(std::filesystem::path path, std::string lexiconDigest, std::optional<DerivedCacheFile> file)
        : path_(std::move(path)), lexiconDigest_(std::move(lexiconDigest)), file_(std::move(file)) {}
    std::optional<std::span<const std::byte>> section(Section section) const;

    std::filesystem::path path_;  // empty: nothing is read or written
    std::string lexiconDigest_;
    std::optional<DerivedCacheFile> file_;
    std::map<std::uint32_t, std::string> kept_;  // computed this start, by section tag
};

}  // namespace orvane::engine
