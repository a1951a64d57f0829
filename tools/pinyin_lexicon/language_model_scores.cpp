// libime-backed unigram lookup.
#include "tools/pinyin_lexicon/language_model_scores.h"

#include <stdexcept>

#include <libime/core/languagemodel.h>

namespace orvane::tools {

struct LanguageModelScores::Model {
    explicit Model(const std::filesystem::path& file) : lm(file.c_str()) {}
    libime::LanguageModel lm;
};

LanguageModelScores::LanguageModelScores(const std::filesystem::path& modelFile) {
    if (!std::filesystem::is_regular_file(modelFile))
        throw std::runtime_error("language model not found: " + modelFile.string());
    try {
        model_ = std::make_unique<Model>(modelFile);
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot load language model " + modelFile.string() + ": " + error.what());
    }
}

LanguageModelScores::~LanguageModelScores() = default;

std::optional<double> LanguageModelScores::log10Unigram(std::string_view word) const {
    const auto index = model_->lm.index(word);
    if (model_->lm.isUnknown(index, word)) return std::nullopt;
    return model_->lm.singleWordScore(word);
}

}  // namespace orvane::tools
