// Correction readings with their fronts and backs.
#include "macos/DizadUzazar/engine/lookup/correction_readings.h"

#include "macos/DizadUzazar/engine/store/lexicon_database.h"

namespace orvane::engine {

std::optional<CorrectionReadings> CorrectionReadings::load(const LexiconDatabase& lexicon) {
    CorrectionReadings readings;
    const RowLoopEnd end = lexicon.visitCorrectionSpanReadings(
        [&](const LexiconRow& row) {
            if (row.pinyin) readings.add(*row.pinyin);
        },
        neverCancelled);
    if (end != RowLoopEnd::done) return std::nullopt;
    readings.seal();
    return readings;
}

void CorrectionReadings::add(std::string_view reading) {
    readings_.add(reading);
    for (std::size_t length = 1; length <= reading.size(); ++length) {
        fronts_.add(reading.substr(0, length));
        backs_.add(reading.substr(reading.size() - length));
    }
}

void CorrectionReadings::seal() {
    readings_.seal();
    fronts_.seal();
    backs_.seal();
}

// A front no reading begins with has no longer front that does, so the
// first front the set turns away bounds them all; the same for backs.
EditReach CorrectionReadings::reachIn(std::string_view span) const {
    const int length = static_cast<int>(span.size());
    EditReach reach{length, length};
    for (int front = 1; front <= length; ++front) {
        if (!fronts_.mayHold(span.substr(0, static_cast<std::size_t>(front)))) {
            reach.front = front - 1;
            break;
        }
    }
    for (int back = 1; back <= length; ++back) {
        if (!backs_.mayHold(span.substr(static_cast<std::size_t>(length - back)))) {
            reach.back = back - 1;
            break;
        }
    }
    return reach;
}

}  // namespace orvane::engine
