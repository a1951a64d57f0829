// The service's usage counters of the account, carried inside the session.
#pragma once

#include <cstdint>
#include <string>

#include "base/json_reader.h"

namespace orvane::app {

// JSON (keys in writing order; every counter a lenient integer, default 0):
//   "usage_count", "input_count", "dictate_count", "text_action_count",
//   "dictate_text_chars"   when the key is absent, the value read for
//                          "total_text_chars" (older replies lacked it);
//                          a present null gives 0
//   "total_text_chars", "today_text_chars",
//   "last_seen_at"         text or null, default empty (type error otherwise)
struct AppUsageStats {
    std::int64_t usageCount = 0;
    std::int64_t inputCount = 0;
    std::int64_t dictateCount = 0;
    std::int64_t textActionCount = 0;
    std::int64_t dictateTextChars = 0;
    std::int64_t totalTextChars = 0;
    std::int64_t todayTextChars = 0;
    std::string lastSeenAt;

    static AppUsageStats fromJson(const base::Json& json);
    base::Json toJson() const;

    bool operator==(const AppUsageStats&) const = default;
};

}  // namespace orvane::app
