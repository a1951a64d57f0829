// The engine's own mixed matching, corrections and sentence recovery, joined
// to the decode through its stage interfaces.
#pragma once

#include "macos/DizadUzazar/engine/decode/correction_matcher.h"
#include "macos/DizadUzazar/engine/decode/mixed_syllable_matcher.h"
#include "macos/DizadUzazar/engine/decode/sentence_recovery.h"

namespace orvane::engine {

class MacOSPinyinDecoder;

// Each holds the engine it belongs to (which owns it) and asks it per call,
// so preparation may open and close the stores underneath. Thread rules:
// engine queue only.
class EngineMixedMatching final : public MixedSyllableMatcher {
public:
    explicit EngineMixedMatching(const MacOSPinyinDecoder& engine) : engine_(engine) {}
    std::vector<Entry> alternatePronunciations(std::string_view letters, const std::set<int>& boundaries,
                                               const CancellationProbe& cancelled) const override;
    std::vector<ReadingMatch> mixedMatches(std::string_view letters, const std::set<int>& boundaries,
                                           const MixedMatchOptions& options,
                                           const CancellationProbe& cancelled) const override;

private:
    const MacOSPinyinDecoder& engine_;
};

class EngineCorrections final : public CorrectionMatcher {
public:
    explicit EngineCorrections(const MacOSPinyinDecoder& engine) : engine_(engine) {}
    std::vector<Entry> corrections(std::string_view letters, int limit,
                                   const CancellationProbe& cancelled) const override;

private:
    const MacOSPinyinDecoder& engine_;
};

class EngineSentenceRecovery final : public SentenceRecovery {
public:
    explicit EngineSentenceRecovery(const MacOSPinyinDecoder& engine) : engine_(engine) {}
    std::vector<MacOSPinyinCandidate> recover(std::string_view letters, const std::set<int>& boundaries,
                                              std::string_view context, const RecoveryOptions& options,
                                              const CancellationProbe& cancelled) const override;

private:
    const MacOSPinyinDecoder& engine_;
};

}  // namespace orvane::engine
