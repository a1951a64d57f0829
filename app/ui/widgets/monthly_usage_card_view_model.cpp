// The card's figures: compact counts and durations, "—" for what is missing.
#include "app/ui/widgets/monthly_usage_card_view_model.h"

#include <QStringList>
#include <QVariantMap>

namespace orvane::app::ui {
namespace {

// One part: the formatted value, or "—" without its unit.
UsageValuePart singlePart(const std::optional<std::int64_t>& value, QString (*format)(std::int64_t), QString unit) {
    if (!value) return {kMissingFigure.toString(), QString()};
    return {format(*value), std::move(unit)};
}

QString plainNumber(std::int64_t value) { return QString::number(value); }

// The flag travels beside the text, so QML can tell a missing figure without comparing the value
// with the dash.
QVariantMap partRow(const UsageValuePart& part) {
    return {{QStringLiteral("value"), part.value},
            {QStringLiteral("unit"), part.unit},
            {QStringLiteral("missing"), part.isMissing()}};
}

}  // namespace

QString MonthlyUsageCardViewModel::Metric::accessibleName() const {
    QStringList spoken;
    for (const UsageValuePart& part : parts) {
        // Trimming matters when a part has a value but an empty unit: "120" and "" would otherwise
        // leave a space at the end.
        spoken.append(part.isMissing() ? part.value : (part.value + u' ' + part.unit).trimmed());
    }
    // A count shown as "120" with the unit "字" is spoken as "口述字数，120 字".
    return label + QStringLiteral("，") + spoken.join(u' ');
}

std::vector<MonthlyUsageCardViewModel::Metric> monthlyUsageCardMetrics(const MonthlyUsageSnapshot& snapshot) {
    using Metric = MonthlyUsageCardViewModel::Metric;
    // Each Metric is filled by position: icon, label, parts, caption. The two plain figures become
    // one part each through singlePart, while the two durations arrive already split into parts.
    // The order here is the order of the rows in QML.
    return {
        Metric{QStringLiteral("mic"), QStringLiteral("口述字数"),
               {singlePart(snapshot.recordedChars(), formatMonthlyUsageChars, QStringLiteral("字"))}, QString()},
        Metric{QStringLiteral("timelapse"), QStringLiteral("节省时间"),
               monthlyUsageDurationParts(snapshot.estimatedSavedDurationMs()),
               QStringLiteral("按每分钟60字手打基准减去实际口述时长估算")},
        Metric{QStringLiteral("speed"), QStringLiteral("平均口述速度"),
               {singlePart(snapshot.charsPerMinute(), plainNumber, QStringLiteral("每分钟字数"))}, QString()},
        Metric{QStringLiteral("schedule"), QStringLiteral("总口述时间"), monthlyUsageDurationParts(snapshot.recordedDurationMs()),
               QString()},
    };
}

MonthlyUsageCardViewModel::MonthlyUsageCardViewModel(const base::Clock& clock, base::LocalCalendar calendar,
                                                     QObject* parent)
    : QObject(parent), clock_(clock), calendar_(std::move(calendar)) {
    // Going through setSnapshot fills metrics_ as well, so the card has its four rows before any
    // real snapshot arrives. The signal this emits reaches nobody, as nothing can be connected
    // yet.
    setSnapshot(MonthlyUsageSnapshot::empty(usageMonth(clock_.now(), calendar_)));
}

void MonthlyUsageCardViewModel::setSnapshot(const MonthlyUsageSnapshot& snapshot) {
    // The clock is read on each call and not in between, so after a change of month the figures
    // move on with the next call.
    MonthlyUsageSnapshot shown = snapshot.forDate(clock_.now(), calendar_);
    // Built before the next line moves shown away.
    std::vector<Metric> metrics = monthlyUsageCardMetrics(shown);
    shown_ = std::move(shown);
    // The comparison is on the formatted rows, so snapshots that differ but read the same cause no
    // signal. shown_ has been replaced by then, so shownSnapshot() can change without
    // metricsChanged.
    if (metrics == metrics_) return;
    metrics_ = std::move(metrics);
    emit metricsChanged();
}

// Rebuilds the nested lists and maps from metrics_ on every read, so QML holds a copy that later
// snapshots do not alter.
QVariantList MonthlyUsageCardViewModel::metricRows() const {
    QVariantList rows;
    for (const Metric& metric : metrics_) {
        QVariantList parts;
        for (const UsageValuePart& part : metric.parts) parts.append(partRow(part));
        rows.append(QVariantMap{{QStringLiteral("icon"), metric.icon},
                                {QStringLiteral("label"), metric.label},
                                {QStringLiteral("parts"), parts},
                                {QStringLiteral("accessibleName"), metric.accessibleName()},
                                {QStringLiteral("caption"), metric.caption}});
    }
    return rows;
}

}  // namespace orvane::app::ui
