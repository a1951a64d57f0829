// The first lookup in each built-in pinyin table of a fresh process: the cost
// of touching constant data that nothing has read yet. Run it several times
// for a spread; each run prints one line per table.
#include <chrono>
#include <cstdio>

#include "app/pinyin_tables.h"

namespace {

template <typename Lookup>
void timeFirstLookup(const char* name, Lookup lookup, std::string_view key) {
    const auto start = std::chrono::steady_clock::now();
    const auto found = lookup(key);
    const auto elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
    std::printf("%-28s %8.2f us (%zu texts)\n", name, elapsed.count(), found.size());
}

}  // namespace

int main() {
    using namespace orvane::app;
    timeFirstLookup("pinyinCandidates", pinyinCandidates, "zhongguo");
    timeFirstLookup("pinyinPrefixPhrases", pinyinPrefixPhrases, "zhon");
    timeFirstLookup("pinyinInitialsPhrases", pinyinInitialsPhrases, "zg");
    timeFirstLookup("commonPinyinWords", commonPinyinWords, "nihao");
    timeFirstLookup("englishPrefixWords", englishPrefixWords, "hel");
    return 0;
}
