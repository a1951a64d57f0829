// Reading and writing the account's usage counters.
#include "app/app_usage_stats.h"

namespace orvane::app {

// Converts the account's usage counters between JSON and a plain struct. Reading fills each field
// on its own, so a missing counter leaves the others as they are. Writing puts out every key, so a
// stored record no longer depends on the fallback for dictate_text_chars when it is read again.
AppUsageStats AppUsageStats::fromJson(const base::Json& json) {
    AppUsageStats stats;
    stats.usageCount = base::lenientInteger(json, "usage_count");
    stats.inputCount = base::lenientInteger(json, "input_count");
    stats.dictateCount = base::lenientInteger(json, "dictate_count");
    stats.textActionCount = base::lenientInteger(json, "text_action_count");
    stats.totalTextChars = base::lenientInteger(json, "total_text_chars");
    // Needs totalTextChars to be read first. Presence of the key decides, not its value:
    // {"total_text_chars": 900} gives 900 here too, while an added "dictate_text_chars": 0 stays
    // 0.
    stats.dictateTextChars = json.is_object() && json.contains("dictate_text_chars")
                                 ? base::lenientInteger(json, "dictate_text_chars")
                                 : stats.totalTextChars;
    stats.todayTextChars = base::lenientInteger(json, "today_text_chars");
    stats.lastSeenAt = base::optionalText(json, "last_seen_at");
    return stats;
}

base::Json AppUsageStats::toJson() const {
    base::Json json = base::Json::object();
    json["usage_count"] = usageCount;
    json["input_count"] = inputCount;
    json["dictate_count"] = dictateCount;
    json["text_action_count"] = textActionCount;
    json["dictate_text_chars"] = dictateTextChars;
    json["total_text_chars"] = totalTextChars;
    json["today_text_chars"] = todayTextChars;
    json["last_seen_at"] = lastSeenAt;
    return json;
}

}  // namespace orvane::app
