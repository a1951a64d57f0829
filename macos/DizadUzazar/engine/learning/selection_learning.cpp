// Recording choices and built phrases.
#include "macos/DizadUzazar/engine/learning/selection_learning.h"

#include <algorithm>
#include <unordered_map>

#include "macos/DizadUzazar/engine/text/grapheme_split.h"
#include "macos/DizadUzazar/engine/text/joined_reading.h"

namespace orvane::engine {
namespace {

// Updates the learning state from committed choices, undone choices and built phrases, and keeps
// it within fixed limits. A recorded selection works on copies of the input's counts and history,
// puts them back or forgets the input, and may then evict another input. The phrase path edits its
// list in place and may evict another reading. Both collect the keys they touched, evicted ones
// included, and pass them to the suite, since an eviction not reported would stay stored. Recorded
// changes also advance the learning version, which makes earlier snapshots out of date.
SelectionEvent eventFor(std::string_view text, const MacOSPinyinCandidate* candidate) {
    SelectionEvent event{std::string(text), std::nullopt, std::nullopt, std::nullopt};
    if (candidate != nullptr) {
        event.reading = candidate->reading;
        event.consumed = candidate->consumed;
        event.rawConsumed = candidate->rawConsumed;
    }
    return event;
}

// Searches from the newest event back. base() of a reverse iterator points one past its element,
// hence the step before it: for the texts A, B, A, undoing A removes the third event and keeps the
// first.
void removeLatestEventOf(std::vector<SelectionEvent>& history, std::string_view text) {
    const auto latest = std::find_if(history.rbegin(), history.rend(),
                                     [&](const SelectionEvent& event) { return event.text == text; });
    if (latest != history.rend()) history.erase(std::next(latest).base());
}

// Dividing by a double keeps the fraction: 1,500,000 microseconds become 1.5.
double secondsSinceEpoch(base::Instant instant) {
    return static_cast<double>(instant.microsecondsSinceEpoch()) / 1e6;
}

bool isLearnablePhrase(std::string_view text, const std::vector<std::string>& reading, int selectionCount,
                       const std::set<std::string>& standardSyllables) {
    using Limits = LearningLimits;
    if (selectionCount < static_cast<int>(Limits::phraseMinimumLength) ||
        selectionCount > static_cast<int>(Limits::phraseMaximumLength)) {
        return false;
    }
    // Counts graphemes, not bytes, as one Chinese character takes several bytes in UTF-8.
    const std::size_t characters = splitGraphemes(text).size();
    if (characters < Limits::phraseMinimumLength || characters > Limits::phraseMaximumLength) return false;
    // One character per syllable lets each character be paired with its reading.
    if (characters != reading.size()) return false;
    return std::all_of(reading.begin(), reading.end(),
                       [&](const std::string& syllable) { return standardSyllables.contains(syllable); });
}

}  // namespace

LearningOutcome SelectionLearning::recordSelection(std::string_view text, std::string_view input,
                                                   const MacOSPinyinCandidate* candidate, SelectionAction action,
                                                   base::Instant recordedAt) {
    // Spellings that normalize alike share one entry. An empty key would lump unrelated inputs
    // together, so it is ignored.
    const std::string key = normalizedLearningInput(input);
    if (key.empty() || text.empty()) return LearningOutcome::ignored;
    const std::string chosen(text);
    const bool undo = action == SelectionAction::undo;

    std::map<std::string, std::int64_t> counts;
    if (const auto found = state_.learned.find(key); found != state_.learned.end()) counts = found->second;
    std::vector<SelectionEvent> history;
    if (const auto found = state_.selectionHistory.find(key); found != state_.selectionHistory.end()) {
        history = found->second;
    }

    const std::int64_t previous = counts.contains(chosen) ? counts[chosen] : 0;
    // At the ceiling, 1000 + 1 stays 1000; undoing a text never counted gives 0 - 1, held at 0.
    const std::int64_t count = std::clamp<std::int64_t>(previous + (undo ? -1 : 1), 0, LearningLimits::maximumCount);

    if (undo) {
        removeLatestEventOf(history, chosen);
    } else {
        history.push_back(eventFor(chosen, candidate));
        // Drops the oldest events from the front: with 64 stored, the new one makes 65 and the
        // first goes.
        if (history.size() > LearningLimits::eventsPerInput) {
            history.erase(history.begin(), history.end() - LearningLimits::eventsPerInput);
        }
    }

    // A zero count is not stored, so a text present in the counts has been chosen and not fully
    // undone.
    if (count == 0) {
        counts.erase(chosen);
    } else {
        counts[chosen] = count;
    }
    // A 33rd text pushes one out. It is not the text just chosen, whose event is the newest and so
    // ranks highest.
    if (counts.size() > LearningLimits::textsPerInput) evictOneText(counts, history);

    // Runs after the undo and the eviction, so that events of a text either of them removed go as
    // well and the history names only counted texts.
    std::erase_if(history, [&](const SelectionEvent& event) {
        const auto found = counts.find(event.text);
        return found == counts.end() || found->second <= 0;
    });

    // Undoing the only choice of the only text ends here: 1 becomes 0, the counts are empty and
    // the input disappears from all three maps.
    if (counts.empty()) {
        forgetInput(key);
    } else {
        state_.learned[key] = std::move(counts);
        state_.selectionHistory[key] = std::move(history);
        // An undo keeps the earlier time, as taking a choice back is not a use of the input.
        if (!undo) state_.lastSelectionAt[key] = secondsSinceEpoch(recordedAt);
    }
    std::vector<std::string> touched{key};
    if (state_.learned.size() > LearningLimits::inputs) {
        if (auto victim = evictOneInput(key)) touched.push_back(std::move(*victim));
    }

    version_.advance();
    suite_.writeSelections(state_, touched);
    return LearningOutcome::learned;
}

// The text whose latest event is earliest goes (no event at all: first), then
// the lowest count, then the smallest text.
void SelectionLearning::evictOneText(std::map<std::string, std::int64_t>& counts,
                                     const std::vector<SelectionEvent>& history) const {
    std::unordered_map<std::string, std::size_t> latestPosition;  // 1-based; 0 = no event
    // Later events overwrite earlier positions. For the history A, B, A this gives A = 3 and B =
    // 2; a counted text C without an event ranks 0 and goes first.
    for (std::size_t i = 0; i < history.size(); ++i) latestPosition[history[i].text] = i + 1;
    const auto position = [&](const std::string& text) {
        const auto found = latestPosition.find(text);
        return found == latestPosition.end() ? std::size_t{0} : found->second;
    };
    // The map iterates in ascending text order, so the first minimum is the smallest text.
    auto victim = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const auto rank = std::pair(position(it->first), it->second);
        if (rank < std::pair(position(victim->first), victim->second)) victim = it;
    }
    counts.erase(victim);
}

