// The pinyin engine: one process-wide object holding the lexicon, its index,
// the models, the caches and the learning state.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/clock.h"
#include "base/instant.h"
#include "macos/DizadUzazar/engine/exchange/contribution_outbox.h"
#include "macos/DizadUzazar/engine/exchange/public_lexicon.h"
#include "macos/DizadUzazar/engine/learning/learned_candidate_order.h"
#include "macos/DizadUzazar/engine/learning/learning_version.h"
#include "macos/DizadUzazar/engine/learning/selection_learning.h"
#include "macos/DizadUzazar/engine/decode/decode_extensions.h"
#include "macos/DizadUzazar/engine/decode/decode_state.h"
#include "macos/DizadUzazar/engine/decode/lattice_carry.h"
#include "macos/DizadUzazar/engine/log/engine_log.h"
#include "macos/DizadUzazar/engine/personal/macos_personal_lexicon.h"
#include "macos/DizadUzazar/engine/lookup/exact_lookup_cache.h"
#include "macos/DizadUzazar/engine/store/reading_set.h"
#include "macos/DizadUzazar/engine/lookup/correction_span_cache.h"
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"
#include "macos/DizadUzazar/engine/lookup/mixed_matcher.h"
#include "macos/DizadUzazar/engine/recovery/recovery_search.h"
#include "macos/DizadUzazar/engine/algo/syllable_codes.h"
#include "macos/DizadUzazar/engine/algo/syllable_edit_cache.h"
#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"
#include "macos/DizadUzazar/engine/model/context_score_cache.h"
#include "macos/DizadUzazar/engine/model/model_word_score.h"
#include "macos/DizadUzazar/engine/prepare/environment.h"
#include "macos/DizadUzazar/engine/prepare/preparation_step.h"
#include "macos/DizadUzazar/engine/algo/character_reading_table.h"
#include "macos/DizadUzazar/engine/algo/syllable_inventory.h"
#include "macos/DizadUzazar/engine/records/decode_error.h"
#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/records/learned_phrase.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"
#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/records/selection_event.h"
#include "macos/DizadUzazar/engine/store/initials_index.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine/store/typing_vocabulary.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preference_watching.h"

namespace orvane::engine {

class StartupCache;

// Thread rules: every member runs on the process's one engine queue (the
// JobQueue its workers share), except storedLearningVersion(), which any
// thread may read. Decoding and lookups read through const; preparation and
// learning are the writers. The memo caches are mutable because filling them
// does not change any answer.
class MacOSPinyinDecoder {
public:
    using Entry = engine::Entry;
    using ReadingMatch = engine::ReadingMatch;
    using DecodeError = engine::DecodeError;

    // A preference store with its change notices (usually one FilePreferenceStore).
    struct PreferenceAccess {
        prefs::PreferenceStore& store;
        prefs::PreferenceWatching& watching;
    };

    struct Options {
        // Run in order after the context models and the character model
        // (the supplementary vocabulary); the learning suite is read after them.
        std::vector<std::unique_ptr<PreparationStep>> laterSteps;
        // The learning suite and the application's domain live here; none:
        // a file store under the preferences root the environment names
        // ($ORVANE_PREFERENCES_DIR, else $HOME/Library/Preferences).
        std::optional<PreferenceAccess> preferences;
        // Wall time for learning and contributions, steady time for the
        // public lexicon's checks; none: the system clock.
        const base::Clock* clock = nullptr;
        // Stages that join the decode through small interfaces. An empty
        // personal lexicon, public lexicon or learned ordering slot gets the
        // engine's own (MacOSPersonalLexicon, PublicLexicon, the learning);
        // the three tolerant slots get the engine's own unless
        // `tolerantStages` is off; any other empty slot answers its neutral result.
        DecodeExtensions extensions;
        // Mixed matching, whole-input corrections and sentence recovery, the
        // engine's own. Off leaves exactly typed results as they are, at
        // about a tenth of the time per keystroke: for comparisons.
        enum class TolerantStages { off, on };
        TolerantStages tolerantStages = TolerantStages::on;
    };

