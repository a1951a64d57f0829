// Deriving syllable, prefix and initials tables from the character table.
#include "tests/app/keyboard/standin_pinyin_tables.h"

#include <algorithm>
#include <limits>
#include <set>

#include "app/pinyin_candidate_table.h"
#include "base/unicode_text.h"
#include "tools/pinyin_lexicon/pinyin_syllables.h"

namespace orvane::testing {
namespace {

// Derives four tables from the character table and passes them to an object that owns them.
// Syllables are the keys that pass a validity check, candidates are the source rows unchanged, and
// prefixes and initials are gathered in maps with a limit on keys and on texts per key. Source
// order decides which keys and texts are kept; the maps' ordering decides only how the finished
// rows are arranged.
constexpr std::size_t kPrefixKeys = 9000;
constexpr std::size_t kInitialsKeys = 10578;
constexpr std::size_t kTextsPerKey = 8;

// Character-table keys that are syllables, longest first, then alphabetical.
std::vector<std::string> standInSyllables() {
    std::vector<std::string> syllables;
    for (const auto& row : app::pinyinCandidateTable()) {
        if (row.spelling.size() <= 6 && tools::isValidSyllable(row.spelling)) syllables.emplace_back(row.spelling);
    }
    // This gives zhong before hao, and an before ao.
    std::sort(syllables.begin(), syllables.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    return syllables;
}

// Repeats and texts beyond the limit are dropped silently, so a row keeps its first eight distinct
// texts in source order.
void addText(TableRow& row, std::string_view text) {
    if (row.texts.size() < kTextsPerKey && std::find(row.texts.begin(), row.texts.end(), text) == row.texts.end()) {
        row.texts.emplace_back(text);
    }
}

// The map is taken by value so that its rows can be moved out; its iteration order is already the
// sorted one.
std::vector<TableRow> alphabetical(std::map<std::string, TableRow> rows) {
    std::vector<TableRow> sorted;
    for (auto& [key, row] : rows) sorted.push_back(std::move(row));
    return sorted;
}

// Proper prefixes of 2 to 10 letters of the commonest spellings, each listing
// the first texts of the spellings it begins.
std::vector<TableRow> standInPrefixPhrases() {
    std::map<std::string, TableRow> rows;
    for (const auto& row : app::pinyinCandidateTable()) {
        // The strict comparison keeps prefixes proper: nihao gives ni, nih and niha, while ni
        // gives none.
        for (std::size_t length = 2; length < row.spelling.size() && length <= 10; ++length) {
            const std::string prefix(row.spelling.substr(0, length));
            auto found = rows.find(prefix);
            if (found == rows.end()) {
                // A full map refuses new keys only. The loop goes on because later prefixes may
                // already have a row that can take another text.
                if (rows.size() >= kPrefixKeys) continue;
                found = rows.emplace(prefix, TableRow{prefix, {}}).first;
            }
            // Relies on each source row having at least one text.
            addText(found->second, row.texts.front());
        }
    }
    return alphabetical(std::move(rows));
}

// The fewest syllables `spelling` splits into; empty when it does not split.
std::vector<std::string_view> splitIntoSyllables(std::string_view spelling) {
    const std::size_t n = spelling.size();
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    // fewest[i] is the smallest number of syllables covering the first i letters, and cut[i] is
    // where the last of them starts. For nihao, fewest[2] is 1, fewest[5] is 2 and cut[5] is 2.
    std::vector<std::size_t> fewest(n + 1, kNone), cut(n + 1, 0);
    fewest[0] = 0;
    for (std::size_t end = 1; end <= n; ++end) {
        for (std::size_t length = 1; length <= std::min<std::size_t>(6, end); ++length) {
            const std::size_t start = end - length;
            // The kNone test has to come first: adding one to that maximum would wrap to zero and
            // look like the best split.
            if (fewest[start] == kNone || !tools::isValidSyllable(spelling.substr(start, length))) continue;
            if (fewest[start] + 1 < fewest[end]) fewest[end] = fewest[start] + 1, cut[end] = start;
        }
    }
    std::vector<std::string_view> syllables;
    if (fewest[n] == kNone) return syllables;
    // Walks the cuts back from the end and inserts at the front, which restores reading order.
    // Each cut lies before its end, so the walk terminates.
    for (std::size_t end = n; end > 0; end = cut[end]) syllables.insert(syllables.begin(), spelling.substr(cut[end], end - cut[end]));
    return syllables;
}

// Words of 2 to 4 characters under the initials of their syllables.
std::vector<TableRow> standInInitialsPhrases() {
    std::map<std::string, TableRow> rows;
    for (const auto& row : app::pinyinCandidateTable()) {
        const auto syllables = splitIntoSyllables(row.spelling);
        if (syllables.size() < 2 || syllables.size() > 4) continue;
        for (const std::string_view text : row.texts) {
            // One character per syllable is required: 你好 under nihao is filed as nh, and a text of
            // any other length is skipped.
            if (base::countCodePoints(text) != syllables.size()) continue;
            std::string initials;
            for (const std::string_view syllable : syllables) initials.push_back(syllable.front());
            auto found = rows.find(initials);
            if (found == rows.end()) {
                if (rows.size() >= kInitialsKeys) continue;
                found = rows.emplace(initials, TableRow{initials, {}}).first;
            }
            addText(found->second, text);
        }
    }
    return alphabetical(std::move(rows));
}

std::vector<TableRow> characterTable() {
    std::vector<TableRow> rows;
    for (const auto& row : app::pinyinCandidateTable()) {
        rows.push_back(TableRow{std::string(row.spelling), {row.texts.begin(), row.texts.end()}});
    }
    return rows;
}

}  // namespace

// Returned by pointer because the owner can be neither copied nor moved.
std::unique_ptr<OwnedPinyinTables> makeStandInPinyinTables() {
    return std::make_unique<OwnedPinyinTables>(standInSyllables(), characterTable(), standInPrefixPhrases(),
                                               standInInitialsPhrases());
}

}  // namespace orvane::testing
