// libime-backed unigram lookup.
#include "tools/pinyin_lexicon/language_model_scores.h"

#include <stdexcept>

#include <libime/core/datrie.h>
#include <libime/core/languagemodel.h>

namespace orvane::tools {

// Wraps libime's language model for two uses: looking up the score of a single word, and listing
// the word pairs in its prediction table. The libime types stay inside this struct, so the header
// needs none of them. The constructor either loads the model or throws, so the query methods use
// model_ without checking it.
struct LanguageModelScores::Model {
    explicit Model(const std::filesystem::path& file) : lm(file.c_str()) {}
    libime::LanguageModel lm;
};

LanguageModelScores::LanguageModelScores(const std::filesystem::path& modelFile) {
    // Checked first so that a wrong path gets its own message instead of a load error.
    if (!std::filesystem::is_regular_file(modelFile))
        throw std::runtime_error("language model not found: " + modelFile.string());
    try {
        model_ = std::make_unique<Model>(modelFile);
    } catch (const std::exception& error) {
        // Rethrown as the one documented exception type, with the file's path added.
        throw std::runtime_error("cannot load language model " + modelFile.string() + ": " + error.what());
    }
}

// Defined here because unique_ptr needs the complete Model to delete it.
LanguageModelScores::~LanguageModelScores() = default;

std::optional<double> LanguageModelScores::log10Unigram(std::string_view word) const {
    const auto index = model_->lm.index(word);
    if (model_->lm.isUnknown(index, word)) return std::nullopt;
    return model_->lm.singleWordScore(word);
}

// The prediction table's keys are "word|next"; its values the log10 probability of the two.
std::vector<ModelPair> LanguageModelScores::pairs() const {
    std::vector<ModelPair> found;
    const auto& trie = model_->lm.languageModelFile()->predictionTrie();
    trie.foreach([&](float value, std::size_t length, libime::DATrie<float>::position_type position) {
        std::string key;
        // The trie passes only a position and a length, so the key's text is rebuilt from them.
        trie.suffix(key, length, position);
        const auto bar = key.find('|');
        // Entries without a bar, or with nothing on one side of it, are not pairs and are left
        // out.
        if (bar != std::string::npos && bar > 0 && bar + 1 < key.size())
            found.push_back({key.substr(0, bar), key.substr(bar + 1), value});
        // Returning true continues the traversal.
        return true;
    });
    return found;
}

}  // namespace orvane::tools
