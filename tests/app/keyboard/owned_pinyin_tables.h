// Pinyin tables held in memory, handed to the nine-key engine as the bundle
// the library's constant tables give it: fixtures for tests and benchmarks.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/keyboard/t9_pinyin_tables.h"

namespace orvane::testing {

// Keeps the strings of four pinyin tables and hands them out as views, rows and lookup functions
// in one bundle. Construction moves each row into stable storage first and only then builds views,
// row entries and the key index on top of it. The lookup functions in the bundle refer back to the
// owning object, so that object has to stay in place for as long as they are called.
struct TableRow {
    std::string key;
    std::vector<std::string> texts;
};

// Owns every text; tables() gives views into it, valid while this lives and
// is not moved.
class OwnedPinyinTables {
public:
    OwnedPinyinTables(std::vector<std::string> syllables, std::vector<TableRow> candidates,
                      std::vector<TableRow> prefixPhrases, std::vector<TableRow> initialsPhrases)
        : syllableTexts_(std::move(syllables)) {
        // The views are taken from the member, since the parameter has been moved from. The vector
        // of texts must not change afterwards, or the views would dangle.
        for (const std::string& syllable : syllableTexts_) syllables_.push_back(syllable);
        adopt(candidates_, std::move(candidates));
        adopt(prefixPhrases_, std::move(prefixPhrases));
        adopt(initialsPhrases_, std::move(initialsPhrases));
        const std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
        // Letters and digits pair up by position: n is at index 13, where the digit is 6. Both
        // strings are literals, so the views in the map stay valid.
        const std::string_view digits = "22233344455566677778889999";
        for (std::size_t i = 0; i < letters.size(); ++i) keypad_.emplace(letters.substr(i, 1), digits.substr(i, 1));
    }
    // A copy would hold views and key entries that point into the source object. Declaring the
    // copy operations deleted also leaves the class without implicit moves, so a function can
    // return one only by constructing it in place.
    OwnedPinyinTables(const OwnedPinyinTables&) = delete;
    OwnedPinyinTables& operator=(const OwnedPinyinTables&) = delete;

    app::T9PinyinTables tables() const {
        return app::T9PinyinTables{
            .syllables = syllables_,
            .candidateRows = candidates_.rows,
            .candidates = lookupOf(candidates_),
            .prefixPhraseRows = prefixPhrases_.rows,
            .prefixPhrases = lookupOf(prefixPhrases_),
            .initialsPhraseRows = initialsPhrases_.rows,
            .keypadDigit = [this](std::string_view letter) -> std::string_view {
                // Anything but a lower-case letter, such as a separator, gives an empty view.
                const auto found = keypad_.find(letter);
                return found == keypad_.end() ? std::string_view() : found->second;
            },
        };
    }

private:
    // Deques are used for the texts and the views because appending to a deque leaves references
    // to earlier elements valid; a growing vector would move short strings and break the views
    // into them.
    struct Table {
        std::deque<TableRow> owned;
        std::deque<std::vector<std::string_view>> views;
        std::vector<app::PinyinCandidateRow> rows;
        std::unordered_map<std::string_view, std::span<const std::string_view>> byKey;
    };

    static void adopt(Table& table, std::vector<TableRow> rows) {
        for (TableRow& row : rows) {
            const TableRow& kept = table.owned.emplace_back(std::move(row));
            auto& views = table.views.emplace_back(kept.texts.begin(), kept.texts.end());
            table.rows.push_back(app::PinyinCandidateRow{kept.key, views});
            // emplace ignores a key that is already present, so with repeated keys a lookup finds
            // the first row while the row list holds both.
            table.byKey.emplace(kept.key, views);
        }
    }

    // The function captures the table by reference and returns an empty span for an unknown key.
    static app::T9PinyinTables::Lookup lookupOf(const Table& table) {
        return [&table](std::string_view key) -> std::span<const std::string_view> {
            const auto found = table.byKey.find(key);
            return found == table.byKey.end() ? std::span<const std::string_view>() : found->second;
        };
    }

    std::vector<std::string> syllableTexts_;
    std::vector<std::string_view> syllables_;
    Table candidates_;
    Table prefixPhrases_;
    Table initialsPhrases_;
    std::map<std::string_view, std::string_view> keypad_;
};

}  // namespace orvane::testing
