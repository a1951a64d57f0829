// Reading and writing the learning suite.
#include "macos/DizadUzazar/engine/learning/learning_suite.h"

#include <cmath>

#include "base/log_category.h"
#include "macos/DizadUzazar/engine/learning/learning_codec.h"
#include "platform/prefs/domain_name.h"

namespace orvane::engine {
namespace {

// Carries learned data between a LearningState in memory and a preference store. load() waits for
// changes still queued, reads the four keys, turns unreadable values into empty maps and gives the
// writer the same state as its starting copy. After that, the write methods copy just the touched
// entries out of the caller's state and hand them over, so the writer's queue works on its own
// data. With a refused name there is no writer: changes are dropped, while the caller's state
// keeps working.
constexpr base::LogCategory kLog("pinyin");

using prefs::Dictionary;
using prefs::Value;

// An absent value and one of another shape both give nullopt. The check is all or nothing: with
// counts {"ni": {"你": 3}, "hao": 7}, the bad "hao" entry discards "ni" as well, so a half-read
// dictionary is not mistaken for the whole one.
std::optional<LearnedCounts> countsFrom(const std::optional<Value>& stored) {
    const Dictionary* inputs = stored ? stored->dictionary() : nullptr;
    if (inputs == nullptr) return std::nullopt;
    LearnedCounts counts;
    for (const auto& [input, texts] : *inputs) {
        const Dictionary* perText = texts.dictionary();
        if (perText == nullptr) return std::nullopt;
        auto& target = counts[input];
        for (const auto& [text, count] : *perText) {
            const auto number = count.integer();
            if (!number) return std::nullopt;
            target[text] = *number;
        }
    }
    return counts;
}

std::optional<std::map<std::string, double>> timesFrom(const std::optional<Value>& stored) {
    const Dictionary* inputs = stored ? stored->dictionary() : nullptr;
    if (inputs == nullptr) return std::nullopt;
    std::map<std::string, double> times;
    for (const auto& [input, time] : *inputs) {
        // A whole number is accepted when there is no real one, so 12 reads as 12.0. An entry that
        // is neither makes the whole dictionary unreadable.
        if (const auto real = time.real()) {
            times[input] = *real;
        } else if (const auto whole = time.integer()) {
            times[input] = static_cast<double>(*whole);
        } else {
            return std::nullopt;
        }
    }
    return times;
}

// The returned view points into `stored`, so the caller must keep that value alive until decoding
// is done.
std::optional<std::string_view> jsonBytes(const std::optional<Value>& stored) {
    const prefs::Data* data = stored ? stored->data() : nullptr;
    if (data == nullptr) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(data->bytes.data()), data->bytes.size());
}

}  // namespace

std::string LearningSuite::nameFrom(const Environment& environment) {
    return environment.value("ORVANE_PINYIN_LEARNING_SUITE").value_or(defaultName);
}

LearningSuite::LearningSuite(prefs::PreferenceStore& store, std::string name)
    : store_(store), name_(std::move(name)) {
    // Returning early leaves writer_ null, which is why the methods below test it before use.
    if (auto problem = prefs::domainNameProblem(name_)) {
        kLog.warning() << "the learning suite name \"" << name_ << "\" cannot be used (" << *problem
                       << "); learning is kept in memory only";
        return;
    }
    writer_ = std::make_unique<LearningSuiteWriter>(store_, name_);
}

// A move takes the writer along and leaves the source with a null writer_, so destroying the
// source waits for nothing.
LearningSuite::LearningSuite(LearningSuite&&) noexcept = default;
LearningSuite::~LearningSuite() = default;

void LearningSuite::load(LearningState& state) {
    // Must come before the reads: changes still queued would otherwise be missing from the values
    // read here, and the reset at the end would then drop them from the writer's copy.
    flush();
    // The counts are replaced first because the loop over the times filters against them.
    state.learned = countsFrom(store_.value(name_, learningKey)).value_or(LearnedCounts{});

    state.lastSelectionAt.clear();
    for (const auto& [input, time] : timesFrom(store_.value(name_, lastSelectionAtKey)).value_or(std::map<std::string, double>{})) {
        if (state.learned.contains(input) && std::isfinite(time)) state.lastSelectionAt[input] = time;
    }

    // A stored value that is not data counts as data that does not decode.
    if (const auto stored = store_.value(name_, learnedPhrasesKey)) {
        const auto bytes = jsonBytes(stored);
        state.learnedPhrases = (bytes ? decodeLearnedPhrases(*bytes) : std::nullopt).value_or(LearnedPhrases{});
    }
    if (const auto stored = store_.value(name_, selectionHistoryKey)) {
        const auto bytes = jsonBytes(stored);
        state.selectionHistory = (bytes ? decodeSelectionHistory(*bytes) : std::nullopt).value_or(SelectionHistory{});
    }
    // The writer builds whole values from its copy, while later changes bring only touched
    // entries. Without this reset, the first write would replace the stored dictionaries with
    // little more than the entries just changed.
    if (writer_) writer_->reset(state);
}

void LearningSuite::writeSelections(const LearningState& state, const std::vector<std::string>& inputs) {
    if (!writer_) return;
    std::map<std::string, InputLearning> touched;
    for (const std::string& input : inputs) {
        // The entry is created even when the state has nothing for this input. Its parts then stay
        // absent, which tells the writer to erase the input; leaving it out would keep the old
        // entry stored.
        InputLearning& learning = touched[input];
        if (const auto found = state.learned.find(input); found != state.learned.end()) learning.counts = found->second;
        if (const auto found = state.lastSelectionAt.find(input); found != state.lastSelectionAt.end()) {
            learning.lastSelectionAt = found->second;
        }
        if (const auto found = state.selectionHistory.find(input); found != state.selectionHistory.end()) {
            learning.history = found->second;
        }
    }
    writer_->changeSelections(std::move(touched));
}

void LearningSuite::writePhrases(const LearnedPhrases& phrases, const std::vector<std::string>& readings) {
    if (!writer_) return;
    ReadingPhrases touched;
    for (const std::string& reading : readings) {
        const auto found = phrases.find(reading);
        // A reading that was evicted is no longer in `phrases`, and nullopt makes the writer erase
        // it too.
        touched[reading] = found == phrases.end() ? std::nullopt : std::optional(found->second);
    }
    writer_->changePhrases(std::move(touched));
}

void LearningSuite::removeSelections() {
    if (writer_) writer_->removeSelections();
}

void LearningSuite::removePhrases() {
    if (writer_) writer_->removePhrases();
}

void LearningSuite::flush() const {
    if (writer_) writer_->flush();
}

}  // namespace orvane::engine
