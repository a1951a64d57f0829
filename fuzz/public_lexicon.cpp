// Feeds engine::parsePublicLexicon the text of "public_lexicon.tsv", the
// shared word list the main application downloads and installs.
//
// Checks: a rejected file yields no words; every word taken has a weight of
// 1 to 1000 and sits under its syllables joined.
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/fuzz_check.h"
#include "fuzz/standard_syllables.h"
#include "macos/DizadUzazar/engine/exchange/public_lexicon_file.h"

namespace orvane::fuzz::public_lexicon {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    static const std::set<std::string> syllables = standardSyllables();
    const auto parsed =
        engine::parsePublicLexicon(std::string_view(reinterpret_cast<const char*>(data), size), syllables);
    requireThat(!parsed.rejection || parsed.words.empty(), "a rejected file still gives words");
    for (const auto& [key, entries] : parsed.words) {
        for (const engine::Entry& entry : entries) {
            requireThat(entry.weight >= 1 && entry.weight <= 1000, "a word's weight is out of range");
            requireThat(entry.pinyin == key, "a word sits under another reading");
        }
    }
    return 0;
}

}  // namespace orvane::fuzz::public_lexicon
