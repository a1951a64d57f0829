// Candidate and label widths measured in the panel's fonts.
#pragma once

#include <QFontMetricsF>

#include "macos/DizadUzazar/panel/candidate_panel_layout.h"

namespace orvane::ime {

// Thread use: the main thread.
class QtCandidateTextMeasure final : public CandidateTextMeasure {
public:
    QtCandidateTextMeasure();
    double labelWidth(std::string_view label) const override;
    double candidateWidth(std::string_view text) const override;

private:
    QFontMetricsF indexMetrics_;
    QFontMetricsF textMetrics_;
};

}  // namespace orvane::ime
