// Memo of context scores for the sentence lattice.
#pragma once

#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/lookup/flat_string_map.h"
#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::engine {

// contextScore reads at most the last three characters before the word, so
// those three and the word key the score. Every keystroke re-extends the
// same paths by the same words; the memo makes the repeat a hash lookup.
// Capped like the engine's other memos: a store that finds kCapacity keys
// empties it first. Thread rules: engine queue only.
class ContextScoreCache {
public:
    static constexpr std::size_t kCapacity = 16384;

    // contextScore(preceding, text), where `preceding` ends with the text
    // before the word (only its last three characters matter).
    double score(const ContextModel& model, std::string_view preceding, std::string_view text);

    std::size_t size() const { return scores_.size(); }
    void clear() { scores_.clear(); }

private:
    FlatStringMap<double> scores_;
    std::string key_;  // the key being looked up, built in place
};

}  // namespace orvane::engine
