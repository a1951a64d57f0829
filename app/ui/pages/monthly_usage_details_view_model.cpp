// The details page's texts: full durations and grouped counts.
#include "app/ui/pages/monthly_usage_details_view_model.h"

#include "app/ui/state/monthly_usage_format.h"

#include <QDate>
#include <QVariantMap>

namespace orvane::app::ui {
namespace {

// The grouped value and its unit after a space, or "—" alone.
QString groupedWithUnit(const std::optional<std::int64_t>& value, const QLocale& locale, const QString& unit) {
    // Only an absent value is missing; a real zero is formatted with its unit. Leaving the unit
    // off the dash lets isMissing compare the whole text.
    if (!value) return kMissingFigure.toString();
    return formatGroupedCount(*value, locale) + u' ' + unit;
}

std::vector<MonthlyUsageDetailsViewModel::Detail> detailsOf(const MonthlyUsageSnapshot& snapshot,
                                                            const QLocale& locale) {
    using Detail = MonthlyUsageDetailsViewModel::Detail;
    // Counts get their unit from groupedWithUnit, while fullDuration supplies the complete text of
    // the two durations. The view shows the rows in this order.
    return {
        Detail{QStringLiteral("mic"), QStringLiteral("口述字数"),
               groupedWithUnit(snapshot.recordedChars(), locale, QStringLiteral("字")),
               QStringLiteral("统计语音原始识别字数，不计入 AI 扩写的内容。")},
        Detail{QStringLiteral("timelapse"), QStringLiteral("节省时间"), fullDuration(snapshot.estimatedSavedDurationMs()),
               QStringLiteral("按手打每分钟 60 字估算，减去对应的口述时长，最低为 0。")},
        Detail{QStringLiteral("speed"), QStringLiteral("平均口述速度"),
               groupedWithUnit(snapshot.charsPerMinute(), locale, QStringLiteral("字/分钟")),
               QStringLiteral("用同时记录了字数和时长的语音，计算每分钟平均字数。")},
        Detail{QStringLiteral("schedule"), QStringLiteral("总口述时间"), fullDuration(snapshot.recordedDurationMs()),
               QStringLiteral("累计实际录音时长，不包含识别、翻译和 AI 处理的等待时间。")},
    };
}

}  // namespace

// No separate flag is stored: the text itself tells, so a missing figure has to be exactly
// kMissingFigure, with nothing appended.
bool MonthlyUsageDetailsViewModel::Detail::isMissing() const { return value == kMissingFigure; }

MonthlyUsageDetailsViewModel::MonthlyUsageDetailsViewModel(const MonthlyUsageSnapshot& snapshot, SignInState signIn,
                                                           const base::Clock& clock,
                                                           const base::LocalCalendar& calendar, const QLocale& locale,
                                                           QObject* parent)
    : QObject(parent) {
    // The clock is read once and serves both the heading and the snapshot. Two readings around
    // midnight at a month's end could put one month's title over another month's figures.
    const base::Instant now = clock.now();
    const QDate today = calendar.dateOf(now);
    // Figures below must come from `shown`, not `snapshot`, which may belong to an earlier month
    // than the heading.
    const MonthlyUsageSnapshot shown = snapshot.forDate(now, calendar);
    // Plain arg() neither groups nor pads the numbers: 2025 and 3 give "2025年3月", whatever the
    // locale.
    monthTitle_ = QStringLiteral("%1年%2月").arg(today.year()).arg(today.month());
    // The range ends today rather than at the month's last day: on the 5th it reads "1日至5日".
    rangeLine_ = QStringLiteral("1日至%1日 · 本机 · %2")
                     .arg(today.day())
                     .arg(signIn == SignInState::signedIn ? QStringLiteral("当前账号") : QStringLiteral("本地模式"));
    details_ = detailsOf(shown, locale);
    // The loaded flag decides, not the count, so a loaded month without voice inputs shows a zero
    // count instead of the dash.
    recordCountText_ = shown.loaded ? formatGroupedCount(shown.recordCount, locale) + QStringLiteral(" 次")
                                    : kMissingFigure.toString();
}

// Reliable because a real count carries the " 次" suffix and so cannot equal the bare dash.
bool MonthlyUsageDetailsViewModel::recordCountMissing() const { return recordCountText_ == kMissingFigure; }

// Converts the typed details into maps for QML, which looks the keys up by name at run time;
// renaming one here without the view compiles but leaves that field undefined. The list is built
// anew on each read.
QVariantList MonthlyUsageDetailsViewModel::detailRows() const {
    QVariantList rows;
    for (const Detail& detail : details_) {
        rows.append(QVariantMap{{QStringLiteral("icon"), detail.icon},
                                {QStringLiteral("label"), detail.label},
                                {QStringLiteral("value"), detail.value},
                                {QStringLiteral("missing"), detail.isMissing()},
                                {QStringLiteral("description"), detail.description}});
    }
    return rows;
}

// Ownership passes to the route content, leaving the caller's pointer empty; keep a raw reference
// beforehand if the model is still needed.
RouteContent monthlyUsageDetailsPage(std::unique_ptr<MonthlyUsageDetailsViewModel> viewModel) {
    return RouteContent{.type = QStringLiteral("MonthlyUsageDetailsPage"), .viewModel = std::move(viewModel)};
}

}  // namespace orvane::app::ui
