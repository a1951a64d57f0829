// Sentences recovered when the gathering stages found no whole-input answer.
#pragma once

#include <set>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

struct RecoveryOptions {
    int limit = 0;  // passed along; recovery bounds itself
    bool onlyCorrections = false;
    bool allowCorrections = false;
    bool allowMixedCorrection = false;
    bool useProbabilityModel = false;
};

// Thread rules: engine queue only.
class SentenceRecovery {
public:
    virtual ~SentenceRecovery() = default;
    // Candidates of kinds sentence, partial, sentenceCorrection and
    // mixedSentenceCorrection, to append to the list.
    virtual std::vector<MacOSPinyinCandidate> recover(std::string_view letters, const std::set<int>& boundaries,
                                                      std::string_view context, const RecoveryOptions& options,
                                                      const CancellationProbe& cancelled) const = 0;
};

// No recovery: nothing added.
class NoSentenceRecovery final : public SentenceRecovery {
public:
    std::vector<MacOSPinyinCandidate> recover(std::string_view, const std::set<int>&, std::string_view,
                                              const RecoveryOptions&, const CancellationProbe&) const override {
        return {};
    }
};

}  // namespace orvane::engine
