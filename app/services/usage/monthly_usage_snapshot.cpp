// Figures of one month and the values the usage views derive from them.
#include "app/services/usage/monthly_usage_snapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::app {

std::string usageMonth(base::Instant instant, const base::LocalCalendar& calendar) {
    return calendar.monthKey(instant).toStdString();
}

MonthlyUsageSnapshot MonthlyUsageSnapshot::empty(std::string month) {
    MonthlyUsageSnapshot snapshot;
    snapshot.month = std::move(month);
    return snapshot;
}

std::optional<std::int64_t> MonthlyUsageSnapshot::recordedChars() const {
    if (!loaded || (totalChars < 1 && hasMissingChars)) return std::nullopt;
    return totalChars;
}

std::optional<std::int64_t> MonthlyUsageSnapshot::recordedDurationMs() const {
    if (!loaded || (totalDurationMs < 1 && hasMissingDuration)) return std::nullopt;
    return totalDurationMs;
}

std::optional<std::int64_t> MonthlyUsageSnapshot::estimatedSavedDurationMs() const {
    if (!loaded) return std::nullopt;
    if (recordCount == 0) return 0;
    if (measuredDurationMs < 1) return std::nullopt;
    // Both figures are positive here; a product past 64 bits stops at the largest value.
    std::int64_t typingMs = 0;
    if (__builtin_mul_overflow(measuredChars, std::int64_t{1000}, &typingMs)) typingMs = std::numeric_limits<std::int64_t>::max();
    return std::max<std::int64_t>(0, typingMs - measuredDurationMs);
}

std::optional<std::int64_t> MonthlyUsageSnapshot::charsPerMinute() const {
    if (measuredDurationMs < 1) return std::nullopt;
    // long double keeps the product exact for any realistic month; llroundl
    // rounds halves away from zero.
    const long double perMinute =
        static_cast<long double>(measuredChars) * 60000.0L / static_cast<long double>(measuredDurationMs);
    return static_cast<std::int64_t>(std::llroundl(perMinute));
}

MonthlyUsageSnapshot MonthlyUsageSnapshot::forDate(base::Instant instant, const base::LocalCalendar& calendar) const {
    std::string wanted = usageMonth(instant, calendar);
    if (wanted == month) return *this;
    MonthlyUsageSnapshot other = empty(std::move(wanted));
    other.loaded = loaded;
    return other;
}

}  // namespace orvane::app
