// Reading and weighing every source of a corpus folder.
#include "tools/corpus/balanced_corpus.h"

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "tools/corpus/corpus_source.h"
#include "tools/corpus/han_runs.h"
#include "tools/corpus/spelled_numbers.h"

namespace orvane::tools {
namespace {

double countHanCharacters(std::u32string_view text) {
    double count = 0;
    for (char32_t c : text) count += isHanCharacter(c) ? 1 : 0;
    return count;
}

}  // namespace

std::vector<BalancedSource> readBalancedCorpus(const std::filesystem::path& folder, const SourceBalance& balance) {
    std::vector<BalancedSource> sources;
    std::vector<SourceSize> sizes;
    for (const CorpusSource& source : listCorpusSources(folder)) {
        BalancedSource& read = sources.emplace_back();
        read.name = source.name;
        // Typed numbers come out in characters; the corpus mostly has them in digits.
        read.text = spellNumbers(engine::decodeScalars(readCorpusSource(source)));
        read.hanCharacters = countHanCharacters(read.text);
        sizes.push_back({read.name, read.hanCharacters});
    }
    const std::vector<double> factors = balanceFactors(sizes, balance);
    for (std::size_t i = 0; i < sources.size(); ++i) sources[i].factor = factors[i];
    return sources;
}

}  // namespace orvane::tools
