// Corpus and lexicon counting.
#include "tools/context_models/context_model_builder.h"

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "tools/context_models/lexicon_words.h"
#include "tools/corpus/balanced_corpus.h"
#include "tools/corpus/han_runs.h"

namespace orvane::tools {
namespace {

// Only unbroken stretches of Han characters reach the counter, each as its own run, so no n-gram
// joins characters across punctuation, Latin text or a line break.
void countScalars(std::u32string_view text, double weight, NgramCounter& counter) {
    forEachHanRun(text, [&](std::u32string_view run) { counter.addRun(run, weight); });
}

}  // namespace

void countText(std::string_view utf8, double weight, NgramCounter& counter) {
    countScalars(engine::decodeScalars(utf8), weight, counter);
}

BuiltCounts countCorpus(const std::filesystem::path& folder, const SourceBalance& balance,
                        const NormalisationOptions& normalisation) {
    std::vector<BalancedSource> sources = readBalancedCorpus(folder, balance);
    NgramCounter counter;
    BuiltCounts built;
    for (BalancedSource& source : sources) {
        countScalars(source.text, source.factor, counter);
        // Swapping with an empty string releases the memory, which clear() need not do. Each text
        // goes as soon as it is counted, while the counter grows; the summary below uses the
        // stored character count, not the text.
        std::u32string().swap(source.text);
        built.sources.push_back({source.name, source.hanCharacters, source.factor});
    }
    // Read before finish(), which is called on an rvalue and may use up the counter.
    built.weightedCharacters = counter.characters();
    built.tables = std::move(counter).finish(normalisation);
    return built;
}

BuiltCounts countLexicon(const std::filesystem::path& database, const NormalisationOptions& normalisation) {
    NgramCounter counter;
    // The lexicon weight takes the place of the source factor: a word of weight 50 adds 50 to each
    // n-gram occurrence in it.
    forEachLexiconWord(database, [&](std::string_view word, double weight) { countText(word, weight, counter); });
    BuiltCounts built;
    built.weightedCharacters = counter.characters();
    built.tables = std::move(counter).finish(normalisation);
    return built;
}

}  // namespace orvane::tools
