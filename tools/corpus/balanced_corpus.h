// A corpus folder read whole, with the factor each source counts by.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/corpus/source_weights.h"

namespace orvane::tools {

struct BalancedSource {
    std::string name;
    std::u32string text;
    double hanCharacters = 0;
    double factor = 1;  // what each of its n-grams or words counts
};

// Every source of `folder` in file name order, decoded, its digit numbers spelt in
// characters (spelled_numbers.h), with the factors the
// balance gives. The cap on a source's share depends on every size, so all of
// them are read before any factor is known. Throws what listCorpusSources,
// readCorpusSource and balanceFactors throw.
std::vector<BalancedSource> readBalancedCorpus(const std::filesystem::path& folder, const SourceBalance& balance);

}  // namespace orvane::tools
