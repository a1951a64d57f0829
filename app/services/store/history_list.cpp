// The list rules of the stored dictation history.
//
// Stored format (under "flutter.history.v2.anonymous",
// "flutter.history.v2.user.<id or identity hash>" and, from older builds,
// "flutter.history"): the compact JSON text of a list of record objects in the
// form of DictationHistory (app/dictation_history.h), newest first, at most 80.
// Reading rules:
//   - a text that is not JSON, or JSON that is not a list, holds no records;
//   - each element must be an object that DictationHistory reads without a
//     type error; any other element is skipped alone and the rest are kept
//     (dropping the whole list would let the next save erase up to 79 good
//     records);
//   - records are slimmed before they are written back (no raw text).
#include "app/services/store/history_list.h"

#include <algorithm>
#include <set>

#include "base/outside_json.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

std::string dedupeKey(const DictationHistory& record) {
    const std::string_view id = base::trimWhitespace(record.id);
    if (!id.empty()) return "id:" + std::string(id);
    return "content:" + std::to_string(record.createdAt.microsecondsSinceEpoch()) + ":" +
           std::string(workModeName(record.mode)) + ":" + record.provider + ":" +
           std::string(base::trimWhitespace(record.outputText));
}

}  // namespace

std::vector<DictationHistory> decodeHistoryRecords(const std::optional<std::string>& text, base::Instant now) {
    if (!text || base::trimWhitespace(*text).empty()) return {};
    const base::Json json = base::parseOutsideJsonOrDiscarded(*text);
    if (!json.is_array()) return {};
    std::vector<DictationHistory> records;
    records.reserve(json.size());
    for (const base::Json& element : json) {
        if (!element.is_object()) continue;
        try {
            records.push_back(DictationHistory::fromJson(element, now));
        } catch (const std::exception&) {
            // Only this element is unreadable; the others stand.
        }
    }
    return records;
}

std::string encodeHistoryRecords(const std::vector<DictationHistory>& records) {
    base::Json json = base::Json::array();
    for (const DictationHistory& record : records) json.push_back(record.toJson());
    return base::compactJsonText(json);
}

std::vector<DictationHistory> optimizedOnlyHistory(const std::vector<DictationHistory>& records) {
    std::vector<DictationHistory> slimmed;
    slimmed.reserve(records.size());
    for (const DictationHistory& record : records) {
        if (base::trimWhitespace(record.outputText).empty()) continue;
        DictationHistory copy = record;
        if (copy.sourceTextChars < 0) copy.sourceTextChars = static_cast<std::int64_t>(base::countCodePoints(copy.rawText));
        copy.rawText.clear();
        slimmed.push_back(std::move(copy));
    }
    return slimmed;
}

std::vector<DictationHistory> mergedOptimizedHistory(const std::vector<DictationHistory>& records) {
    std::vector<DictationHistory> sorted = optimizedOnlyHistory(records);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DictationHistory& a, const DictationHistory& b) { return a.createdAt > b.createdAt; });
    std::set<std::string> seen;
    std::vector<DictationHistory> merged;
    merged.reserve(sorted.size());
    for (DictationHistory& record : sorted) {
        if (seen.insert(dedupeKey(record)).second) merged.push_back(std::move(record));
    }
    return merged;
}

}  // namespace orvane::app
