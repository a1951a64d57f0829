// The pruned depth-first segmentation walk.
#include "app/controller/keyboard/pinyin_segmentation.h"

#include "app/keyboard/unique_texts.h"

#include <algorithm>

namespace orvane::app::controller {
namespace {

// Splits a full-pinyin spelling into syllables and joins one text per syllable into candidate
// strings. The constructor sorts the syllables that have texts into buckets by first letter. For a
// query, a backward pass first marks the positions from which the end can be reached, then Walk
// goes forward through marked positions and collects joined texts until the limit. Both passes use
// the same syllable lookup, so they agree on what may follow a position.
std::size_t letterIndex(char letter) { return static_cast<std::size_t>(letter - 'a'); }
bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

PinyinSegmentation::PinyinSegmentation(const PinyinCandidateTables& tables) {
    for (const std::string_view syllable : tables.syllables) {
        // Guards the bucket index: a first character outside a to z would fall outside the 26
        // buckets.
        if (syllable.empty() || !isLowerLetter(syllable.front())) continue;
        std::vector<std::string> texts;
        if (!addUniqueTexts(texts, tables.commonWords(syllable), kTextsPerSyllable))
            addUniqueTexts(texts, tables.candidates(syllable), kTextsPerSyllable);
        if (texts.empty()) continue;  // a branch through it could never reach a result
        // Only a view of the spelling is kept, so the characters behind the table's syllables must
        // outlive this object; the texts are owned.
        byFirstLetter_[letterIndex(syllable.front())].push_back({syllable, std::move(texts)});
    }
}

// `visit` returns true to go on and false to stop. A position at the end or on a character outside
// a to z visits nothing.
template <typename Visit>
void PinyinSegmentation::forEachSyllableAt(std::string_view spelling, std::size_t position, Visit visit) const {
    if (position >= spelling.size() || !isLowerLetter(spelling[position])) return;
    const std::string_view rest = spelling.substr(position);
    for (const Syllable& syllable : byFirstLetter_[letterIndex(rest.front())]) {
        if (rest.starts_with(syllable.spelling) && !visit(syllable)) return;
    }
}

// Runs from the end backwards, so the entry at position plus syllable length is already final when
// it is read. With the syllables "xi" and "an", "xian" marks 4, then 2, then 0, while 3 and 1 stay
// false.
std::vector<bool> PinyinSegmentation::positionsReachingTheEnd(std::string_view spelling) const {
    std::vector<bool> reaches(spelling.size() + 1, false);
    reaches[spelling.size()] = true;
    for (std::size_t position = spelling.size(); position-- > 0;) {
        forEachSyllableAt(spelling, position, [&](const Syllable& syllable) {
            reaches[position] = reaches[position + syllable.spelling.size()];
            // Stopping at the first syllable that works also keeps a later one from overwriting
            // true with false.
            return !reaches[position];
        });
    }
    return reaches;
}

struct PinyinSegmentation::Walk {
    const PinyinSegmentation& owner;
    std::string_view spelling;
    std::vector<bool> reaches;
    std::vector<std::string> results;
    // Points into the owner's syllable texts, which do not change during the walk.
    std::vector<const std::string*> path;

    bool full() const { return results.size() >= kMostResults; }

    void from(std::size_t position) {
        if (full()) return;
        if (position == spelling.size()) {
            // One syllable spanning the whole spelling is no composition: "xian" taken whole is
            // dropped, "xi" plus "an" is kept.
            if (path.size() >= 2) addJoinedPath();
            return;
        }
        owner.forEachSyllableAt(spelling, position, [&](const Syllable& syllable) {
            const std::size_t next = position + syllable.spelling.size();
            if (!reaches[next]) return true;
            for (const std::string& text : syllable.texts) {
                path.push_back(&text);
                from(next);
                path.pop_back();
                // Ends the syllable loop at this level; the callers' loops see the same full list
                // and end too.
                if (full()) return false;
            }
            return true;
        });
    }

    void addJoinedPath() {
        std::string joined;
        for (const std::string* text : path) joined += *text;
        // Different splits can join to the same text; the first one found keeps its place.
        if (std::find(results.begin(), results.end(), joined) == results.end()) results.push_back(std::move(joined));
    }
};

std::vector<std::string> PinyinSegmentation::candidates(std::string_view spelling) const {
    Walk walk{*this, spelling, positionsReachingTheEnd(spelling), {}, {}};
    if (!spelling.empty() && walk.reaches[0]) walk.from(0);
    return std::move(walk.results);
}

}  // namespace orvane::app::controller
