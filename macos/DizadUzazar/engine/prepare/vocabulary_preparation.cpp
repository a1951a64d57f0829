// Resolves, loads and installs the supplementary vocabulary during preparation.
#include "macos/DizadUzazar/engine/prepare/vocabulary_preparation.h"

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/prepare/resource_locator.h"
#include "macos/DizadUzazar/engine/records/decode_error.h"
#include "macos/DizadUzazar/engine/store/typing_vocabulary_file.h"

namespace orvane::engine {

// Finds the vocabulary's path from the environment and the resource folder, loads the file against
// the engine's syllables, and lets the kind of load result decide whether to throw, install or do
// nothing.
void VocabularyPreparation::run(MacOSPinyinDecoder& engine) {
    const auto path =
        typingVocabularyPath(environment_.value(kTypingVocabularyPathVariable), resourceDirectory(environment_));
    auto load = loadTypingVocabulary(path, engine.standardSyllables());
    if (auto* error = std::get_if<TypingVocabularyError>(&load)) {
        // Both throws leave before the install below, so a failed load does not touch the engine's
        // vocabulary.
        if (error->kind == TypingVocabularyError::Kind::unreadable) throw FileError(error->message);
        throw DecodeError::invalid(error->message);
    }
    // A result that is neither an error nor a vocabulary passes both checks and changes nothing.
    if (auto* loaded = std::get_if<LoadedTypingVocabulary>(&load))
        engine.installVocabulary(std::move(loaded->vocabulary), loaded->sha256);
}

}  // namespace orvane::engine
