// Feeds the personal lexicon index the two JSON texts the main application
// stores in its preference domain: the dictionary ("flutter.dictionary") and
// the custom phrases ("flutter.custom_phrases").
//
// Input: the dictionary text, a NUL byte, then the phrases text.
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/fuzz_input.h"
#include "macos/DizadUzazar/engine/personal/personal_lexicon_index.h"

namespace orvane::fuzz::personal_lexicon {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    // ICU's transform takes milliseconds to open; it holds no state between texts.
    static const engine::HanTransliterator transliterator;
    FuzzInput input(data, size);
    const std::string_view dictionary = input.takeUntilNul();
    const std::string_view phrases = input.rest();
    const auto index = engine::PersonalLexiconIndex::build(dictionary, phrases, transliterator);
    (void)index.texts("zhongguo");
    (void)index.isCustomPhrase("中国");
    return 0;
}

}  // namespace orvane::fuzz::personal_lexicon
