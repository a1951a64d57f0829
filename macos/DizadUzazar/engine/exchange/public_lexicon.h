// The shared public lexicon, reloaded when the main application installs a new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/shared_lexicon_folder.h"
#include "macos/DizadUzazar/engine/decode/public_lexicon_source.h"
#include "macos/DizadUzazar/engine/learning/learning_version.h"
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"

namespace orvane::engine {

// Decoding calls refresh() at its start, so in the common case it must cost
// one comparison: the file is looked at (one stat()) at most once a second,
// measured on the steady clock so that a wall-clock jump backwards cannot stop
// the checks, and read only when its modification time differs from that of
// the file last loaded. A file that is missing, unreadable, larger than
// maximumFileBytes or invalid (public_lexicon_file.h) leaves the loaded words
// in place; an invalid one is read again at each check until it changes. A
// successful load replaces the words whole and advances the learning version,
// so snapshots decoded before it are dropped.
//
// Thread rules: engine queue only (version may be read anywhere).
class PublicLexicon final : public PublicLexiconSource {
public:
    static constexpr const char* fileName = base::kPublicLexiconFileName;
    static constexpr std::uintmax_t maximumFileBytes = 2'097'152;

    struct Statistics {
        std::uint64_t fileChecks = 0;  // stat() calls
        std::uint64_t reads = 0;       // files read and parsed
        std::uint64_t loads = 0;       // files that replaced the words
    };

    // `directory` none: no public lexicon. `standardSyllables` is the
    // engine's set, filled by preparation; every collaborator must outlive this.
    PublicLexicon(std::optional<std::filesystem::path> directory, const base::Clock& clock,
                  const std::set<std::string>& standardSyllables, LearningVersion& version);

    void refresh() override;

    // The words stored under exactly `letters` (syllables joined), in file order.
    std::vector<Entry> words(std::string_view letters) const override;
    const EntryMap& allWords() const { return publicWords_; }

    const Statistics& statistics() const { return statistics_; }
    // Why the newest file was not loaded, none after a load.
    const std::optional<std::string>& lastRejection() const { return lastRejection_; }

private:
    std::optional<std::string> readWithinLimit(const std::filesystem::path& path) const;

    const std::optional<std::filesystem::path> directory_;
    const base::Clock& clock_;
    const std::set<std::string>& standardSyllables_;
    LearningVersion& version_;

    EntryMap publicWords_;
    std::optional<std::int64_t> publicVocabularyStamp_;     // modification time (ns) of the loaded file
    std::optional<base::SteadyTime> lastPublicVocabularyCheck_;  // none: never checked
    Statistics statistics_;
    std::optional<std::string> lastRejection_;
};

}  // namespace orvane::engine
