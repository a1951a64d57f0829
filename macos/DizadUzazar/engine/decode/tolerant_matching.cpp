// Option translation between the decode's stage interfaces and the engine's matchers.
#include "macos/DizadUzazar/engine/decode/tolerant_matching.h"

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"

namespace orvane::engine {

// Forwards the calls of the stage interfaces to the decoder, translating their option structs into
// the matchers' own types on the way. Letters, boundaries, context and the cancellation probe pass
// through unchanged, and results come back as the engine returns them. The adapters hold no state
// but the engine reference, so the engine must outlive them.
std::vector<Entry> EngineMixedMatching::alternatePronunciations(std::string_view letters,
                                                                const std::set<int>& boundaries,
                                                                const CancellationProbe& cancelled) const {
    return engine_.alternatePronunciations(letters, boundaries, cancelled);
}

std::vector<ReadingMatch> EngineMixedMatching::mixedMatches(std::string_view letters, const std::set<int>& boundaries,
                                                            const MixedMatchOptions& options,
                                                            const CancellationProbe& cancelled) const {
    MixedMatcher::Options translated;
    translated.limit = options.limit;
    // Any coverage other than prefix turns into whole input, so a value added to the interface
    // enum needs its own case here.
    translated.coverage = options.coverage == MixedMatchOptions::Coverage::prefix ? MixedCoverage::prefix
                                                                                  : MixedCoverage::wholeInput;
    // Allowed correction means one syllable at most in the matcher's terms; any other value
    // switches it off.
    translated.correction = options.correction == MixedMatchOptions::Correction::allowed
                                ? MixedCorrection::oneSyllable
                                : MixedCorrection::off;
    return engine_.mixedMatches(letters, boundaries, translated, cancelled);
}

// Takes no boundaries, so separators have no influence on this lookup.
std::vector<Entry> EngineCorrections::corrections(std::string_view letters, int limit,
                                                  const CancellationProbe& cancelled) const {
    return engine_.corrections(letters, limit, cancelled);
}

std::vector<MacOSPinyinCandidate> EngineSentenceRecovery::recover(std::string_view letters,
                                                                  const std::set<int>& boundaries,
                                                                  std::string_view context,
                                                                  const RecoveryOptions& options,
                                                                  const CancellationProbe& cancelled) const {
    using Options = RecoverySearch::Options;
    Options translated;
    // Independent of the span setting below: for a long unclean input without a complete
    // candidate, RecoveryStage allows corrections but does not restrict the results to them.
    translated.results = options.onlyCorrections ? Options::Results::onlyCorrections : Options::Results::all;
    translated.spanCorrections = options.allowCorrections ? Options::SpanCorrections::on : Options::SpanCorrections::off;
    translated.mixedCorrection = options.allowMixedCorrection ? MixedCorrection::oneSyllable : MixedCorrection::off;
    // RecoveryStage fills this flag from the decode state, so recovered sentences follow the
    // decode's own choice of word scores. options.limit is not carried over.
    translated.wordScores =
        options.useProbabilityModel ? Options::WordScores::probabilityModel : Options::WordScores::lexical;
    return engine_.recover(letters, boundaries, context, translated, cancelled);
}

}  // namespace orvane::engine
