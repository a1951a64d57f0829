// Sentence recovery: a whole-input path search that may abbreviate, mix full
// and abbreviated syllables, correct typing errors and skip one doubled key.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"
#include "macos/DizadUzazar/engine/recovery/recovery_search_options.h"
#include "macos/DizadUzazar/engine/recovery/recovery_sources.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// Walks the letter offsets in order: each offset's list of paths is carried
// over from the last search when nothing it is built from changed, or else
// gathered from the offsets before it (SpanMatchReader gives the words that
// start at an offset, PathExpander grows its paths by them, GatheredPaths
// prunes what reaches the next). Thread rules: engine queue only; one
// search per decode call.
class RecoverySearch {
public:
    using Options = RecoverySearchOptions;

    static constexpr double kDoubledKeyPenalty = 8.0;

    explicit RecoverySearch(const RecoverySources& sources) : sources_(sources) {}

    // At most one clean sentence, the words that start the input (both only
    // for Results::all), one corrected sentence and three mixed-correction
    // sentences, in that order. Empty when cancelled at any offset.
    std::vector<MacOSPinyinCandidate> recover(std::string_view input, const std::set<int>& boundaries,
                                              std::string_view context, const Options& options,
                                              const CancellationProbe& cancelled) const;

private:
    struct Call;
    std::string stampOf(const Call& call) const;
    // The finished list of `offset`: carried over when nothing it is built
    // from changed, otherwise gathered from the offsets before it.
    void settle(Call& call, int offset) const;
    bool builtAsBefore(const Call& call, int offset) const;
    void gather(Call& call, int offset) const;
    // Adds the paths of `from` that skip its doubled key.
    void skipDoubledKey(Call& call, int from) const;
    // Reads the span of an expanded offset and how its matches differ from
    // the last search's there.
    void readSpan(Call& call, int offset) const;

    const RecoverySources& sources_;
};

}  // namespace orvane::engine
