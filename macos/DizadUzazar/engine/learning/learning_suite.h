// The learning suite: the preference domain that keeps what the engine learned.
#pragma once

#include <string>

#include "macos/DizadUzazar/engine/learning/learning_state.h"
#include "macos/DizadUzazar/engine/prepare/environment.h"
#include "platform/prefs/preference_store.h"

namespace orvane::engine {

// Format: four keys in the suite's preference domain.
//
//   "pinyin.selection-frequency.v2"  dictionary: input -> dictionary: text -> integer
//   "pinyin.last-selection-at.v1"    dictionary: input -> double (seconds since 1970;
//                                    an integer is read as its value)
//   "pinyin.selection-history.v1"    data: the selection history JSON (learning_codec.h)
//   "pinyin.auto-phrases.v1"         data: the learned phrases JSON (learning_codec.h)
//
// Reading: a value of another shape reads as an empty map; times are kept only
// for inputs that have counts and only when finite. Each change writes the
// values it touched at once. Clearing removes the keys rather than writing
// empty values.
//
// A suite name the store refuses (only possible through the override, e.g. an
// empty one) leaves learning working in memory: reads find nothing and writes
// are not persisted.
//
// Thread rules: engine queue only (the store itself is thread-safe).
class LearningSuite {
public:
    static constexpr const char* defaultName = "com.plaxon.inputmethod.vernio.learning";
    static constexpr const char* learningKey = "pinyin.selection-frequency.v2";
    static constexpr const char* lastSelectionAtKey = "pinyin.last-selection-at.v1";
    static constexpr const char* selectionHistoryKey = "pinyin.selection-history.v1";
    static constexpr const char* learnedPhrasesKey = "pinyin.auto-phrases.v1";

    // "ORVANE_PINYIN_LEARNING_SUITE" when set (even empty), else defaultName.
    static std::string nameFrom(const Environment& environment);

    LearningSuite(prefs::PreferenceStore& store, std::string name) : store_(store), name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Fills `state` from the stored values. History and phrases keep what
    // `state` held when nothing is stored under their keys.
    void load(LearningState& state);

    // The counts, the times and the history (after a selection).
    void writeSelections(const LearningState& state);
    void writePhrases(const LearnedPhrases& phrases);
    void removeSelections();
    void removePhrases();

private:
    prefs::PreferenceStore& store_;
    const std::string name_;
};

}  // namespace orvane::engine
