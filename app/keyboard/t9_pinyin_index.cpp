// Building the nine-key index and answering labels from it.
#include "app/keyboard/t9_pinyin_index.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

#include "app/keyboard/unique_texts.h"

namespace orvane::app {
namespace {

// Builds, once, two views of the pinyin tables: whole spellings grouped by their digit string, and
// single syllables grouped by first digit. A query with separators is answered part by part and
// the parts' readings are combined. Any other query takes exact spellings first, then splits into
// two to five syllables, then spellings of longer digit strings, each stage running only while
// there is room left. The order fixed while building is the order of the answers.
constexpr std::size_t kMostSyllablesPerLabel = 5;
constexpr int kLabelsPerSeparatedPart = 12;
constexpr std::size_t kChoicesPerSeparatedPart = 8;
constexpr std::size_t kExtensionLabelsPerKey = 2;
constexpr int kCharacterKeyScore = 100;
constexpr int kPrefixKeyScore = 20;
constexpr int kSyllableScore = 10;

bool isLowercaseWord(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::vector<std::string_view> nonEmptyPartsOf(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Steps `choice` to the next combination, the last part fastest; false after the last one.
bool nextCombination(std::vector<std::size_t>& choice, const std::vector<std::size_t>& sizes) {
    // With sizes {2, 3} the steps run 00, 01, 02, 10, 11, 12; the next call wraps every part back
    // to 0 and answers false.
    for (std::size_t part = choice.size(); part-- > 0;) {
        if (++choice[part] < sizes[part]) return true;
        choice[part] = 0;
    }
    return false;
}

}  // namespace

// The order matters: encode reads letterDigits_, and the scores read syllables_, so both must be
// filled before labels and segments are added.
T9PinyinIndex::T9PinyinIndex(const T9PinyinTables& tables) : tables_(tables) {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string_view digit = tables_.keypadDigit ? tables_.keypadDigit(std::string_view(&letter, 1)) : "";
        // Zero marks a letter without a digit. With no keypadDigit every letter gets it, and the
        // index stays empty.
        letterDigits_[static_cast<std::size_t>(letter - 'a')] = digit.size() == 1 ? digit.front() : 0;
    }
    syllables_.insert(tables_.syllables.begin(), tables_.syllables.end());
    addLabelsOfTableKeys();
    addSegments();
}

// One letter without a digit voids the whole word, so an empty result means the word cannot be
// typed and callers skip it.
std::string T9PinyinIndex::encode(std::string_view letters) const {
    std::string digits;
    digits.reserve(letters.size());
    for (const char letter : letters) {
        const char digit = letter >= 'a' && letter <= 'z' ? letterDigits_[static_cast<std::size_t>(letter - 'a')] : 0;
        if (digit == 0) return {};
        digits.push_back(digit);
    }
    return digits;
}

// A two-letter syllable with characters and prefix phrases scores 2 + 100 + 20 + 10 = 132. The
// weights must agree with those in addLabelsOfTableKeys, which reaches its scores with fewer
// lookups.
int T9PinyinIndex::labelScore(std::string_view label) const {
    int score = static_cast<int>(label.size());
    if (!tables_.candidates(label).empty()) score += kCharacterKeyScore;
    if (!tables_.prefixPhrases(label).empty()) score += kPrefixKeyScore;
    if (syllables_.contains(label)) score += kSyllableScore;
    return score;
}

// Collects every label with its digits, then groups them: a sort by digits
// (ties in table order) gives each group, whose first label's place gives the
// group its place in the map. One flat list instead of a growing map keeps
// the first call fast.
void T9PinyinIndex::addLabelsOfTableKeys() {
    struct Entry {
        std::string digits;
        // A view into the table's row, later copied into labels_, so the tables' text must outlive
        // the index.
        std::string_view label;
        int score = 0;
    };
    std::vector<Entry> entries;
    entries.reserve(tables_.candidateRows.size() + tables_.prefixPhraseRows.size() + tables_.initialsPhraseRows.size());
    std::unordered_set<std::string_view> seen;
    seen.reserve(entries.capacity());
    // A key reaches here from the first table that holds it, so what it is a
    // key of follows from that table: only the character table's keys need
    // the prefix table asked, and an initials key is a key of neither.
    const auto addKeysOf = [&](std::span<const PinyinCandidateRow> rows, auto scoreOf) {
        for (const PinyinCandidateRow& row : rows) {
            // The first table to hold a spelling decides its place and its score; later rows with
            // the same spelling are dropped.
            if (!isLowercaseWord(row.spelling) || !seen.insert(row.spelling).second) continue;
            std::string digits = encode(row.spelling);
            if (!digits.empty()) entries.push_back(Entry{std::move(digits), row.spelling, scoreOf(row.spelling)});
        }
    };
    const auto syllableScore = [&](std::string_view label) {
        return static_cast<int>(label.size()) + (syllables_.contains(label) ? kSyllableScore : 0);
    };
    addKeysOf(tables_.candidateRows, [&](std::string_view label) {
        return kCharacterKeyScore + (tables_.prefixPhrases(label).empty() ? 0 : kPrefixKeyScore) + syllableScore(label);
    });
    addKeysOf(tables_.prefixPhraseRows, [&](std::string_view label) { return kPrefixKeyScore + syllableScore(label); });
    addKeysOf(tables_.initialsPhraseRows, syllableScore);

    // Sorts indices rather than entries, which spares moving strings and keeps each entry's index
    // as its table position.
    std::vector<std::uint32_t> byDigits(entries.size());
    for (std::size_t i = 0; i < byDigits.size(); ++i) byDigits[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(byDigits.begin(), byDigits.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return entries[a].digits < entries[b].digits; });
    struct Group {
        std::size_t first;  // in byDigits
        std::size_t end;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < byDigits.size(); ++i) {
        // Equal digits are now neighbours, so a change of digits opens a group and every further
        // entry moves its end.
        if (i == 0 || entries[byDigits[i]].digits != entries[byDigits[i - 1]].digits) groups.push_back({i, i});
        groups.back().end = i + 1;
    }
    // Map order: where each group's first label arose.
    std::sort(groups.begin(), groups.end(),
              [&](const Group& a, const Group& b) { return byDigits[a.first] < byDigits[b.first]; });

    labels_.reserve(entries.size());
    keyDigits_.reserve(groups.size());
    digitKeys_.reserve(groups.size());
    for (const Group& group : groups) {
        const auto first = byDigits.begin() + static_cast<std::ptrdiff_t>(group.first);
        const auto end = byDigits.begin() + static_cast<std::ptrdiff_t>(group.end);
        std::stable_sort(first, end, [&](std::uint32_t a, std::uint32_t b) {
            const Entry& x = entries[a];
            const Entry& y = entries[b];
            // Higher score first, then the shorter label; remaining ties keep table order because
            // the sort is stable.
            return x.score != y.score ? x.score > y.score : x.label.size() < y.label.size();
        });
        // labels_.size() is read before the group's labels are appended, so it is the start of
        // their run.
        digitKeys_.push_back(DigitKey{labels_.size(), group.end - group.first});
        for (auto i = first; i != end; ++i) labels_.push_back(entries[*i].label);
        // All entries of a group have the same digits, so any of them can give up its string.
        // keyDigits_ and digitKeys_ grow together, and one position serves both.
        keyDigits_.push_back(std::move(entries[*first].digits));
    }
    // The extensions hold only positions, so keyDigits_ must not change after this and has to be
    // passed to every query.
    extensions_ = DigitKeyExtensions(keyDigits_);
}

std::span<const std::string_view> T9PinyinIndex::labelsOf(std::size_t position) const {
    const DigitKey& key = digitKeys_[position];
    return std::span<const std::string_view>(labels_).subspan(key.first, key.count);
}

void T9PinyinIndex::addSegments() {
    for (const std::string_view syllable : tables_.syllables) {
        if (!isLowercaseWord(syllable)) continue;
        std::string digits = encode(syllable);
        if (digits.empty()) continue;
        longestSegment_ = std::max(longestSegment_, digits.size());
        // The array element is chosen before the argument is evaluated, so digits.front() is read
        // before digits is moved from.
        segmentsByFirstDigit_[static_cast<std::size_t>(digits.front() - '0')].push_back(
            Segment{syllable, std::move(digits)});
    }
    for (auto& segments : segmentsByFirstDigit_) {
        std::stable_sort(segments.begin(), segments.end(), [&](const Segment& a, const Segment& b) {
            // Longer segments first makes the depth-first walk reach splits with long syllables
            // first; the score decides between equal lengths.
            if (a.digits.size() != b.digits.size()) return a.digits.size() > b.digits.size();
            return labelScore(a.pinyin) > labelScore(b.pinyin);
        });
    }
}

std::vector<std::string> T9PinyinIndex::labelsFor(std::string_view digits, int limit) const {
    if (limit <= 0 || digits.empty()) return {};
    const auto wanted = static_cast<std::size_t>(limit);
    // Past this point digits holds no separator, which the segment lookup relies on when it turns
    // each character into an array index.
    if (digits.find('\'') != std::string_view::npos) return explicitSegmentLabelsFor(digits, wanted);

    std::vector<std::string> result;
    if (const auto position = extensions_.positionOf(keyDigits_, digits)) {
        addUniqueTexts(result, labelsOf(*position), wanted);
    }
    // Split labels always contain a separator and table labels never do, so the two stages cannot
    // repeat each other.
    if (result.size() < wanted) addUniqueTexts(result, segmentedLabelsFor(digits, wanted - result.size()), wanted);
    if (result.size() < wanted) addExtensionLabels(result, digits, wanted);
    return result;
}

// Depth-first over syllables, longer first, so the first complete splits come
// first. fewest[p] (the fewest syllables from p to the end) keeps the walk out
// of every branch that cannot finish within five syllables: without it the
// walk would try every split of every prefix, exponential in the digits.
std::vector<std::string> T9PinyinIndex::segmentedLabelsFor(std::string_view digits, std::size_t limit) const {
    std::vector<std::string> results;
    const std::size_t n = digits.size();
    // Five of the longest syllables are the most a label can cover: with a longest segment of 6
    // digits, anything over 30 is refused at once.
    if (limit == 0 || n > kMostSyllablesPerLabel * longestSegment_) return results;

    // Half the maximum leaves room to add to it without wrapping round to a small number.
    constexpr std::size_t kUnreachable = std::numeric_limits<std::size_t>::max() / 2;
    std::vector<std::size_t> fewest(n + 1, kUnreachable);
    fewest[n] = 0;
    const auto segmentsAt = [&](std::size_t position) -> const std::vector<Segment>& {
        return segmentsByFirstDigit_[static_cast<std::size_t>(digits[position] - '0')];
    };
    // Runs from the end so that fewest at the later position is already final. If only 94 and 26
    // are segments, "9426" gives fewest[4] = 0, fewest[2] = 1 and fewest[0] = 2, and positions 1
    // and 3 stay unreachable.
    for (std::size_t position = n; position-- > 0;) {
        for (const Segment& segment : segmentsAt(position)) {
            if (digits.substr(position).starts_with(segment.digits)) {
                fewest[position] = std::min(fewest[position], 1 + fewest[position + segment.digits.size()]);
            }
        }
    }
    if (fewest[0] > kMostSyllablesPerLabel) return results;

    std::vector<std::string_view> path;
    // A lambda cannot name itself, so the walk receives itself as its first argument.
    const auto walk = [&](const auto& self, std::size_t position) -> void {
        if (results.size() >= limit) return;
        if (position == n) {
            // A single syllable is not a split; whole spellings come from the exact lookup in
            // labelsFor.
            if (path.size() < 2) return;
            std::string label(path.front());
            for (std::size_t i = 1; i < path.size(); ++i) label.append("'").append(path[i]);
            results.push_back(std::move(label));
            return;
        }
        for (const Segment& segment : segmentsAt(position)) {
            const std::size_t next = position + segment.digits.size();
            if (!digits.substr(position).starts_with(segment.digits)) continue;
            // With three syllables on the path, one more and fewest[next] = 1 makes 5 and is
            // followed; fewest[next] = 2 makes 6 and is skipped. Unreachable positions fail the
            // same test.
            if (path.size() + 1 + fewest[next] > kMostSyllablesPerLabel) continue;
            path.push_back(segment.pinyin);
            self(self, next);
            path.pop_back();
            if (results.size() >= limit) return;
        }
    };
    walk(walk, 0);
    return results;
}

std::vector<std::string> T9PinyinIndex::explicitSegmentLabelsFor(std::string_view digits, std::size_t limit) const {
    const std::vector<std::string_view> parts = nonEmptyPartsOf(digits, '\'');
    if (parts.size() < 2) return {};

    // Parts repeat ("2'2'2"); each distinct one is asked once.
    std::map<std::string_view, std::vector<std::string>> labelsOfPart;
    // Pointers into the map stay valid while more parts are inserted, because std::map never moves
    // its elements.
    std::vector<const std::vector<std::string>*> choices;
    std::vector<std::size_t> sizes;
    for (const std::string_view part : parts) {
        auto [found, added] = labelsOfPart.try_emplace(part);
        if (added) {
            // Calls back into labelsFor, but only one level deep, since a part has no separator
            // left.
            found->second = labelsFor(part, kLabelsPerSeparatedPart);
            if (found->second.size() > kChoicesPerSeparatedPart) found->second.resize(kChoicesPerSeparatedPart);
        }
        // A part without readings leaves nothing to combine, so the whole query has no answer.
        if (found->second.empty()) return {};
        choices.push_back(&found->second);
        sizes.push_back(found->second.size());
    }

    std::vector<std::string> combinations;
    std::vector<std::size_t> choice(parts.size(), 0);
    // Every part has at least one reading here, so the first combination always exists. With two
    // parts of 8 readings and a limit of 18, the first part's readings 1 and 2 are each joined
    // with all 8 of the second, and reading 3 with the first 2.
    do {
        std::string label = (*choices[0])[choice[0]];
        for (std::size_t part = 1; part < parts.size(); ++part) label.append("'").append((*choices[part])[choice[part]]);
        combinations.push_back(std::move(label));
    } while (combinations.size() < limit && nextCombination(choice, sizes));
    return combinations;
}

// Labels of longer keys, first two of each key in map order; the stop after
// enough keys is what lets the walk skip the rest of the map.
void T9PinyinIndex::addExtensionLabels(std::vector<std::string>& result, std::string_view digits,
                                       std::size_t limit) const {
    // Cannot wrap below zero, as labelsFor calls this only while result is shorter than the limit.
    const std::size_t needed = limit - result.size();
    std::vector<std::string_view> collected;
    extensions_.forEachStartingWith(keyDigits_, digits, [&](std::size_t position) {
        // A key of equal length is the typed string itself, whose labels labelsFor has already
        // added; true keeps the walk going.
        if (keyDigits_[position].size() == digits.size()) return true;
        const auto labels = labelsOf(position);
        collected.insert(collected.end(), labels.begin(),
                         labels.begin() + static_cast<std::ptrdiff_t>(std::min(kExtensionLabelsPerKey, labels.size())));
        // Two labels per key can overshoot: if 3 are needed, two keys may bring 4, and the limit
        // passed to addUniqueTexts bounds the result.
        return collected.size() < needed;
    });
    addUniqueTexts(result, collected, limit);
}

}  // namespace orvane::app