    // The one process-wide engine, created on first use (thread-safe), reading
    // the process environment and logging to the system log stand-in.
    static MacOSPinyinDecoder& shared();

    // Reads the three scoring weights, the learning suite's name, the
    // application's domain and the shared lexicon folder from `environment`
    // now; the resource and caches folders are read from it at every
    // preparation. Every collaborator must outlive the engine.
    MacOSPinyinDecoder(const Environment& environment, EngineLog& log, Options options);
    MacOSPinyinDecoder(const Environment& environment, EngineLog& log)
        : MacOSPinyinDecoder(environment, log, Options()) {}
    MacOSPinyinDecoder(const MacOSPinyinDecoder&) = delete;
    MacOSPinyinDecoder& operator=(const MacOSPinyinDecoder&) = delete;

    // Verifies the lexicon against its manifest, opens it, derives the syllable
    // inventory, builds or opens the initials index, loads the context models,
    // builds the character model and runs the later steps.
    // False after a failure: failureReason() says why, a log line says the same,
    // both connections are closed and the next call starts over. After one
    // success every call answers true at once without reading anything.
    bool prepare();

    bool isReady() const { return db_.has_value(); }

    // Turns typed pinyin into ranked candidates. `input` is the composition as
    // typed (letters in any case, "'" or "′" between syllables); `context` the
    // committed text before it; `limit` the most candidates to answer (below 1:
    // none). A `candidateFilter` switches scoring to the probability model and
    // decides which candidates survive; `displayFilter` then filters again.
    // Never fails: an unprepared engine, an empty input or a cancellation seen
    // by `cancelled` give fewer or no candidates. Engine queue only.
    MacOSPinyinSnapshot decode(std::string_view input, std::string_view context, int limit,
                               const CandidateFilter& candidateFilter, const CandidateFilter& displayFilter,
                               const CancellationProbe& cancelled) const;

    // The lexicon lookup; see LexiconLookup. Empty before preparation.
    std::vector<Entry> entries(std::string_view input, LookupMode mode, std::int32_t limit,
                               const CancellationProbe& cancelled) const;
    std::vector<std::string> preferredWords(std::string_view input) const;

    // Tolerant matching; see MixedSyllableEdits, MixedMatcher,
    // AlternatePronunciations, TypingCorrections and RecoverySearch. Each
    // answers empty before preparation. Engine queue only.
    std::vector<std::string> mixedSyllableEdits(std::string_view syllable) const;
    std::vector<ReadingMatch> mixedMatches(std::string_view input, const std::set<int>& boundaries,
                                           const MixedMatcher::Options& options,
                                           const CancellationProbe& cancelled) const;
    std::vector<Entry> alternatePronunciations(std::string_view input, const std::set<int>& boundaries,
                                               const CancellationProbe& cancelled) const;
    std::vector<ReadingMatch> correctedSpans(std::string_view input, const std::set<int>& boundaries,
                                             const CancellationProbe& cancelled) const;
    std::vector<Entry> corrections(std::string_view input, int limit, const CancellationProbe& cancelled) const;
    std::vector<MacOSPinyinCandidate> recover(std::string_view input, const std::set<int>& boundaries,
                                              std::string_view context, const RecoverySearch::Options& options,
                                              const CancellationProbe& cancelled) const;
    std::size_t mixedSyllableEditsCacheSize() const { return mixedSyllableEditsCache_.size(); }
    std::size_t correctionSpanCacheSize() const { return correctionSpanCache_.size(); }
    // Learning calls this: a recorded choice changes which corrections come first.
    void clearCorrectionSpanCache() { correctionSpanCache_.clear(); }

