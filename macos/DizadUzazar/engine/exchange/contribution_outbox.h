// The contribution outbox: phrases the user built, waiting for the main
// application to upload them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/instant.h"
#include "base/shared_lexicon_folder.h"
#include "macos/DizadUzazar/engine/exchange/contribution_directory.h"

namespace orvane::engine {

// Files, both in the contribution directory:
//
//   "lexicon.config.json" (read; written by the main application):
//     {"user_id": integer >= 1, "enabled": boolean, "configured_ms": number}
//     Nothing is recorded unless "enabled" is true and "user_id" is a JSON
//     integer of at least 1: the id becomes part of a file name, so nothing
//     but digits may reach it. "configured_ms" (milliseconds since 1970,
//     missing or not a number: 0) is when the user agreed; phrases built
//     earlier are not recorded.
//
//   "lexicon.outbox.<user_id>.json" (written here only; the main application
//     reads it): a compact JSON array of objects, one per contribution:
//       {"term": phrase, "reading": "syl'syl", "day": "yyyy-MM-dd" (UTC),
//        "uses": 1 ... 20, "corrections": 0, "source": "constructed_phrase",
//        "selection_count": selections that built it the first time}
//     After every write: at most 2000 entries, in the order first written; one
//     entry per term, reading and day; at most 200 entries per day; no entry
//     with another "source" or a "day" more than 29 days before now.
//     Each write replaces the file atomically (temporary file, then rename),
//     owner-only.
//
// Reading the outbox: a missing file starts from an empty array, and so does
// one that is readable but not an array of objects (the application cannot
// use it either). An outbox that exists but cannot be read (permissions, I/O)
// is left alone and this one contribution is dropped: starting over would
// overwrite every contribution still waiting in it.
//
// Thread rules: engine queue only.
class ContributionOutbox {
public:
    static constexpr const char* configFileName = base::kLexiconConfigFileName;
    static constexpr std::size_t maximumEntries = 2000;
    static constexpr std::size_t maximumEntriesPerDay = 200;
    static constexpr std::int64_t maximumUses = 20;
    static constexpr std::int64_t keptSeconds = 29 * 86'400;

    enum class Outcome {
        appended,          // a new entry
        usesRaised,        // the entry of that phrase, reading and day counted once more
        suppressed,        // the environment guard (ContributionPolicy::suppressed) or no directory
        invalidPhrase,     // not 2 ... 16 Chinese characters, one per standard syllable
        notContributing,   // no usable configuration, switched off, or no valid user id
        beforeConsent,     // built before contributing was configured
        dayFull,           // 200 entries for that day already
        outboxUnreadable,  // the outbox exists but cannot be read; left as it was
        writeFailed,       // the contribution is lost, the old outbox stays
    };

    ContributionOutbox(std::optional<std::filesystem::path> directory, ContributionPolicy policy,
                       const base::Clock& clock);

    Outcome record(std::string_view phrase, const std::vector<std::string>& reading, int selectionCount,
                   base::Instant recordedAt, const std::set<std::string>& standardSyllables) const;

    static std::string outboxFileName(std::int64_t userId);

private:
    const std::optional<std::filesystem::path> directory_;
    const ContributionPolicy policy_;
    const base::Clock& clock_;
};

// "yyyy-MM-dd" of `instant` in UTC.
std::string utcDay(base::Instant instant);

}  // namespace orvane::engine
