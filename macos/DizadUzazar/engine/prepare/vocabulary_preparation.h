// The preparation step that loads the supplementary typing vocabulary.
#pragma once

#include "macos/DizadUzazar/engine/prepare/environment.h"
#include "macos/DizadUzazar/engine/prepare/preparation_step.h"

namespace orvane::engine {

// Loads "TypingVocabulary.tsv" (or the file "ORVANE_PINYIN_VOCABULARY_PATH" names)
// against the engine's standard syllables and installs it: the four vocabulary maps,
// an empty exact-lookup cache, and the lexicon version extended with ":" and the file's
// SHA-256. No file: nothing changes. A bad file throws DecodeError with the loader's
// message; an unreadable one throws FileError with the system's reason. Runs after the
// syllable inventory (it needs the standard syllables). Thread rules: engine queue only.
class VocabularyPreparation final : public PreparationStep {
public:
    explicit VocabularyPreparation(const Environment& environment) : environment_(environment) {}

    void run(MacOSPinyinDecoder& engine) override;

private:
    const Environment& environment_;
};

}  // namespace orvane::engine