    double wordPenalty() const { return wordPenalty_; }
    double initialsContextWeight() const { return initialsContextWeight_; }
    double lexicalContextWeight() const { return lexicalContextWeight_; }
    const std::string& version() const { return version_; }
    const std::optional<std::string>& failureReason() const { return failureReason_; }
    const SyllableWeights& syllableWeights() const { return syllableWeights_; }
    const std::set<std::string>& standardSyllables() const { return standardSyllables_; }
    const std::set<std::string>& syllablePrefixes() const { return syllablePrefixes_; }
    const CharacterReadingTable& characterReadings() const { return characterReadings_; }
    const CharacterWeights& characterWeights() const { return characterWeights_; }
    const LexiconDatabase* lexiconDatabase() const { return db_ ? &*db_ : nullptr; }
    const InitialsIndex* initialsIndex() const { return initialDB_ ? &*initialDB_ : nullptr; }
    std::size_t exactCacheSize() const { return exactCache_.size(); }
    const ContextModel& contextModel() const { return contextModel_; }
    std::size_t modelWordCacheSize() const { return modelWordCache_.size(); }
    // The engine's own copy of the spelling table, filled by a successful preparation.
    const PinyinSpellingModel& spellingModel() const { return spelling_; }
    // Any thread (under the version's lock).
    std::int64_t storedLearningVersion() const { return learningVersion_.current(); }

    // Learning (see SelectionLearning). Each change advances the learning
    // version and empties the correction-span cache; a learned phrase is
    // then offered to the contribution outbox, whose answer comes back (none
    // when the phrase was not learned).
    LearningOutcome recordSelection(std::string_view text, std::string_view input,
                                    const MacOSPinyinCandidate* candidate, SelectionAction action,
                                    base::Instant recordedAt);
    std::optional<ContributionOutbox::Outcome> recordConstructedPhrase(std::string_view text,
                                                                       const std::vector<std::string>& reading,
                                                                       int selectionCount, base::Instant recordedAt);
    void clearLearning();
    // Hands learning's changes to the preference store and waits until the
    // store has written everything it holds: at exit, and before another
    // process must see what was learned. Learning and the store persist in
    // the background otherwise (and when the engine is destroyed). Engine queue only.
    prefs::WriteResult synchronizePreferences();
    std::vector<MacOSPinyinCandidate> preferLearnedCandidates(std::vector<MacOSPinyinCandidate> candidates,
                                                              std::string_view input, RawConsumedRule rule) const;
    const LearningState& learning() const { return learning_.state(); }

    // Reloads the shared public lexicon when it changed (at most one look a
    // second); decode does this at its start.
    void refreshPublicVocabulary() { extensions_.publicLexicon->refresh(); }

    // Preparation only (VocabularyPreparation): replaces the four supplementary
    // maps, empties the exact-lookup cache (its lists may predate these words)
    // and appends ":" and the vocabulary file's SHA-256 to the version.
    void installVocabulary(TypingVocabulary vocabulary, std::string_view fileSha256);

private:
    // What the engine makes for itself when Options leaves it out.
    struct OwnCollaborators {
        std::unique_ptr<prefs::PreferenceStore> preferences;  // also the watching
        std::unique_ptr<base::Clock> clock;
    };
    static PreferenceAccess preferenceAccess(const Environment& environment, Options& options,
                                             OwnCollaborators& own);
    static const base::Clock& clockFor(Options& options, OwnCollaborators& own);

