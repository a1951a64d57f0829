// The current calendar week's dictation figures, Monday to Sunday.
#pragma once

#include "app/dictation_history.h"
#include "base/instant.h"
#include "base/qt/local_calendar.h"

#include <array>
#include <cstdint>
#include <span>

namespace orvane::app::ui {

struct WeeklyUsageSnapshot {
    std::array<std::int64_t, 7> dailyCounts{};  // counted records per day, Monday first
    std::array<std::int64_t, 7> dailyChars{};   // historyDisplayChars per day, Monday first
    std::int64_t totalCount = 0;
    std::int64_t totalChars = 0;

    bool operator==(const WeeklyUsageSnapshot&) const = default;
};

// The counted records (see isCountedUsageRecord) from the Monday of the week
// of `now` up to today, by local calendar dates in `calendar`'s zone. Days are
// told apart by their dates, never by 24-hour steps, so a daylight-saving
// change inside the week moves no record into another day. Records dated
// after today (a clock set back) are left out.
WeeklyUsageSnapshot weeklyHistoryUsageMetrics(std::span<const DictationHistory> history, base::Instant now,
                                              const base::LocalCalendar& calendar);

}  // namespace orvane::app::ui
