// The lexicon row record every lookup answers with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::engine {

// One lexicon row: a reading and a word. Known inside the engine as
// MacOSPinyinDecoder::Entry.
struct Entry {
    std::string pinyin;                  // reading letters without separators: zhongguo
    std::vector<std::string> syllables;  // zhong, guo; never empty for a row read from a store
    std::string text;                    // the word
    std::int64_t weight = 0;             // frequency weight; larger is more common

    friend bool operator==(const Entry&, const Entry&) = default;
};

}  // namespace orvane::engine
