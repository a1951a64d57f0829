// Accuracy harness: per-character cross-entropy of held-out sentences under
// the smoothed character model, to compare ways of counting the models.
//
//   context_model_perplexity MODEL_DIR EVAL_TSV
//
// EVAL_TSV holds one sentence per line, optionally followed by a tab and
// anything else (the pinyin, ignored). Each run of Han characters is scored
// from the start of the run. The lexicon's unigram is not available here,
// so the unigram comes from the bigram table: a character's counts as the
// second character of any bigram.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace {

using namespace orvane::engine;

bool isHan(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }

LexiconCharacterStatistics unigramFromBigrams(const ContextModelTable& bigram) {
    LexiconCharacterStatistics statistics;
    const std::uint64_t mask = (std::uint64_t{1} << kScalarBits) - 1;
    for (std::size_t record = 0; record < bigram.recordCount(); ++record) {
        statistics.characterWeights[static_cast<std::uint32_t>(bigram.keyAt(record) & mask)] += bigram.countAt(record);
    }
    return statistics;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: context_model_perplexity MODEL_DIR EVAL_TSV\n";
        return 2;
    }
    try {
        ContextModelTables tables = loadContextModels(argv[1]);
        LexiconCharacterStatistics unigram = unigramFromBigrams(tables.bigram);
        const ContextModel model(std::move(tables), std::move(unigram));
        std::ifstream eval(argv[2]);
        if (!eval) throw std::runtime_error(std::string("cannot read ") + argv[2]);
        double totalLog = 0;
        double characters = 0;
        double contextTotal = 0;
        std::string line;
        while (std::getline(eval, line)) {
            const std::u32string sentence = decodeScalars(line.substr(0, line.find('\t')));
            std::u32string run;
            for (std::size_t i = 0; i <= sentence.size(); ++i) {
                if (i < sentence.size() && isHan(sentence[i])) {
                    run.push_back(sentence[i]);
                    continue;
                }
                if (run.empty()) continue;
                const std::string text = encodeUtf8(run);
                totalLog += model.languageLogProbability("", text);
                contextTotal += model.contextScore("", text);
                characters += static_cast<double>(run.size());
                run.clear();
            }
        }
        std::printf("characters %.0f, cross-entropy %.4f nats/char (perplexity %.1f), mean context score %.3f/char\n",
                    characters, -totalLog / characters, std::exp(-totalLog / characters), contextTotal / characters);
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "context_model_perplexity: " << failure.what() << '\n';
        return 1;
    }
}
