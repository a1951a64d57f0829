// The snapshot every exit of a decode answers with.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"

namespace orvane::engine {

struct SnapshotSource {
    std::string_view rawInput;
    std::string_view letters;
    const PinyinSpellingModel& spelling;
    std::string_view lexiconVersion;
    std::int64_t learningVersion = 0;
};

// The spelling is the first candidate's reading joined with "′" when that
// candidate covers the letters and its reading spells them exactly (plus a
// trailing "′" when the input ends with a separator); otherwise the display
// spelling of the raw input with stray letters recovered.
MacOSPinyinSnapshot buildSnapshot(const SnapshotSource& source, std::vector<MacOSPinyinCandidate> candidates);

}  // namespace orvane::engine
