// One pass of the accuracy protocol over a sample: type, decode, tally.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bench/accuracy/accuracy_tally.h"
#include "bench/accuracy/eval_set.h"
#include "bench/accuracy/typed_item_set.h"
#include "tools/pinyin_decode/decode_function.h"

namespace orvane::tools {

enum class TypingVariant {
    exact,         // each segment's letters as written
    oneTypo,       // each segment with exactly one slip (typeWithOneError)
    someInitials,  // segments of 2-4 syllables with some typed as initials only
};

struct AccuracyRunOptions {
    TypingVariant variant = TypingVariant::exact;
    std::uint64_t seed = 1;  // for the variants
    int decodeLimit = 90;    // candidates asked per decode, as the input controller asks
};

struct AccuracyRun {
    AccuracyTally tally;
    std::size_t sentences = 0;   // in the sample
    std::size_t misaligned = 0;  // left out: sentence and pinyin do not line up
};

// Each distinct typed input is decoded once; its answer serves every segment
// typed the same way.
AccuracyRun runAccuracy(const std::vector<EvalSentence>& sample, const DecodeFunction& decode,
                        const AccuracyRunOptions& options);

enum class ItemTyping {
    asTyped,     // the item's typed letters, slip or initials included
    asIntended,  // the same segment as clean full pinyin, for reference
};

// Each item is one input and one sentence of one segment, broken down by
// typedItemGroup of its tag; distinct inputs are decoded once, as above.
AccuracyRun runItemAccuracy(const std::vector<TypedItem>& items, const DecodeFunction& decode, ItemTyping typing,
                            int decodeLimit);

// The figures as a small table, then the most frequent error pairs.
void writeAccuracyReport(std::ostream& out, const AccuracyRun& run, std::size_t errorPairs);

}  // namespace orvane::tools
