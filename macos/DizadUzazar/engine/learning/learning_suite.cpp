// Reading and writing the learning suite.
#include "macos/DizadUzazar/engine/learning/learning_suite.h"

#include <cmath>

#include "macos/DizadUzazar/engine/learning/learning_codec.h"

namespace orvane::engine {
namespace {

using prefs::Dictionary;
using prefs::Value;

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

std::optional<std::string_view> jsonBytes(const std::optional<Value>& stored) {
    const prefs::Data* data = stored ? stored->data() : nullptr;
    if (data == nullptr) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(data->bytes.data()), data->bytes.size());
}

Value dataValue(const std::string& json) {
    return Value(prefs::Data{std::vector<std::uint8_t>(json.begin(), json.end())});
}

}  // namespace

std::string LearningSuite::nameFrom(const Environment& environment) {
    return environment.value("ORVANE_PINYIN_LEARNING_SUITE").value_or(defaultName);
}

void LearningSuite::load(LearningState& state) {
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
}

// Write results are not checked: a write the disk refused stays in the store's
// view and the store retries it with the next write of the suite.
void LearningSuite::writeSelections(const LearningState& state) {
    Dictionary inputs;
    for (const auto& [input, texts] : state.learned) {
        Dictionary perText;
        for (const auto& [text, count] : texts) perText.emplace(text, Value(count));
        inputs.emplace(input, Value(std::move(perText)));
    }
    (void)store_.setValue(name_, learningKey, Value(std::move(inputs)));

    Dictionary times;
    for (const auto& [input, time] : state.lastSelectionAt) times.emplace(input, Value(time));
    (void)store_.setValue(name_, lastSelectionAtKey, Value(std::move(times)));

    if (const auto json = encodeSelectionHistory(state.selectionHistory)) {
        (void)store_.setValue(name_, selectionHistoryKey, dataValue(*json));
    }
}

void LearningSuite::writePhrases(const LearnedPhrases& phrases) {
    if (const auto json = encodeLearnedPhrases(phrases)) {
        (void)store_.setValue(name_, learnedPhrasesKey, dataValue(*json));
    }
}

void LearningSuite::removeSelections() {
    (void)store_.removeValue(name_, learningKey);
    (void)store_.removeValue(name_, selectionHistoryKey);
    (void)store_.removeValue(name_, lastSelectionAtKey);
}

void LearningSuite::removePhrases() {
    (void)store_.removeValue(name_, learnedPhrasesKey);
}

}  // namespace orvane::engine
