// Feeds engine::parseTypingVocabulary the text of "TypingVocabulary.tsv", the
// supplementary vocabulary file a user or packager may replace.
//
// Checks: every entry filed under its exact key has syllables that spell the
// key (what TypingVocabulary::add requires of each entry).
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/fuzz_check.h"
#include "fuzz/standard_syllables.h"
#include "macos/DizadUzazar/engine/store/typing_vocabulary_parser.h"

namespace orvane::fuzz::typing_vocabulary {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    static const std::set<std::string> syllables = standardSyllables();
    const auto parsed =
        engine::parseTypingVocabulary(std::string_view(reinterpret_cast<const char*>(data), size), syllables);
    const auto* vocabulary = std::get_if<engine::TypingVocabulary>(&parsed);
    if (vocabulary == nullptr) return 0;
    for (const auto& [key, entries] : vocabulary->exact) {
        for (const engine::Entry& entry : entries) {
            std::string spelled;
            for (const std::string& syllable : entry.syllables) spelled += syllable;
            requireThat(!entry.syllables.empty() && spelled == key && entry.pinyin == key,
                        "an entry's syllables do not spell its key");
        }
    }
    return 0;
}

}  // namespace orvane::fuzz::typing_vocabulary
