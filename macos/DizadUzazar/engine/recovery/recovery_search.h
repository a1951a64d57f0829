// Sentence recovery: a whole-input path search that may abbreviate, mix full
// and abbreviated syllables, correct typing errors and skip one doubled key.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/algo/syllable_sets.h"
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"
#include "macos/DizadUzazar/engine/lookup/mixed_matcher.h"
#include "macos/DizadUzazar/engine/lookup/typing_corrections.h"
#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/model_word_score.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"
#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/recovery/recovery_carry.h"
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"
#include "macos/DizadUzazar/engine/recovery/recovery_word_scores.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// What the search reads of the engine; references valid for one call.
struct RecoverySources {
    const LexiconLookup& lookup;
    const MixedMatcher& mixed;
    const TypingCorrections& corrections;
    const ContextModel& model;
    ModelWordCache& modelWordCache;
    SyllableSets syllables;
    double wordPenalty = 20;
    // Filled across searches; cleared by the owner with the model or the penalty.
    RecoveryWordScores& wordScores;
    // The last search; cleared by the owner with the word scores and on
    // learning and vocabulary changes.
    RecoveryCarry& carry;
    // Changes whenever the lexicon, vocabulary or learning the lookups read
    // changes (a second guard beside the owner's clearing).
    std::string generation;
};

// Thread rules: engine queue only; one search per decode call.
class RecoverySearch {
public:
    struct Options {
        // Return only corrected and mixed-correction sentences; rank corrected
        // paths by their literal score unless mixed correction is on.
        enum class Results { all, onlyCorrections } results = Results::all;
        // Add the error-tolerant span matches to every span.
        enum class SpanCorrections { off, on } spanCorrections = SpanCorrections::off;
        // One corrected syllable in mixed matches; widens the beam, lowers the
        // correction penalty and scores words with the probability model.
        MixedCorrection mixedCorrection = MixedCorrection::off;
        enum class WordScores { lexical, probabilityModel } wordScores = WordScores::lexical;
    };

    static constexpr int kLongestSpan = 24;
    static constexpr double kDoubledKeyPenalty = 8.0;
    static constexpr double kUntypedLetterCharge = 3.0;
    static constexpr double kContextWeight = 0.55;

    explicit RecoverySearch(const RecoverySources& sources) : sources_(sources) {}

    // At most one clean sentence, the words that start the input (both only
    // for Results::all), one corrected sentence and three mixed-correction
    // sentences, in that order. Empty when cancelled at any offset.
    std::vector<MacOSPinyinCandidate> recover(std::string_view input, const std::set<int>& boundaries,
                                              std::string_view context, const Options& options,
                                              const CancellationProbe& cancelled) const;

private:
    struct Call;
    struct Gathered;
    std::string stampOf(const Call& call) const;
    // The finished list of `offset`: carried over when nothing it is built
    // from changed, otherwise gathered from the offsets before it.
    void settle(Call& call, int offset) const;
    bool builtAsBefore(const Call& call, int offset) const;
    void gather(Call& call, int offset) const;
    void skipDoubledKey(Call& call, int from, Gathered& there) const;
    // Reads the span of an expanded offset and how its matches differ from
    // the last search's there.
    void readSpan(Call& call, int offset) const;
    RecoveryCarry::Matches spanMatches(Call& call, int offset) const;
    std::vector<ReadingMatch> gatherSpanMatches(Call& call, std::string_view span,
                                                const std::set<int>& relativeBoundaries) const;
    // One-syllable words of the longest syllable beginning among the first
    // `letters` of the span, best first.
    RecoveryCarry::Matches completions(Call& call, std::string_view letters) const;
    std::vector<ReadingMatch> gatherCompletions(Call& call, std::string_view letters) const;
    RecoveryCarry::Matches correctedSpans(Call& call, std::string_view span, const std::set<int>& relative) const;
    // Nothing reads the span: the letter as a corrected one-letter syllable.
    std::vector<ReadingMatch> fallbackMatches(Call& call, char letter) const;
    void addFirstWords(Call& call, const std::vector<ReadingMatch>& matches) const;
    // Adds to `there` the paths the match grows from `offset`.
    void expand(Call& call, int offset, const ReadingMatch& match, Gathered& there) const;
    // Fixes, for the paths the offset expands, the text before a new word.
    void prepareExpansion(Call& call, int offset) const;
    static RecoveryWordScores::WordKey wordKey(const Entry& entry);
    static bool usesModel(const Call& call);
    double wordScore(Call& call, int offset, std::size_t pathIndex, const Entry& entry,
                     const RecoveryWordScores::WordKey& key) const;
    // The score of the word being expanded (`entry`) after path `pathIndex` of `offset`.
    double freshWordScore(const Call& call, std::size_t offset, std::size_t pathIndex, const Entry& entry) const;
    // No preceding text scores the word above this; none when unbounded.
    std::optional<double> wordScoreCeiling(const Call& call, const Entry& entry) const;
    std::vector<MacOSPinyinCandidate> results(Call& call) const;

    const RecoverySources& sources_;
};

}  // namespace orvane::engine
