// A preparation step that runs after the lexicon and its initials index.
#pragma once

namespace orvane::engine {

class MacOSPinyinDecoder;

// The context models, the character model, the supplementary vocabulary and
// the learning state each load through one of these, in the order given to the
// engine. A step throws DecodeError or FileError to fail the preparation, which
// then closes both connections.
class PreparationStep {
public:
    virtual ~PreparationStep() = default;
    virtual void run(MacOSPinyinDecoder& engine) = 0;
};

}  // namespace orvane::engine
