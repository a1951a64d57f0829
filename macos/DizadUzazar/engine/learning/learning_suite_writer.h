// Turning learning changes into the learning suite's stored values, off the engine queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/learning/learning_state.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "platform/prefs/preference_store.h"

namespace orvane::engine {

// One input's learning as a change left it; each part absent when the input
// has none (a forgotten input has no part).
struct InputLearning {
    std::optional<std::map<std::string, std::int64_t>> counts;
    std::optional<double> lastSelectionAt;
    std::optional<std::vector<SelectionEvent>> history;
};

// Reading key -> its phrases as a change left them; absent when it has none.
using ReadingPhrases = std::map<std::string, std::optional<std::vector<LearnedPhrase>>>;

// Building the suite's values from the whole learning state (a dictionary of
// every input, the history as JSON) costs far more than a decode, so the
// engine queue must not do it. The writer keeps its own copy of the state,
// brought up to date by changes that carry only the entries they touched;
// after each burst of changes it builds the values those changes affected and
// sets them in the preference store, which saves them in the background.
//
// Thread rules: every method is called from one thread (the engine queue) and
// returns without waiting, except flush() and the destructor. The copy, the
// building and the store calls belong to the writer's own queue.
class LearningSuiteWriter {
public:
    LearningSuiteWriter(prefs::PreferenceStore& store, std::string name);
    // Hands what was changed to the store first.
    ~LearningSuiteWriter();
    LearningSuiteWriter(const LearningSuiteWriter&) = delete;
    LearningSuiteWriter& operator=(const LearningSuiteWriter&) = delete;

    // The copy becomes `state` (as just read from the store); nothing is written.
    void reset(LearningState state);
    void changeSelections(std::map<std::string, InputLearning> inputs);
    void changePhrases(ReadingPhrases readings);
    // Clearing removes the keys rather than writing empty values.
    void removeSelections();
    void removePhrases();

    // Returns once every change so far is in the preference store (which
    // saves it shortly after, or at its synchronize()).
    void flush();

private:
    struct Copy;
    void post(std::function<void(Copy&)> change);
    void writeWhatChanged();

    prefs::PreferenceStore& store_;
    const std::string name_;
    std::unique_ptr<Copy> copy_;   // the writer queue's only
    std::atomic<int> outstanding_{0};  // changes posted and not yet applied
    SerialQueue queue_;  // last: its destructor runs what is queued, with the members above alive
};

}  // namespace orvane::engine
