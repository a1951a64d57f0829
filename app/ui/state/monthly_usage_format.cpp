// Monthly usage texts; every division drops the fraction.
#include "app/ui/state/monthly_usage_format.h"

#include <QStringList>

namespace orvane::app::ui {
namespace {

// Turns usage figures into display texts: short and full durations, shortened counts and grouped
// counts. Durations arrive in milliseconds and are split into units by whole-number division with
// these constants. A missing duration becomes kMissingFigure, while zero is a real figure. The
// functions share no state.
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;

// "3.05" for 3050 ms past the minute; "3" when the milliseconds are zero.
QString secondsText(std::int64_t milliseconds) {
    const std::int64_t seconds = milliseconds / kMsPerSecond;
    // Padded to three digits so that 50 ms becomes "050" and then "05"; without the zeros it would
    // read as half a second.
    QString fraction = QStringLiteral("%1").arg(milliseconds % kMsPerSecond, 3, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0')) fraction.chop(1);
    const QString whole = QString::number(seconds % 60);
    return fraction.isEmpty() ? whole : whole + u'.' + fraction;
}

}  // namespace

std::vector<UsageValuePart> monthlyUsageDurationParts(std::optional<std::int64_t> milliseconds) {
    if (!milliseconds) return {{kMissingFigure.toString(), QString()}};
    const std::int64_t ms = *milliseconds;
    // 59,999 ms still gives 59 seconds; 60,000 moves on to 1 minute.
    if (ms / kMsPerSecond < 60) return {{QString::number(ms / kMsPerSecond), QStringLiteral("秒")}};
    if (ms / kMsPerMinute < 60) return {{QString::number(ms / kMsPerMinute), QStringLiteral("分钟")}};
    // Hours are not split into days; 3,900,000 ms gives 1 hour and 5 minutes.
    return {{QString::number(ms / kMsPerHour), QStringLiteral("小时")},
            {QString::number((ms / kMsPerMinute) % 60), QStringLiteral("分钟")}};
}

QString formatMonthlyUsageChars(std::int64_t count) {
    if (count < 1000) return QString::number(count);
    const bool millions = count > 999999;
    const double quotient = static_cast<double>(count) / (millions ? 1e6 : 1e3);
    QString text = QString::number(quotient, 'f', 1);
    // 2000 gives "2.0" and so "2K", while 1500 keeps its digit as "1.5K".
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    return text + (millions ? u'M' : u'K');
}

QString fullDuration(std::optional<std::int64_t> milliseconds) {
    if (!milliseconds) return kMissingFigure.toString();
    const std::int64_t ms = *milliseconds;
    const std::int64_t seconds = ms / kMsPerSecond;
    QStringList parts;
    // Once a larger unit appears the smaller ones follow even at zero: 3,600,000 ms gives 1 hour,
    // 0 minutes, 0 seconds.
    if (seconds >= 3600) parts.append(QString::number(ms / kMsPerHour) + QStringLiteral(" 小时"));
    if (seconds >= 60) parts.append(QString::number((ms / kMsPerMinute) % 60) + QStringLiteral(" 分钟"));
    parts.append(secondsText(ms) + QStringLiteral(" 秒"));
    return parts.join(u' ');
}

QLocale usageGroupingLocale(const QLocale& preferred) {
    // The C locale is replaced by US English, which groups as 1,234,567.
    if (preferred.language() == QLocale::C) return QLocale(QLocale::English, QLocale::UnitedStates);
    return preferred;
}

QString formatGroupedCount(std::int64_t count, const QLocale& preferred) {
    QLocale locale = usageGroupingLocale(preferred);
    // Clears only this flag, on a local copy, so the caller's locale and the other number options
    // stay as they are.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(count));
}

}  // namespace orvane::app::ui
