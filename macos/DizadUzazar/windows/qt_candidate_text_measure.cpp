// Widths of labels and candidates as the panel draws them.
#include "macos/DizadUzazar/windows/qt_candidate_text_measure.h"

#include "macos/DizadUzazar/windows/surface_fonts.h"

namespace orvane::ime {
namespace {

// Turns UTF-8 text into advance widths in two fixed fonts. Label widths are measured afresh on
// each call, while candidate widths go through a map that a const method fills.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QtCandidateTextMeasure::QtCandidateTextMeasure()
    : indexMetrics_(candidateIndexFont()), textMetrics_(candidateTextFont()) {}

double QtCandidateTextMeasure::labelWidth(std::string_view label) const {
    return indexMetrics_.horizontalAdvance(fromUtf8(label));
}

double QtCandidateTextMeasure::candidateWidth(std::string_view text) const {
    std::string key(text);
    if (const auto known = candidateWidths_.find(key); known != candidateWidths_.end()) return known->second;
    // Checked before inserting, so the map stays within its bound: the 4097th distinct text
    // empties it and becomes its first entry.
    if (candidateWidths_.size() >= kRememberedWidths) candidateWidths_.clear();
    const double width = textMetrics_.horizontalAdvance(fromUtf8(text));
    candidateWidths_.emplace(std::move(key), width);
    return width;
}

}  // namespace orvane::ime
