// Corpus and lexicon counting.
#include "tools/context_models/context_model_builder.h"

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "tools/context_models/corpus_source.h"
#include "tools/context_models/han_runs.h"
#include "tools/context_models/lexicon_words.h"

namespace orvane::tools {
namespace {

double countHanCharacters(std::u32string_view text) {
    double count = 0;
    for (char32_t c : text) count += isHanCharacter(c) ? 1 : 0;
    return count;
}

void countScalars(std::u32string_view text, double weight, NgramCounter& counter) {
    forEachHanRun(text, [&](std::u32string_view run) { counter.addRun(run, weight); });
}

}  // namespace

void countText(std::string_view utf8, double weight, NgramCounter& counter) {
    countScalars(engine::decodeScalars(utf8), weight, counter);
}

BuiltCounts countCorpus(const std::filesystem::path& folder, const SourceBalance& balance,
                        const NormalisationOptions& normalisation) {
    // Sizes must be known before any count, since the cap depends on all of them.
    std::vector<std::u32string> texts;
    std::vector<SourceSize> sizes;
    for (const CorpusSource& source : listCorpusSources(folder)) {
        texts.push_back(engine::decodeScalars(readCorpusSource(source)));
        sizes.push_back({source.name, countHanCharacters(texts.back())});
    }
    const std::vector<double> factors = balanceFactors(sizes, balance);

    NgramCounter counter;
    BuiltCounts built;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        countScalars(texts[i], factors[i], counter);
        std::u32string().swap(texts[i]);
        built.sources.push_back({sizes[i].name, sizes[i].characters, factors[i]});
    }
    built.weightedCharacters = counter.characters();
    built.tables = std::move(counter).finish(normalisation);
    return built;
}

BuiltCounts countLexicon(const std::filesystem::path& database, const NormalisationOptions& normalisation) {
    NgramCounter counter;
    forEachLexiconWord(database, [&](std::string_view word, double weight) { countText(word, weight, counter); });
    BuiltCounts built;
    built.weightedCharacters = counter.characters();
    built.tables = std::move(counter).finish(normalisation);
    return built;
}

}  // namespace orvane::tools
