// The supplementary typing vocabulary in memory: the four maps the lookups merge from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/algo/read_entry.h"
#include "macos/DizadUzazar/engine/records/entry.h"

namespace orvane::engine {

// Every entry is filed under three kinds of key, computed once here so that each lookup
// mode finds its supplementary words with one map access:
//   exact     its reading letters (zhongguo);
//   initials  the first character of each syllable (zg);
//   prefixes  every prefix of the reading that ends inside its last syllable (zhongg,
//             zhonggu, zhongguo): exactly the inputs for which the lexicon's prefix lookup
//             returns that reading.
// Lists keep the order of addition; nothing is sorted here. `weights` keeps, per
// syllables-and-word key (vocabularyWeightKey: zhong'guo:中国), the greatest weight seen, which raises the weight of
// the same lexicon row when it is read. Thread rules: none of its own; the engine reads
// it on its queue only.
struct TypingVocabulary {
    using EntryLists = std::map<std::string, std::vector<Entry>>;
    using Weights = VocabularyWeights;

    EntryLists exact;
    EntryLists initials;
    EntryLists prefixes;
    Weights weights;

    // `entry.syllables` must not be empty and must spell `entry.pinyin`.
    void add(const Entry& entry);
};

}  // namespace orvane::engine
