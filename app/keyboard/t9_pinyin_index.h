// The nine-key engine's index over the pinyin tables: which labels each digit
// string can stand for, and the syllables by their first digit.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/keyboard/digit_key_extensions.h"
#include "app/keyboard/t9_pinyin_tables.h"

namespace orvane::app {

// Built once from the tables and never changed. Labels are views into the
// tables' keys. Sorts are stable: labels of equal score and length, and
// syllables of equal digit length and score, keep their table position.
//
// Thread use: the library's event loop (it is read there only).
class T9PinyinIndex {
public:
    explicit T9PinyinIndex(const T9PinyinTables& tables);

    // Labels for digits already normalised (2-9 and single inner "'"), best
    // first, at most `limit`; a limit of 0 or less gives none.
    std::vector<std::string> labelsFor(std::string_view digits, int limit) const;

    // The letters' keypad digits; empty when any letter has none.
    std::string encode(std::string_view letters) const;

private:
    struct Segment {
        std::string_view pinyin;
        std::string digits;
    };
    struct DigitKey {
        std::size_t first = 0;  // its labels in labels_, in score order
        std::size_t count = 0;
    };

    int labelScore(std::string_view label) const;
    void addLabelsOfTableKeys();
    std::span<const std::string_view> labelsOf(std::size_t position) const;
    void addSegments();

    std::vector<std::string> segmentedLabelsFor(std::string_view digits, std::size_t limit) const;
    std::vector<std::string> explicitSegmentLabelsFor(std::string_view digits, std::size_t limit) const;
    void addExtensionLabels(std::vector<std::string>& result, std::string_view digits, std::size_t limit) const;

    const T9PinyinTables& tables_;
    std::array<char, 26> letterDigits_{};  // 0 where a letter has no digit
    std::unordered_set<std::string_view> syllables_;
    // The digit map in the order its keys first arose; keyDigits_ and
    // digitKeys_ are parallel, extensions_ finds a key's place.
    std::vector<std::string> keyDigits_;
    std::vector<DigitKey> digitKeys_;
    std::vector<std::string_view> labels_;
    DigitKeyExtensions extensions_;
    std::array<std::vector<Segment>, 10> segmentsByFirstDigit_;
    std::size_t longestSegment_ = 0;
};

}  // namespace orvane::app
