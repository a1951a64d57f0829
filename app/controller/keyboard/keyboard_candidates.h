// The candidate lists the in-app keyboard offers for what is being composed:
// full pinyin, nine-key digits, five-stroke codes, next-word predictions and
// English completions. Each is a pure function of the keyboard fields and
// the tables; nothing here changes state.
#pragma once

#include "app/controller/keyboard/keyboard_engines.h"
#include "app/controller/keyboard/pinyin_segmentation.h"
#include "app/controller/voice_typing_home_state.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::app::controller {

// Thread use: the main thread. The state and the engines outlive it.
class KeyboardCandidates {
public:
    static constexpr std::size_t kMostPinyinCandidates = 8;
    static constexpr std::size_t kMostExactCandidatesOfASyllable = 4;

    KeyboardCandidates(const VoiceTypingHomeState& state, const KeyboardEngines& engines);

    std::vector<std::string> activePinyinCandidates() const;
    std::vector<std::string> activeT9PinyinInputs() const;
    std::string activeT9PinyinInput() const;
    std::vector<std::string> activeEnglishCandidates() const;
    // The next words after `text`; none until the predictions are loaded.
    std::vector<std::string> predictionsFor(std::string_view text) const;

    // The full-pinyin lists for one spelling, as the getter joins them.
    std::vector<std::string> fullPinyinCandidates(std::string_view spelling) const;
    std::vector<std::string> directPinyinCandidates(std::string_view spelling) const;
    std::vector<std::string> prefixPinyinCandidates(std::string_view spelling) const;
    std::vector<std::string> segmentedPinyinCandidates(std::string_view spelling) const {
        return segmentation_.candidates(spelling);
    }
    std::vector<std::string> t9Candidates(std::string_view digits) const;
    // `word` in the case pattern of the typed English letters.
    std::string matchEnglishBufferCase(std::string_view word) const;

    bool nineKeyMode() const;

private:
    const VoiceTypingHomeState& state_;
    const KeyboardEngines& engines_;
    PinyinSegmentation segmentation_;
};

}  // namespace orvane::app::controller
