// Texts of the monthly usage figures: compact counts and durations for the
// card, full durations and grouped counts for the details page.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::app::ui {

// The placeholder of a figure that is missing; it never carries a unit.
inline constexpr QStringView kMissingFigure = u"—";

// One figure and its unit, as the card shows them side by side.
struct UsageValuePart {
    QString value;
    QString unit;  // may be empty

    bool isMissing() const { return value == kMissingFigure; }
    bool operator==(const UsageValuePart&) const = default;
};

// None: ("—", ""). Under a minute: whole seconds, "秒". Under an hour: whole
// minutes, "分钟". Otherwise whole hours, "小时", then the minutes left, "分钟".
std::vector<UsageValuePart> monthlyUsageDurationParts(std::optional<std::int64_t> milliseconds);

// Below 1000 the plain number; otherwise thousands ("K") or, above 999999,
// millions ("M") with one decimal, a trailing ".0" dropped: 1500 gives
// "1.5K", 999999 gives "1000K", 2000000 gives "2M".
QString formatMonthlyUsageChars(std::int64_t count);

// "1 小时 2 分钟 3.05 秒": hours from an hour up, minutes from a minute up,
// always the seconds with their milliseconds (trailing zeros dropped). None
// gives "—".
QString fullDuration(std::optional<std::int64_t> milliseconds);

// The locale whose digit grouping the page uses: `preferred`, except that the
// C/POSIX locale, which groups nothing, gives American English.
QLocale usageGroupingLocale(const QLocale& preferred);

// `count` with the grouping of usageGroupingLocale(preferred): "12,345".
QString formatGroupedCount(std::int64_t count, const QLocale& preferred);

}  // namespace orvane::app::ui
