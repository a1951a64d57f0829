// The segmentation walk without the reachability pass, exactly as first
// written: it keeps no memory of visited positions and tries every split.
// Kept only to check the pruned walk against it and to measure the
// difference; exponential on spellings whose end cannot be reached.
#pragma once

#include "app/controller/keyboard/keyboard_engines.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::app::testing {

class PlainSegmentWalk {
public:
    explicit PlainSegmentWalk(const controller::PinyinCandidateTables& tables) : tables_(tables) {}

    std::vector<std::string> candidates(std::string_view spelling) {
        spelling_ = spelling;
        results_.clear();
        calls_ = 0;
        walk(0, {});
        return results_;
    }
    std::int64_t calls() const { return calls_; }

private:
    std::vector<std::string> textsOf(std::string_view syllable) const {
        std::vector<std::string> texts;
        const auto add = [&](std::string_view text) {
            if (texts.size() < 8 && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.emplace_back(text);
        };
        for (const std::string_view text : tables_.commonWords(syllable)) add(text);
        for (const std::string_view text : tables_.candidates(syllable)) add(text);
        return texts;
    }

    void walk(std::size_t position, std::vector<std::string> path) {
        ++calls_;
        if (results_.size() >= 8) return;
        if (position == spelling_.size()) {
            if (path.size() < 2) return;
            std::string joined;
            for (const std::string& text : path) joined += text;
            if (std::find(results_.begin(), results_.end(), joined) == results_.end()) results_.push_back(joined);
            return;
        }
        for (const std::string_view syllable : tables_.syllables) {
            if (!spelling_.substr(position).starts_with(syllable)) continue;
            const std::vector<std::string> texts = textsOf(syllable);
            for (std::size_t i = 0; i < texts.size() && i < 2; ++i) {
                std::vector<std::string> longer = path;
                longer.push_back(texts[i]);
                walk(position + syllable.size(), std::move(longer));
                if (results_.size() >= 8) return;
            }
        }
    }

    const controller::PinyinCandidateTables& tables_;
    std::string_view spelling_;
    std::vector<std::string> results_;
    std::int64_t calls_ = 0;
};

}  // namespace orvane::app::testing
