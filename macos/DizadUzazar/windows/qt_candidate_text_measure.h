// Candidate and label widths measured in the panel's fonts.
#pragma once

#include <QFontMetricsF>

#include <string>
#include <unordered_map>

#include "macos/DizadUzazar/panel/candidate_panel_layout.h"

namespace orvane::ime {

// Candidate widths are remembered (up to 4096 texts, then forgotten at once):
// a keystroke's list mostly repeats the last one's, and measuring a text that
// needs fallback fonts is what a layout spends its time on.
//
// Thread use: the main thread.
class QtCandidateTextMeasure final : public CandidateTextMeasure {
public:
    QtCandidateTextMeasure();
    double labelWidth(std::string_view label) const override;
    double candidateWidth(std::string_view text) const override;

private:
    static constexpr std::size_t kRememberedWidths = 4096;

    QFontMetricsF indexMetrics_;
    QFontMetricsF textMetrics_;
    mutable std::unordered_map<std::string, double> candidateWidths_;
};

}  // namespace orvane::ime
