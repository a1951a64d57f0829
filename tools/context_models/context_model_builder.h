// Counting the context models from a corpus folder or, failing that, from the lexicon.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/context_models/ngram_counter.h"
#include "tools/corpus/source_weights.h"

namespace orvane::tools {

struct SourceSummary {
    std::string name;
    double hanCharacters = 0;
    double factor = 1;  // what each of its n-grams counts
};

struct BuiltCounts {
    CountTables tables;
    std::vector<SourceSummary> sources;  // empty for the lexicon
    double weightedCharacters = 0;       // before normalisation
};

// Counts UTF-8 text, one utterance per line, into `counter` with `weight`
// per occurrence.
void countText(std::string_view utf8, double weight, NgramCounter& counter);

// Every source of the corpus folder, balanced, then normalised.
BuiltCounts countCorpus(const std::filesystem::path& folder, const SourceBalance& balance,
                        const NormalisationOptions& normalisation);

// Pseudo-counts: each lexicon word of weight w > 0 counts as w occurrences
// of its own text, then normalised.
BuiltCounts countLexicon(const std::filesystem::path& database, const NormalisationOptions& normalisation);

}  // namespace orvane::tools
