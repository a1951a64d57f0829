// Personal lexicon candidates.
#include "macos/DizadUzazar/engine/decode/personal_lexicon_stage.h"

namespace orvane::engine {

// Turns the personal lexicon's texts for the letters into user candidates that consume the whole
// input. The lexicon returns bare texts, so one reading is derived from the letters and shared by
// all of them.
StageOutcome PersonalLexiconStage::run(DecodeState& state) const {
    PersonalLexiconSource& personal = *resources_.extensions.personalLexicon;
    const std::vector<std::string> texts = personal.candidates(state.letters, state.limit);
    // Leaving here spares segmenting the letters for nothing.
    if (texts.empty()) return StageOutcome::proceed;
    const auto segmentations = resources_.spellingModel.segmentations(state.letters, 1);
    // Letters without a segmentation count as one syllable, so the reading is not left without
    // syllables.
    const std::vector<std::string> reading =
        segmentations.empty() ? std::vector<std::string>{state.letters} : segmentations.front().syllables;
    for (const std::string& text : texts) {
        MacOSPinyinCandidate candidate;
        candidate.text = text;
        candidate.reading = reading;
        candidate.consumed = state.n();
        candidate.kind = MacOSPinyinCandidate::Kind::user;
        candidate.weight = 0;
        candidate.score = resources_.directScore(state, 0, text);  // weight 0 adds ln 1 = 0
        candidate.isPhrase = personal.isCustomPhrase(text);
        state.candidates.push_back(std::move(candidate));
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
