// Alternate readings of the characters of a typed split.
#include "macos/DizadUzazar/engine/lookup/alternate_pronunciations.h"

#include <map>
#include <numeric>

#include "macos/DizadUzazar/engine/algo/syllable_ends.h"
#include "macos/DizadUzazar/engine/text/grapheme_split.h"
#include "macos/DizadUzazar/engine/text/joined_reading.h"

namespace orvane::engine {
namespace {

// Finds words whose reading differs from the typed one in a single syllable, where a character of
// the typed syllable can also be read another way. Each usable split of the input is taken one
// position at a time: the characters listed for that syllable supply other readings, and each
// reading is put in place of the typed syllable and looked up. A word is kept only if it has one
// of those characters at that position. The limits below bound the work, since splits, positions
// and readings multiply.
constexpr std::size_t kShortestAlternateInput = 4;
constexpr std::size_t kLongestInput = 24;
constexpr int kSplitsTried = 8;
constexpr std::size_t kFewestSyllables = 2;
constexpr std::size_t kMostSyllables = 8;
// Counts the single-character words examined, including those that turn out to have no other
// reading.
constexpr std::size_t kCharactersPerSyllable = 12;

// The split must use every letter and end a syllable at every separator.
bool usable(const std::vector<std::string>& split, std::string_view input, const std::set<int>& boundaries) {
    if (split.size() < kFewestSyllables || split.size() > kMostSyllables || joinedLetters(split) != input) return false;
    // A separator after "xi" in "xian" rules out the one-piece reading: the boundary at 2 must be
    // among the syllable ends.
    const std::set<int> ends = syllableEnds(split);
    for (const int boundary : boundaries) {
        if (!ends.contains(boundary)) return false;
    }
    return true;
}

}  // namespace

std::vector<Entry> AlternatePronunciations::find(std::string_view input, const std::set<int>& boundaries,
                                                 const CancellationProbe& cancelled) const {
    if (input.size() < kShortestAlternateInput || input.size() > kLongestInput) return {};
    std::vector<Entry> found;
    std::set<std::string> taken;
    int lookups = 0;
    for (const std::vector<std::string>& split : spelling_.spellingPaths(input, kSplitsTried)) {
        if (!usable(split, input, boundaries)) continue;
        for (std::size_t p = 0; p < split.size(); ++p) {
            if (cancelled()) return {};
            // Reading -> the characters of this syllable that also read so.
            std::map<std::string, std::set<std::string>> charactersByReading;
            std::size_t characters = 0;
            // The shared list, not a copy: a common syllable reads as hundreds
            // of words. Held here, as a list made for this call dies with it.
            const ExactLookupCache::Entries words = lookup_.exactEntries(split[p], cancelled);
            for (const Entry& entry : *words) {
                if (characters == kCharactersPerSyllable) break;
                if (entry.syllables.size() != 1 || splitGraphemes(entry.text).size() != 1) continue;
                ++characters;
                const auto readings = characterReadings_.find(entry.text);
                if (!readings) continue;
                for (const std::string_view letters : *readings) {
                    std::string reading(letters);
                    // The typed reading itself is skipped, as it would only repeat the ordinary
                    // lookup, and so are readings outside the standard syllables.
                    if (reading != split[p] && standardSyllables_.contains(reading)) {
                        charactersByReading[std::move(reading)].insert(entry.text);
                    }
                }
            }
            // If 行 is listed under "xing" and also reads "hang", typing "yinxing" tries "yin hang"
            // and can find 银行.
            for (const auto& [reading, characterSet] : charactersByReading) {
                // The lookup count runs across all splits and positions, so reaching the limit
                // ends the whole search with the words found so far.
                if (cancelled() || lookups >= kMostLookups) return found;
                std::vector<std::string> changed = split;
                changed[p] = reading;
                ++lookups;
                const ExactLookupCache::Entries alternates = lookup_.exactEntries(joinedLetters(changed), cancelled);
                for (const Entry& entry : *alternates) {
                    // The lookup uses joined letters, which other splits can share, so the entry's
                    // own syllables must match.
                    if (entry.syllables != changed) continue;
                    const std::vector<std::string> wordCharacters = splitGraphemes(entry.text);
                    // Without the character test, any word read "yin hang" would pass, even one
                    // whose second character is never read "xing". The size is compared first so
                    // that index p is valid.
                    if (wordCharacters.size() != changed.size() || !characterSet.contains(wordCharacters[p])) continue;
                    // Several splits or positions can lead to the same word; only its first
                    // appearance is kept.
                    if (taken.insert(entry.pinyin + ":" + entry.text).second) found.push_back(entry);
                }
            }
        }
    }
    return found;
}

}  // namespace orvane::engine
