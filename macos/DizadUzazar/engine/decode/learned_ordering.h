// The user's remembered selections moving candidates forward.
#pragma once

#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"

namespace orvane::engine {

enum class RawConsumedRule {
    ignore,   // match selections by text, reading and consumed letters
    require,  // also by the raw typing they covered
};

// Thread rules: engine queue only.
class LearnedOrdering {
public:
    virtual ~LearnedOrdering() = default;
    virtual std::vector<MacOSPinyinCandidate> preferLearnedCandidates(std::vector<MacOSPinyinCandidate> candidates,
                                                                      std::string_view letters,
                                                                      RawConsumedRule rule) const = 0;
};

// Nothing learned yet: the order stands.
class NoLearnedOrdering final : public LearnedOrdering {
public:
    std::vector<MacOSPinyinCandidate> preferLearnedCandidates(std::vector<MacOSPinyinCandidate> candidates,
                                                              std::string_view, RawConsumedRule) const override {
        return candidates;
    }
};

}  // namespace orvane::engine
