// The week's figures, day by day from Monday.
#include "app/ui/state/weekly_usage_snapshot.h"

#include "app/ui/state/usage_metric_snapshot.h"

namespace orvane::app::ui {

// Sorts dictation records into the seven local days of the current week in one pass, adding each
// accepted record to its day and to the totals together, so the totals stay equal to the sums of
// the two arrays.
WeeklyUsageSnapshot weeklyHistoryUsageMetrics(std::span<const DictationHistory> history, base::Instant now,
                                              const base::LocalCalendar& calendar) {
    const QDate today = calendar.dateOf(now);
    // Qt numbers the days from Monday 1 to Sunday 7, so a Wednesday steps back two days and a
    // Monday none.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    WeeklyUsageSnapshot snapshot;
    for (const DictationHistory& record : history) {
        if (!isCountedUsageRecord(record)) continue;
        const QDate day = calendar.dateOf(record.createdAt);
        if (day > today) continue;
        const qint64 index = monday.daysTo(day);
        if (index < 0 || index > 6) continue;
        const std::int64_t chars = historyDisplayChars(record);
        snapshot.dailyCounts[static_cast<std::size_t>(index)] += 1;
        snapshot.dailyChars[static_cast<std::size_t>(index)] += chars;
        snapshot.totalCount += 1;
        snapshot.totalChars += chars;
    }
    return snapshot;
}

}  // namespace orvane::app::ui
