// prediction_lexicon_builder: writes the in-app keyboard's next-word prediction table.
//
//   prediction_lexicon_builder --lexicon FILE --output FILE
//                              [--corpus DIR [--source-weight NAME=FACTOR]... [--max-source-share SHARE]]
//
// With a corpus, words follow characters as the corpus shows them; without
// one, as the lexicon's longer words do (prediction_sources.h). Prints the
// number of lines and characters and the SHA-256 of the table.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/atomic_file.h"
#include "base/sha256.h"
#include "base/whole_number.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "tools/common/command_line.h"
#include "tools/context_models/lexicon_words.h"
#include "tools/pinyin_lexicon/corpus_word_counter.h"
#include "tools/prediction_lexicon/prediction_sources.h"

namespace {

using namespace orvane::tools;
namespace fs = std::filesystem;

// Builds the prediction table from a lexicon, or from a lexicon and a corpus, and writes it in one
// atomic step. The lexicon is read into one weighted entry per word, and either counting route
// fills the same PredictionCounts, whose text is then written, hashed and summed up on one printed
// line. An empty corpus path is the switch between the routes, and parsing, counting and the
// summary all go by it.
struct Options {
    fs::path lexicon;
    fs::path output;
    fs::path corpus;  // empty: the lexicon alone
    SourceBalance balance;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    // Wraps a balance setter so that its std::invalid_argument becomes a UsageError with the same
    // message. The setter is captured by value because the returned handler outlives this call;
    // options is captured by reference, so the handlers are good only while parseOptions runs.
    const auto balanceOption = [&options](auto apply) {
        return [&options, apply](const std::string& value) {
            try {
                apply(options.balance, value);
            } catch (const std::invalid_argument& error) {
                throw UsageError(error.what());
            }
        };
    };
    parseCommandLine(
        argc, argv,
        {.requiredPaths = {{"--lexicon", &options.lexicon}, {"--output", &options.output}},
         .values = {{"--corpus", [&options](const std::string& value) { options.corpus = value; }},
                    {"--source-weight",
                     balanceOption([](SourceBalance& balance, const std::string& value) { balance.addWeight(value); })},
                    {"--max-source-share", balanceOption([](SourceBalance& balance, const std::string& value) {
                         const auto share = orvane::base::parseWholeNumber<double>(value);
                         // The range test is negated as a whole so that a NaN, for which both
                         // comparisons are false, is refused too. A share of 0 is refused and 1 is
                         // accepted.
                         if (!share || !(*share > 0 && *share <= 1))
                             throw std::invalid_argument("--max-source-share needs a share in (0, 1], not \"" + value + "\"");
                         balance.maximumShare = *share;
                     })}}});
    // This rule spans several options, so it has to wait until parsing is done. Without it the
    // balance options would be accepted and then have no effect, since the lexicon route does not
    // read them.
    if (options.corpus.empty() && (!options.balance.weights.empty() || options.balance.maximumShare))
        throw UsageError("--source-weight and --max-source-share need --corpus");
    return options;
}

// Each word once, its weight summed over its readings, in first-seen order.
std::vector<WeightedWord> readLexiconWords(const fs::path& lexicon) {
    std::vector<WeightedWord> words;
    std::unordered_map<std::string, std::size_t> positions;
    forEachLexiconWord(lexicon, [&](std::string_view word, double weight) {
        // The current size is offered as the word's index: a new word takes it and gets an entry,
        // a repeated one keeps its old index. Two readings weighing 30 and 5 end up as one entry
        // of 35.
        const auto [found, added] = positions.try_emplace(std::string(word), words.size());
        if (added) words.push_back({orvane::engine::decodeScalars(word), 0});
        // A negative weight counts as 0, so it cannot pull down the sum of the word's other
        // readings. The word stays in the list even if its total is 0.
        words[found->second].weight += std::max(weight, 0.0);
    });
    return words;
}

std::vector<LexiconRow> splitterRows(const std::vector<WeightedWord>& words) {
    std::vector<LexiconRow> rows;
    rows.reserve(words.size());
    for (const WeightedWord& word : words) {
        rows.push_back(LexiconRow{.word = orvane::engine::encodeUtf8(word.word),
                                  .weight = static_cast<std::int64_t>(std::llround(word.weight))});
    }
    return rows;
}

void build(const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    const std::vector<WeightedWord> words = readLexiconWords(options.lexicon);
    PredictionCounts counts;
    if (options.corpus.empty()) {
        countLexiconPredictions(words, counts);
    } else {
        CorpusWordCounter splitter(splitterRows(words));
        countCorpusPredictions(readBalancedCorpus(options.corpus, options.balance), splitter, counts);
    }
    const std::string table = counts.toTable();
    fs::create_directories(options.output.parent_path());
    if (const auto error = orvane::base::writeFileAtomically(options.output, table))
        throw std::runtime_error("cannot write " + options.output.string() + ": " + error->message);

    // The digest covers the same in-memory string that was just written, so the file need not be
    // read back.
    orvane::base::Sha256 digest;
    digest.update(table);
    // Each prediction ends in one line feed, so counting them gives the number of lines.
    const auto lines = static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n'));
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("prediction table %s: %zu lines, %zu characters, %zu bytes, sha256 %s (%s, %.1f s)\n",
                options.output.c_str(), lines, counts.characterCount(), table.size(), digest.finishHex().c_str(),
                options.corpus.empty() ? "from the lexicon" : "from the corpus", seconds);
}

}  // namespace

int main(int argc, char** argv) {
    // Parsing happens inside the closure, so a UsageError is thrown within runBuilder just as a
    // build failure is.
    return runBuilder("prediction_lexicon_builder", [&] { build(parseOptions(argc, argv)); });
}
