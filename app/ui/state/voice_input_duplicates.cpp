// One record per dictation among the recent in-app voice inputs.
#include "app/ui/state/voice_input_duplicates.h"

#include "base/unicode_text.h"

#include <algorithm>

namespace orvane::app::ui {
namespace {

bool isAppVoiceInput(const DictationHistory& record) { return record.provider == kAppVoiceInputProvider; }

bool sameDictation(const DictationHistory& a, const DictationHistory& b) {
    if (!isAppVoiceInput(a) && !isAppVoiceInput(b)) return false;
    // Subtracts the earlier from the later time, so the distance is never negative.
    const base::Microseconds apart = a.createdAt > b.createdAt ? a.createdAt - b.createdAt : b.createdAt - a.createdAt;
    return apart <= kVoiceInputDuplicateWindow &&
           base::trimWhitespace(a.outputText) == base::trimWhitespace(b.outputText);
}

void sortNewestFirst(std::vector<DictationHistory>& records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const DictationHistory& a, const DictationHistory& b) { return a.createdAt > b.createdAt; });
}

}  // namespace

std::vector<DictationHistory> collapseRecentVoiceInputDuplicates(std::span<const DictationHistory> history) {
    // A copy of our own, since the span is read-only and records are moved out below.
    std::vector<DictationHistory> newestFirst(history.begin(), history.end());
    sortNewestFirst(newestFirst);
    std::vector<DictationHistory> kept;
    kept.reserve(newestFirst.size());
    for (DictationHistory& record : newestFirst) {
        // After a replacement, later records are measured against the new record's time. With
        // equal texts, an app entry at 20 s gives way to a service record at 12 s, which then also
        // absorbs an app entry at 5 s.
        const auto match = std::find_if(kept.begin(), kept.end(),
                                        [&](const DictationHistory& earlier) { return sameDictation(earlier, record); });
        if (match == kept.end()) {
            kept.push_back(std::move(record));
        } else if (isAppVoiceInput(*match) && !isAppVoiceInput(record)) {
            *match = std::move(record);
        }
    }
    // A replacement is no newer than the entry whose place it took, so it may now stand before
    // newer records and the order must be restored.
    sortNewestFirst(kept);
    return kept;
}

}  // namespace orvane::app::ui
