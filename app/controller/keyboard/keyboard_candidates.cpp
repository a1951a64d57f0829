// Candidate lists of the in-app keyboard.
#include "app/controller/keyboard/keyboard_candidates.h"

#include "app/keyboard/pinyin_prediction_lexicon.h"
#include "app/keyboard/unique_texts.h"

#include <QString>

#include <algorithm>

namespace orvane::app::controller {

// Builds the candidate lists from the composing buffers in the home state, which is held by
// reference, so each call sees the current pad, language and text and nothing is cached. For
// Chinese, the pad picks the five-stroke lookup, the nine-key engine or the full-pinyin merge,
// which joins the direct, prefix, initials and segmented lists in that order. English completions
// come from a prefix lookup and are then recased to match the typed letters.
KeyboardCandidates::KeyboardCandidates(const VoiceTypingHomeState& state, const KeyboardEngines& engines)
    : state_(state), engines_(engines), segmentation_(engines.tables) {}

// The nine-key grid counts only while the language is Chinese. The digit candidates and the
// offered readings both depend on this test, so they switch on and off together.
bool KeyboardCandidates::nineKeyMode() const {
    return state_.padMode == ui::MobilePadMode::nineGrid && state_.keyboardLanguage == ui::KeyboardLanguage::chinese;
}

// The language is not consulted for full pinyin: any buffer outside the two
// special pads gets full-pinyin candidates.
std::vector<std::string> KeyboardCandidates::activePinyinCandidates() const {
    const std::string& buffer = state_.pinyinBuffer;
    if (buffer.empty()) return {};
    if (state_.padMode == ui::MobilePadMode::wubi) return engines_.wubiCandidates(buffer);
    if (nineKeyMode()) return t9Candidates(buffer);
    return fullPinyinCandidates(buffer);
}

std::vector<std::string> KeyboardCandidates::fullPinyinCandidates(std::string_view spelling) const {
    const PinyinCandidateTables& tables = engines_.tables;
    const bool isSyllable = std::find(tables.syllables.begin(), tables.syllables.end(), spelling) != tables.syllables.end();
    std::vector<std::string> result;
    // A listed syllable passes the lower limit of 4 instead of 8 here, which leaves places for the
    // longer phrases added next.
    addUniqueTexts(result, directPinyinCandidates(spelling),
                   isSyllable ? kMostExactCandidatesOfASyllable : kMostPinyinCandidates);
    addUniqueTexts(result, prefixPinyinCandidates(spelling), kMostPinyinCandidates);
    addUniqueTexts(result, tables.initialsPhrases(spelling), kMostPinyinCandidates);
    // Order sets priority: segmentation comes last and runs only while fewer than 8 texts were
    // found.
    if (result.size() < kMostPinyinCandidates)
        addUniqueTexts(result, segmentedPinyinCandidates(spelling), kMostPinyinCandidates);
    return result;
}

std::vector<std::string> KeyboardCandidates::directPinyinCandidates(std::string_view spelling) const {
    std::vector<std::string> result;
    // The common words go in first, so they rank ahead of the general table.
    if (!addUniqueTexts(result, engines_.tables.commonWords(spelling), kMostPinyinCandidates))
        addUniqueTexts(result, engines_.tables.candidates(spelling), kMostPinyinCandidates);
    return result;
}

std::vector<std::string> KeyboardCandidates::prefixPinyinCandidates(std::string_view spelling) const {
    std::vector<std::string> result;
    if (addUniqueTexts(result, engines_.tables.prefixPhrases(spelling), kMostPinyinCandidates)) return result;
    for (const PinyinCandidateRow& row : engines_.tables.commonWordRows) {
        // Only longer spellings count: for "ni", a row "ni" is skipped and a row "nihao" is taken.
        // The exact row belongs to directPinyinCandidates.
        if (row.spelling == spelling || !row.spelling.starts_with(spelling)) continue;
        if (addUniqueTexts(result, row.texts, kMostPinyinCandidates)) break;
    }
    return result;
}

std::vector<std::string> KeyboardCandidates::t9Candidates(std::string_view digits) const {
    return engines_.t9.candidatesFor(digits, state_.selectedT9Pinyin);
}

std::vector<std::string> KeyboardCandidates::activeT9PinyinInputs() const {
    if (!nineKeyMode() || state_.pinyinBuffer.empty()) return {};
    return engines_.t9.labelsFor(state_.pinyinBuffer);
}

std::string KeyboardCandidates::activeT9PinyinInput() const {
    const std::vector<std::string> offered = activeT9PinyinInputs();
    if (offered.empty()) return {};
    const std::string& chosen = state_.selectedT9Pinyin;
    // A reading chosen for earlier digits may no longer be offered for the present ones; the first
    // offered reading then stands in.
    if (!chosen.empty() && std::find(offered.begin(), offered.end(), chosen) != offered.end()) return chosen;
    return offered.front();
}

std::vector<std::string> KeyboardCandidates::activeEnglishCandidates() const {
    const std::string& buffer = state_.englishBuffer;
    if (buffer.empty()) return {};
    // The prefix table has lower-case keys, so "He" is looked up as "he".
    const std::string lower = QString::fromStdString(buffer).toLower().toStdString();
    const std::span<const std::string_view> words = engines_.tables.englishPrefixWords(lower);
    // With no completion, the typed letters themselves are the sole candidate, in their own case.
    if (words.empty()) return {buffer};
    std::vector<std::string> result;
    result.reserve(words.size());
    for (const std::string_view word : words) result.push_back(matchEnglishBufferCase(word));
    return result;
}

std::string KeyboardCandidates::matchEnglishBufferCase(std::string_view word) const {
    const QString buffer = QString::fromStdString(state_.englishBuffer);
    if (buffer.isEmpty()) return std::string(word);
    const QString text = QString::fromUtf8(word.data(), qsizetype(word.size()));
    // "HE" turns "hello" into "HELLO"; a lone "H" also equals its upper case and does the same.
    if (buffer == buffer.toUpper()) return text.toUpper().toStdString();
    const QString first = buffer.left(1);
    if (first != first.toUpper()) return std::string(word);
    // A first character without case, such as a digit, equals both its forms and leaves the word
    // as it is.
    if (first == first.toLower()) return std::string(word);
    // Reached by mixed case with a leading capital: "He" turns "hello" into "Hello".
    return (text.left(1).toUpper() + text.mid(1)).toStdString();
}

std::vector<std::string> KeyboardCandidates::predictionsFor(std::string_view text) const {
    if (engines_.predictions == nullptr) return {};
    return engines_.predictions->candidates(text);
}

}  // namespace orvane::app::controller
