// The learning suite: the preference domain that keeps what the engine learned.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/learning/learning_state.h"
#include "macos/DizadUzazar/engine/learning/learning_suite_writer.h"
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
// for inputs that have counts and only when finite. Writing: each change hands
// the entries it touched to the suite's writer (LearningSuiteWriter), which
// sets the affected values in the store off the engine queue; the store saves
// them in the background. Clearing removes the keys rather than writing empty
// values.
//
// A suite name the store refuses (only possible through the override, e.g. an
// empty one) leaves learning working in memory: reads find nothing, nothing is
// written, and one line says so.
//
// Thread rules: engine queue only (the writer has its own queue; the store
// itself is thread-safe).
class LearningSuite {
public:
    static constexpr const char* defaultName = "com.plaxon.inputmethod.vernio.learning";
    static constexpr const char* learningKey = "pinyin.selection-frequency.v2";
    static constexpr const char* lastSelectionAtKey = "pinyin.last-selection-at.v1";
    static constexpr const char* selectionHistoryKey = "pinyin.selection-history.v1";
    static constexpr const char* learnedPhrasesKey = "pinyin.auto-phrases.v1";

    // "ORVANE_PINYIN_LEARNING_SUITE" when set (even empty), else defaultName.
    static std::string nameFrom(const Environment& environment);

    // `store` must outlive the suite: its writer sets values until the suite is destroyed.
    LearningSuite(prefs::PreferenceStore& store, std::string name);
    LearningSuite(LearningSuite&&) noexcept;
    // Waits until the changes handed over are in the store.
    ~LearningSuite();

    const std::string& name() const { return name_; }

    // Fills `state` from the stored values (after the changes handed over are
    // in the store). History and phrases keep what `state` held when nothing
    // is stored under their keys.
    void load(LearningState& state);

    // The counts, times and history of `inputs` after a selection changed
    // them (an input `state` no longer has is forgotten). Copies only their
    // entries.
    void writeSelections(const LearningState& state, const std::vector<std::string>& inputs);
    // The learned phrases under `readings` after a change.
    void writePhrases(const LearnedPhrases& phrases, const std::vector<std::string>& readings);
    void removeSelections();
    void removePhrases();

    // Returns once every change so far is in the store (not yet on disk: the
    // store's synchronize() is for that).
    void flush() const;

private:
    prefs::PreferenceStore& store_;
    std::string name_;
    std::unique_ptr<LearningSuiteWriter> writer_;  // null for a refused name
};

}  // namespace orvane::engine
