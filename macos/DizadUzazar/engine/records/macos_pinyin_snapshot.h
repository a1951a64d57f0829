// The result of one decode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"

namespace orvane::engine {

struct MacOSPinyinSnapshot {
    std::string input;  // exactly as handed to the decode
    std::vector<MacOSPinyinCandidate> candidates;
    std::string spelling;        // display spelling shown in the composition
    std::string lexiconVersion;  // the engine's version at the end of the decode
    std::int64_t learningVersion = 0;

    friend bool operator==(const MacOSPinyinSnapshot&, const MacOSPinyinSnapshot&) = default;
};

}  // namespace orvane::engine
