// The dictation figures of one month for one identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/instant.h"
#include "base/qt/local_calendar.h"

namespace orvane::app {

// "2025-03": the year and the two-digit month of `instant` in local time.
std::string usageMonth(base::Instant instant, const base::LocalCalendar& calendar);

struct MonthlyUsageSnapshot {
    std::string month;
    // False only for the placeholder shown before any ledger was read.
    bool loaded = false;
    std::int64_t recordCount = 0;
    std::int64_t totalChars = 0;
    std::int64_t totalDurationMs = 0;
    std::int64_t measuredChars = 0;       // counted entries with both figures above 0
    std::int64_t measuredDurationMs = 0;  // the same entries
    std::int64_t aiProcessedCount = 0;
    std::int64_t aiKnownCount = 0;
    bool hasMissingDuration = false;
    bool hasMissingChars = false;
    bool hasUnknownAiFlag = false;

    // All figures 0, all flags false, not loaded.
    static MonthlyUsageSnapshot empty(std::string month);

    // Derived figures; none is shown as a dash.
    std::optional<std::int64_t> recordedChars() const;
    std::optional<std::int64_t> recordedDurationMs() const;
    // Typing is reckoned at one character a second.
    std::optional<std::int64_t> estimatedSavedDurationMs() const;
    std::optional<std::int64_t> charsPerMinute() const;

    // This snapshot when it belongs to the month of `instant`; otherwise an
    // empty one of that month that keeps this one's `loaded`.
    MonthlyUsageSnapshot forDate(base::Instant instant, const base::LocalCalendar& calendar) const;

    bool operator==(const MonthlyUsageSnapshot&) const = default;
};

}  // namespace orvane::app
