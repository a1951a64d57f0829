// Today's dictation figures, counted from the history on each build.
#pragma once

#include "app/dictation_history.h"
#include "base/instant.h"
#include "base/qt/local_calendar.h"

#include <QString>

#include <cstdint>
#include <span>

namespace orvane::app::ui {

struct UsageMetricSnapshot {
    std::int64_t inputCount = 0;      // counted records created today
    std::int64_t inputChars = 0;      // historyDisplayChars summed over them
    std::int64_t aiChangedCount = 0;  // today's dictations whose text the service changed
    std::int64_t savedMinutes = 0;    // inputChars / 60, rounded up

    bool operator==(const UsageMetricSnapshot&) const = default;
};

// Code points of the output text trimmed, or of the raw text trimmed when the
// output is blank.
std::int64_t historyDisplayChars(const DictationHistory& record);

// A dictation (not typed) with at least one source character: what the
// usage figures count.
bool isCountedUsageRecord(const DictationHistory& record);

// Figures of the records whose local creation date (in `calendar`'s zone) is
// the local date of `now`.
UsageMetricSnapshot localHistoryUsageMetrics(std::span<const DictationHistory> history, base::Instant now,
                                             const base::LocalCalendar& calendar);

// "1,234,567": decimal digits grouped by three with commas, whatever the locale.
QString formatMetricCount(std::int64_t count);

}  // namespace orvane::app::ui