    // Puts the engine's own mixed matching, corrections and recovery into the
    // slots the caller left empty.
    void fillTolerantStages();
    // Each reads what it can from the derived cache and keeps there what it
    // had to compute.
    void prepareLexicon(StartupCache& cache);
    void loadSyllableInventory(StartupCache& cache);
    // The inventory a start of this lexicon kept; false when none is kept.
    bool loadKnownInventory(const StartupCache& cache);
    // Walks the lexicon's one-character rows into the inventory; a walk that
    // started from nothing is kept for the next start.
    void walkCharacterRows(StartupCache& cache, bool fresh);
    void prepareInitials(StartupCache& cache);
    void loadCorrectionReadings(StartupCache& cache);
    std::optional<std::int64_t> lexiconWeightSum(StartupCache& cache) const;
    void loadContextModels(StartupCache& cache, ContextModelChecks& checks);
    static void keepComputedSlices(StartupCache& cache, const ContextModelTables& tables);
    void collectReadings(StartupCache& cache);
    // Drops what the next decode would build on (the last recovery search and
    // lattice), for a change they were built without.
    void forgetLastDecode();
    LookupSources lookupSources() const;
    SyllableSets syllableSets() const {
        return {standardSyllables_, syllableWeights_, syllableCodes_};
    }
    const CorrectionReadings* readingFilter() const {
        return correctionReadings_ ? &*correctionReadings_ : nullptr;
    }

    // Collaborators.
    const Environment& environment_;
    EngineLog& log_;
    std::vector<std::unique_ptr<PreparationStep>> laterSteps_;
    OwnCollaborators own_;
    PreferenceAccess preferences_;
    const base::Clock& clock_;

    // Engine state, in its documented order.
    double wordPenalty_;
    double initialsContextWeight_;
    double lexicalContextWeight_;
    std::string version_;                       // lexicon SHA-256 [":" vocabulary SHA-256]
    std::optional<std::string> failureReason_;  // none after a success
    SyllableWeights syllableWeights_;
    std::set<std::string> standardSyllables_;
    std::set<std::string> syllablePrefixes_;
    SyllableCodes syllableCodes_;  // the two sets above, packed
    CharacterReadingTable characterReadings_;
    std::optional<LexiconDatabase> db_;       // set only while the engine is ready
    std::optional<InitialsIndex> initialDB_;  // closed together with db
    mutable ExactLookupCache exactCache_;
    EntryMap vocabularyExact_;
    EntryMap vocabularyInitials_;
    EntryMap vocabularyPrefixes_;
    VocabularyWeights vocabularyWeights_;
    mutable CorrectionSpanCache correctionSpanCache_;
    // A speed structure beside that state: which readings span matching can find, read
    // once at preparation so span lookups skip the strings no row has.
    std::optional<CorrectionReadings> correctionReadings_;
    // The three count tables (mapped), with the character weights, the
    // lexical normaliser and the per-prefix totals derived at preparation.
    ContextModel contextModel_;
    CharacterWeights characterWeights_;
    mutable ModelWordCache modelWordCache_;
    // A memo of sentence recovery's word scores beside that cache, for this model and word penalty.
    mutable RecoveryWordScores recoveryWordScores_;
    // The last recovery search, which the next keystroke's search builds on; a memo only.
    mutable RecoveryCarry recoveryCarry_;
    mutable LatticeCarry latticeCarry_;  // the last decode's lattice; a memo only
    mutable ContextScoreCache latticeContextScores_;  // lattice word context scores; a memo only
    // Learning: counts, times, history and phrases with the suite that
    // keeps them; the version under its lock (revisionLock).
    LearningVersion learningVersion_;
    SelectionLearning learning_;
    ContributionOutbox contributionOutbox_;
    HanTransliterator transliterator_;  // for the personal lexicon's keys
    mutable SyllableEditCache mixedSyllableEditsCache_;
    mutable MixedQueryCache mixedQueryCache_;  // a speed memo of mixed lookups, outside the documented state
    PinyinSpellingModel spelling_;  // the syllable table the decode spells with
    // The exact lookup of every syllable, each taken on first use once the
    // vocabulary is in: completions read these on every short input and every
    // unfinished last syllable, and the capped exact cache would keep dropping them.
    SyllableWords syllableWords_;
    // Every reading of the lexicon and the vocabulary, taken at the end of a
    // successful preparation; lets the lattice skip spans that are no reading.
    std::optional<ReadingSet> readings_;
    // Last: the personal lexicon in it observes the preference store in own_.
    DecodeExtensions extensions_;
};

}  // namespace orvane::engine
