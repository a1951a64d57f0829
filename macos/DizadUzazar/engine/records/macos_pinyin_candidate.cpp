// Candidate identity and kind conversion.
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"

#include "macos/DizadUzazar/engine/text/joined_reading.h"

namespace orvane::engine {

// Turns raw numbers into candidate kinds, refusing those out of range, and builds the string that
// identifies a candidate.
std::optional<MacOSPinyinCandidate::Kind> MacOSPinyinCandidate::kindFromRawValue(int rawValue) {
    // Two bounds suffice only while the kinds run without gaps from user to raw.
    if (rawValue < static_cast<int>(Kind::user) || rawValue > static_cast<int>(Kind::raw)) return std::nullopt;
    return static_cast<Kind>(rawValue);
}

std::string MacOSPinyinCandidate::identity() const {
    // Eight letters consumed for 中国 read zhong, guo give 8:中国:zhong'guo.
    std::string result = std::to_string(consumed) + ":" + text + ":";
    appendJoinedReading(result, reading);
    return result;
}

}  // namespace orvane::engine