// The input with the earliest last choice goes (no time: first), ties to the
// smaller input; never `keep`, the input just learned.
std::optional<std::string> SelectionLearning::evictOneInput(const std::string& keep) {
    std::optional<std::string> victim;
    std::optional<double> victimTime;
    for (const auto& [input, counts] : state_.learned) {
        if (input == keep) continue;
        const auto found = state_.lastSelectionAt.find(input);
        const std::optional<double> time =
            found == state_.lastSelectionAt.end() ? std::nullopt : std::optional<double>(found->second);
        // Ascending input order: only a strictly earlier time replaces the victim.
        const bool earlier = !victim || (victimTime && (!time || *time < *victimTime));
        // With times a = 50, b = 20, c = none and d = 5, the victim moves from a to b to c and
        // stays there, since nothing ranks before an input without a time.
        if (earlier) {
            victim = input;
            victimTime = time;
        }
    }
    if (victim) forgetInput(*victim);
    return victim;
}

// The three maps share their keys, so they are cleared together; a leftover time or history would
// have no counts to belong to.
void SelectionLearning::forgetInput(const std::string& input) {
    state_.learned.erase(input);
    state_.selectionHistory.erase(input);
    state_.lastSelectionAt.erase(input);
}

LearningOutcome SelectionLearning::recordConstructedPhrase(std::string_view text,
                                                           const std::vector<std::string>& reading,
                                                           int selectionCount,
                                                           const std::set<std::string>& standardSyllables) {
    if (!isLearnablePhrase(text, reading, selectionCount, standardSyllables)) return LearningOutcome::ignored;

    const std::string key = joinedLetters(reading);
    std::vector<LearnedPhrase>& phrases = state_.learnedPhrases[key];
    // Different syllable splits can join to the same key, as "fang an" and "fan gan" do, so the
    // reading is compared as well as the text.
    const auto same = std::find_if(phrases.begin(), phrases.end(), [&](const LearnedPhrase& phrase) {
        return phrase.text == text && phrase.reading == reading;
    });
    if (same != phrases.end()) {
        same->count = std::min(same->count + 1, LearningLimits::maximumPhraseCount);
    } else {
        phrases.push_back(LearnedPhrase{std::string(text), reading, 1});
    }
    // Most used first; the stable sort keeps phrases with equal counts in their earlier order.
    std::stable_sort(phrases.begin(), phrases.end(),
                     [](const LearnedPhrase& a, const LearnedPhrase& b) { return a.count > b.count; });
    if (phrases.size() > LearningLimits::phrasesPerReading) phrases.resize(LearningLimits::phrasesPerReading);

    std::vector<std::string> touched{key};
    if (state_.learnedPhrases.size() > LearningLimits::readingKeys) {
        // More than 512 keys are present and only one of them equals `key`, so the search always
        // finds a victim.
        const auto victim = std::find_if(state_.learnedPhrases.begin(), state_.learnedPhrases.end(),
                                         [&](const auto& entry) { return entry.first != key; });
        // The name is copied before the erase destroys the entry that holds it.
        touched.push_back(victim->first);
        state_.learnedPhrases.erase(victim);
    }

    suite_.writePhrases(state_.learnedPhrases, touched);
    version_.advance();
    return LearningOutcome::learned;
}

// Memory and stored values are cleared together; keeping either would bring learning back, at the
// next write or the next load.
void SelectionLearning::clearLearning() {
    state_.learnedPhrases.clear();
    suite_.removePhrases();
    state_.learned.clear();
    state_.selectionHistory.clear();
    state_.lastSelectionAt.clear();
    version_.advance();
    suite_.removeSelections();
}

}  // namespace orvane::engine
