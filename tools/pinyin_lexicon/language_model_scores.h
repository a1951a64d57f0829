// Unigram probabilities of words from libime's language model.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/pinyin_lexicon/model_pair.h"

namespace orvane::tools {

// Reads zh_CN.lm (libime's binary n-gram model, read only through libime) and answers the
// log10 probability of a word on its own. Not thread-safe; the builder uses it from one
// thread.
class LanguageModelScores {
public:
    // Throws std::runtime_error when the model cannot be loaded.
    explicit LanguageModelScores(const std::filesystem::path& modelFile);
    ~LanguageModelScores();
    LanguageModelScores(const LanguageModelScores&) = delete;
    LanguageModelScores& operator=(const LanguageModelScores&) = delete;

    // Log10 unigram probability; empty when the model does not know the word (its score
    // would then be the unknown-word penalty, not evidence about the word).
    std::optional<double> log10Unigram(std::string_view word) const;

    // The word pairs the model keeps for prediction, in the model's order.
    std::vector<ModelPair> pairs() const;

private:
    struct Model;
    std::unique_ptr<Model> model_;
};

}  // namespace orvane::tools
