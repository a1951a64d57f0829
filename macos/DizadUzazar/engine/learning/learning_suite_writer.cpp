// Applying learning changes to the writer's copy and setting the values they affected.
#include "macos/DizadUzazar/engine/learning/learning_suite_writer.h"

#include <future>

#include "base/log_category.h"
#include "macos/DizadUzazar/engine/learning/learning_codec.h"
#include "macos/DizadUzazar/engine/learning/learning_suite.h"

namespace orvane::engine {
namespace {

// Applies learning changes to a private copy of the state on a serial queue and sets the
// preference values built from it. Each public change method posts a closure that edits the copy
// and marks a group of keys as due for writing or removal. When a closure finds that no other
// change is outstanding, it writes the marked groups and clears the marks. The caller's thread
// touches only the queue and the outstanding counter, so the copy needs no lock.
constexpr base::LogCategory kWriterLog("pinyin");

using prefs::Dictionary;
using prefs::Value;

Value dataValue(const std::string& json) {
    return Value(prefs::Data{std::vector<std::uint8_t>(json.begin(), json.end())});
}

Value countsValue(const LearnedCounts& learned) {
    Dictionary inputs;
    for (const auto& [input, texts] : learned) {
        Dictionary perText;
        for (const auto& [text, count] : texts) perText.emplace(text, Value(count));
        inputs.emplace(input, Value(std::move(perText)));
    }
    return Value(std::move(inputs));
}

Value timesValue(const std::map<std::string, double>& lastSelectionAt) {
    Dictionary times;
    for (const auto& [input, time] : lastSelectionAt) times.emplace(input, Value(time));
    return Value(std::move(times));
}

// An absent part means the key has none left, so its entry is erased; erasing a key that is not
// there does nothing.
template <typename Map, typename Part>
void replaceEntry(Map& map, const std::string& key, std::optional<Part> part) {
    if (part) {
        map.insert_or_assign(key, std::move(*part));
    } else {
        map.erase(key);
    }
}

}  // namespace

// The writer queue's copy of the learning state, and what the changes applied
// since the last write did to each group of keys.
struct LearningSuiteWriter::Copy {
    // One mark per group is enough, since the latest change decides. After a removal followed by a
    // change, the mark is `write` and the copy holds only what came after the removal.
    enum class Due { nothing, write, remove };
    LearningState state;
    // Covers three keys: counts, times and history. They are written or removed together.
    Due selections = Due::nothing;
    Due phrases = Due::nothing;
};

LearningSuiteWriter::LearningSuiteWriter(prefs::PreferenceStore& store, std::string name)
    : store_(store), name_(std::move(name)), copy_(std::make_unique<Copy>()), queue_("learning suite writer") {}

// Defined here because deleting the Copy needs its complete type, which the header only declares.
LearningSuiteWriter::~LearningSuiteWriter() = default;

// Also clears the marks, so a change applied but not yet written would not be written on its own
// account. LearningSuite::load() therefore flushes before it reads the state passed here.
void LearningSuiteWriter::reset(LearningState state) {
    post([state = std::move(state)](Copy& copy) mutable {
        copy.state = std::move(state);
        copy.selections = Copy::Due::nothing;
        copy.phrases = Copy::Due::nothing;
    });
}

void LearningSuiteWriter::changeSelections(std::map<std::string, InputLearning> inputs) {
    post([inputs = std::move(inputs)](Copy& copy) mutable {
        // Each part is replaced whole, not merged: the caller sends an input's full counts and
        // history, and a part it left absent is erased from the copy.
        for (auto& [input, learning] : inputs) {
            replaceEntry(copy.state.learned, input, std::move(learning.counts));
            replaceEntry(copy.state.lastSelectionAt, input, learning.lastSelectionAt);
            replaceEntry(copy.state.selectionHistory, input, std::move(learning.history));
        }
        copy.selections = Copy::Due::write;
    });
}

void LearningSuiteWriter::changePhrases(ReadingPhrases readings) {
    post([readings = std::move(readings)](Copy& copy) mutable {
        for (auto& [reading, phrases] : readings) replaceEntry(copy.state.learnedPhrases, reading, std::move(phrases));
        copy.phrases = Copy::Due::write;
    });
}

void LearningSuiteWriter::removeSelections() {
    post([](Copy& copy) {
        // The copy is emptied along with the keys; otherwise the next change would write the
        // forgotten entries back.
        copy.state.learned.clear();
        copy.state.lastSelectionAt.clear();
        copy.state.selectionHistory.clear();
        copy.selections = Copy::Due::remove;
    });
}

void LearningSuiteWriter::removePhrases() {
    post([](Copy& copy) {
        copy.state.learnedPhrases.clear();
        copy.phrases = Copy::Due::remove;
    });
}

void LearningSuiteWriter::flush() {
    std::promise<void> done;
    // Posted straight to the queue, so it is not counted as an outstanding change and cannot hold
    // back a write. It runs after the changes posted before it, the last of which has written the
    // values. `done` is captured by reference, so this call must not return before the closure has
    // run.
    queue_.post([&done] { done.set_value(); });
    done.get_future().wait();
}

void LearningSuiteWriter::post(std::function<void(Copy&)> change) {
    // Counted before posting; if the closure could run first, its decrement would see a count that
    // leaves this change out. With three changes waiting, the decrements return 3, 2 and 1, and
    // only the third one writes.
    outstanding_.fetch_add(1);
    queue_.post([this, change = std::move(change)] {
        change(*copy_);
        // Only the last change of a burst builds the values: one build for all of them.
        if (outstanding_.fetch_sub(1) == 1) writeWhatChanged();
    });
}

// Failed saves are the store's to log (once per cause) and retry; a refusal
// means a value the store cannot hold, such as a text that is not UTF-8.
void LearningSuiteWriter::writeWhatChanged() {
    // A refusal is logged and the remaining keys are still handled.
    auto check = [&](const char* key, const prefs::WriteResult& result) {
        if (result.wasRefused()) kWriterLog.error() << "the learning suite refused \"" << key << "\": " << result.reason();
    };
    Copy& copy = *copy_;
    // The values are built from the whole copy, even when a single input changed, because each key
    // holds one value for all inputs.
    if (copy.selections == Copy::Due::write) {
        check(LearningSuite::learningKey, store_.setValue(name_, LearningSuite::learningKey, countsValue(copy.state.learned)));
        check(LearningSuite::lastSelectionAtKey,
              store_.setValue(name_, LearningSuite::lastSelectionAtKey, timesValue(copy.state.lastSelectionAt)));
        // When the encoder gives no JSON, the key is not set and the stored history stays as it
        // is.
        if (const auto json = encodeSelectionHistory(copy.state.selectionHistory)) {
            check(LearningSuite::selectionHistoryKey,
                  store_.setValue(name_, LearningSuite::selectionHistoryKey, dataValue(*json)));
        }
    } else if (copy.selections == Copy::Due::remove) {
        for (const char* key :
             {LearningSuite::learningKey, LearningSuite::selectionHistoryKey, LearningSuite::lastSelectionAtKey}) {
            check(key, store_.removeValue(name_, key));
        }
    }
    if (copy.phrases == Copy::Due::write) {
        if (const auto json = encodeLearnedPhrases(copy.state.learnedPhrases)) {
            check(LearningSuite::learnedPhrasesKey,
                  store_.setValue(name_, LearningSuite::learnedPhrasesKey, dataValue(*json)));
        }
    } else if (copy.phrases == Copy::Due::remove) {
        check(LearningSuite::learnedPhrasesKey, store_.removeValue(name_, LearningSuite::learnedPhrasesKey));
    }
    // Cleared whatever the results were, so a group is built again only after another change marks
    // it. After a reset alone, both marks are `nothing` and no store call is made.
    copy.selections = Copy::Due::nothing;
    copy.phrases = Copy::Due::nothing;
}

}  // namespace orvane::engine
