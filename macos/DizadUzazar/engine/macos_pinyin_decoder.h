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

#include "macos/DizadUzazar/engine/log/engine_log.h"
#include "macos/DizadUzazar/engine/lookup/exact_lookup_cache.h"
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"
#include "macos/DizadUzazar/engine/prepare/environment.h"
#include "macos/DizadUzazar/engine/prepare/preparation_step.h"
#include "macos/DizadUzazar/engine/algo/syllable_inventory.h"
#include "macos/DizadUzazar/engine/records/decode_error.h"
#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/records/learned_phrase.h"
#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/records/selection_event.h"
#include "macos/DizadUzazar/engine/store/initials_index.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"
#include "macos/DizadUzazar/engine/store/typing_vocabulary.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// Thread rules: every member runs on the engine's serial queue
// (MacOSPinyinWorker::queue()), except storedLearningVersion(), which any
// thread may read. Decoding and lookups read through const; preparation and
// learning are the writers. The memo caches are mutable because filling them
// does not change any answer.
class MacOSPinyinDecoder {
public:
    using Entry = engine::Entry;
    using ReadingMatch = engine::ReadingMatch;
    using DecodeError = engine::DecodeError;

    struct Options {
        // Run in order after the initials index: context models, character
        // model, supplementary vocabulary, learning state.
        std::vector<std::unique_ptr<PreparationStep>> laterSteps;
    };

    // The one process-wide engine, created on first use (thread-safe), reading
    // the process environment and logging to the system log stand-in.
    static MacOSPinyinDecoder& shared();

    // Reads the three scoring weights from `environment` now; the resource and
    // caches folders are read from it at every preparation. Both collaborators
    // must outlive the engine.
    MacOSPinyinDecoder(const Environment& environment, EngineLog& log, Options options = {});
    MacOSPinyinDecoder(const MacOSPinyinDecoder&) = delete;
    MacOSPinyinDecoder& operator=(const MacOSPinyinDecoder&) = delete;

    // Verifies the lexicon against its manifest, opens it, derives the syllable
    // inventory, builds or opens the initials index and runs the later steps.
    // False after a failure: failureReason() says why, a log line says the same,
    // both connections are closed and the next call starts over. After one
    // success every call answers true at once without reading anything.
    bool prepare();

    bool isReady() const { return db_.has_value(); }

    // The lexicon lookup; see LexiconLookup. Empty before preparation.
    std::vector<Entry> entries(std::string_view input, LookupMode mode, std::int32_t limit,
                               const CancellationProbe& cancelled) const;
    std::vector<std::string> preferredWords(std::string_view input) const;

    double wordPenalty() const { return wordPenalty_; }
    double initialsContextWeight() const { return initialsContextWeight_; }
    double lexicalContextWeight() const { return lexicalContextWeight_; }
    const std::string& version() const { return version_; }
    const std::optional<std::string>& failureReason() const { return failureReason_; }
    const SyllableWeights& syllableWeights() const { return syllableWeights_; }
    const std::set<std::string>& standardSyllables() const { return standardSyllables_; }
    const std::set<std::string>& syllablePrefixes() const { return syllablePrefixes_; }
    const CharacterReadings& characterReadings() const { return characterReadings_; }
    const CharacterWeights& characterWeights() const { return characterWeights_; }
    const LexiconDatabase* lexiconDatabase() const { return db_ ? &*db_ : nullptr; }
    const InitialsIndex* initialsIndex() const { return initialDB_ ? &*initialDB_ : nullptr; }
    std::size_t exactCacheSize() const { return exactCache_.size(); }
    std::int64_t storedLearningVersion() const;

    // Preparation only (VocabularyPreparation): replaces the four supplementary
    // maps, empties the exact-lookup cache (its lists may predate these words)
    // and appends ":" and the vocabulary file's SHA-256 to the version.
    void installVocabulary(TypingVocabulary vocabulary, std::string_view fileSha256);

private:
    void prepareLexicon();
    void loadSyllableInventory();
    void prepareInitials();
    LookupSources lookupSources() const;

    // Collaborators.
    const Environment& environment_;
    EngineLog& log_;
    std::vector<std::unique_ptr<PreparationStep>> laterSteps_;

    // Engine state, in the order the design lists it.
    double wordPenalty_;
    double initialsContextWeight_;
    double lexicalContextWeight_;
    std::string version_;                       // lexicon SHA-256 [":" vocabulary SHA-256]
    std::optional<std::string> failureReason_;  // none after a success
    SyllableWeights syllableWeights_;
    std::set<std::string> standardSyllables_;
    std::set<std::string> syllablePrefixes_;
    CharacterReadings characterReadings_;
    std::optional<LexiconDatabase> db_;       // set only while the engine is ready
    std::optional<InitialsIndex> initialDB_;  // closed together with db
    mutable ExactLookupCache exactCache_;
    EntryMap vocabularyExact_;
    EntryMap vocabularyInitials_;
    EntryMap vocabularyPrefixes_;
    VocabularyWeights vocabularyWeights_;
    mutable std::map<std::string, std::vector<ReadingMatch>> correctionSpanCache_;
    std::vector<std::uint8_t> contextData_;
    std::vector<std::uint8_t> trigramData_;
    std::vector<std::uint8_t> fourgramData_;
    CharacterWeights characterWeights_;
    double totalCharacterWeight_ = 0;
    double lexicalLogNormalizer_ = 0;
    std::unordered_map<std::uint32_t, double> bigramTotals_;
    std::unordered_map<std::uint64_t, double> trigramTotals_;
    mutable std::unordered_map<std::string, double> modelWordCache_;
    LearnedCounts learned_;
    std::map<std::string, double> lastSelectionAt_;
    EntryMap publicWords_;
    std::optional<std::chrono::system_clock::time_point> publicVocabularyStamp_;
    std::chrono::system_clock::time_point lastPublicVocabularyCheck_ = std::chrono::system_clock::time_point::min();
    SelectionHistory selectionHistory_;
    std::map<std::string, std::vector<LearnedPhrase>> learnedPhrases_;
    std::string learnedPhrasesKey_ = "pinyin.auto-phrases.v1";
    mutable std::mutex revisionLock_;     // guards storedLearningVersion_
    std::int64_t storedLearningVersion_ = 0;
    std::string learningKey_ = "pinyin.selection-frequency.v2";
    std::string lastSelectionAtKey_ = "pinyin.last-selection-at.v1";
    std::string selectionHistoryKey_ = "pinyin.selection-history.v1";
    mutable std::map<std::string, std::vector<std::string>> mixedSyllableEditsCache_;
};

}  // namespace orvane::engine
