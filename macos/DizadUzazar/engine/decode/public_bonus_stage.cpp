// Public-lexicon bonus.
#include "macos/DizadUzazar/engine/decode/public_bonus_stage.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "macos/DizadUzazar/engine/text/joined_reading.h"

namespace orvane::engine {
namespace {

// Raises the scores of candidates that the public lexicon also holds for these letters. It adds no
// candidates itself, so only those already in the state when it runs can gain.
constexpr double kBonusShare = 0.5;
constexpr double kBonusCap = 4.0;

// The reading is part of the key, so a text with two pronunciations gets the bonus only for the
// one listed.
std::string textReadingKey(const std::string& text, const std::vector<std::string>& reading) {
    std::string key = text + ":";
    appendJoinedReading(key, reading);
    return key;
}

}  // namespace

StageOutcome PublicBonusStage::run(DecodeState& state) const {
    std::map<std::string, std::int64_t> heaviest;
    for (const Entry& entry : resources_.extensions.publicLexicon->words(state.letters)) {
        const auto [slot, inserted] = heaviest.try_emplace(textReadingKey(entry.text, entry.syllables), entry.weight);
        if (!inserted) slot->second = std::max(slot->second, entry.weight);
    }
    if (heaviest.empty()) return StageOutcome::proceed;
    for (MacOSPinyinCandidate& candidate : state.candidates) {
        if (candidate.kind == MacOSPinyinCandidate::Kind::user || candidate.consumed != state.n()) continue;
        const auto found = heaviest.find(textReadingKey(candidate.text, candidate.reading));
        if (found == heaviest.end()) continue;
        // A weight of 99 adds 0.5 * ln 100, about 2.3; from a weight of about 2980 on, the cap of
        // 4 holds.
        candidate.score += std::min(kBonusShare * logWeight(found->second), kBonusCap);
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
