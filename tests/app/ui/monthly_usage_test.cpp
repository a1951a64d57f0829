// The monthly usage texts, and the card's and the details page's view-models
// on a virtual clock in a fixed zone.
#include "app/ui/pages/monthly_usage_details_view_model.h"
#include "app/ui/state/monthly_usage_format.h"
#include "app/ui/widgets/monthly_usage_card_view_model.h"
#include "base/virtual_clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvane::app::ui {
namespace {

using Parts = std::vector<UsageValuePart>;

// What a missing figure is shown as. The page and row checks compare whole texts with it, so a
// dash with a unit after it does not match.
const QString kDash = QStringLiteral("—");

// Both texts are read as UTF-8 because the units are Chinese and the dash is not ASCII. An empty
// unit stands for no unit, as in the part for a missing duration.
UsageValuePart part(const char* value, const char* unit) { return {QString::fromUtf8(value), QString::fromUtf8(unit)}; }

// --- formatting rules -------------------------------------------------------------

TEST(FormatMonthlyUsageCharsTest, PlainBelowAThousandThenOneDecimalKOrM) {
    // The unit follows from the count before rounding, so 999999 is still in thousands: 999.999
    // rounds to 1000.0 and gives "1000K", not "1M". A decimal of zero is dropped after rounding:
    // 12951 is 12.951, rounds to 13.0 and shows as "13K", and 1049999 shows as "1M" the same way.
    const std::vector<std::pair<std::int64_t, const char*>> cases{
        {0, "0"},         {999, "999"},        {1000, "1K"},         {1500, "1.5K"},    {12345, "12.3K"},
        {12951, "13K"},   {999949, "999.9K"},  {999999, "1000K"},    {1000000, "1M"},   {2000000, "2M"},
        {2450000, "2.5M"}, {1049999, "1M"},
        // Exact halves round up; 1.45 is stored just below a half and rounds down.
        {1250, "1.3K"}, {2250000, "2.3M"}, {1450, "1.4K"}};
    // The count is printed on failure, since a loop over a table does not otherwise tell which row
    // failed.
    for (const auto& [count, text] : cases) EXPECT_EQ(formatMonthlyUsageChars(count), QString::fromLatin1(text)) << count;
}

TEST(MonthlyUsageDurationPartsTest, SecondsMinutesOrHoursAndMinutes) {
    // Parts are cut off, not rounded: 59999 ms stays at 59 seconds and 3599999 ms at 59 minutes.
    // From one hour on there are two parts, with the minutes kept even at zero, and hours run past
    // a day: 26 h 59 min 59.999 s gives 26 and 59. A missing duration is a lone dash, while a
    // duration of zero is "0" with seconds.
    const std::vector<std::pair<std::optional<std::int64_t>, Parts>> cases{
        {std::nullopt, {part("—", "")}},
        {0, {part("0", "秒")}},
        {45000, {part("45", "秒")}},
        {59999, {part("59", "秒")}},
        {60000, {part("1", "分钟")}},
        {3599999, {part("59", "分钟")}},
        {3600000, {part("1", "小时"), part("0", "分钟")}},
        {2 * 3600000 + 5 * 60000, {part("2", "小时"), part("5", "分钟")}},
        {26 * 3600000 + 59 * 60000 + 59999, {part("26", "小时"), part("59", "分钟")}}};
    // The -1 only labels the row without a duration in a failure message; no row in the table has
    // that value.
    for (const auto& [ms, parts] : cases) EXPECT_EQ(monthlyUsageDurationParts(ms), parts) << ms.value_or(-1);
}

TEST(FullDurationTest, HoursFromAnHourMinutesFromAMinuteAndExactSeconds) {
    // Nothing is cut off here: 61500 ms is one minute with 1500 ms left, hence "1.5". Trailing
    // zeros of the fraction go but leading ones stay, so 3050 ms is "3.05". Once there are hours
    // the minutes are written even at zero, and the seconds are written in every row that has a
    // duration.
    const std::vector<std::pair<std::optional<std::int64_t>, const char*>> cases{
        {std::nullopt, "—"},
        {0, "0 秒"},
        {1, "0.001 秒"},
        {45000, "45 秒"},
        {61500, "1 分钟 1.5 秒"},
        {60000, "1 分钟 0 秒"},
        {3600000 + 2 * 60000 + 3050, "1 小时 2 分钟 3.05 秒"},
        {2 * 3600000 + 5 * 60000, "2 小时 5 分钟 0 秒"},
        {3600000 + 999, "1 小时 0 分钟 0.999 秒"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(fullDuration(ms), QString::fromUtf8(text)) << ms.value_or(-1);
}

TEST(FormatGroupedCountTest, GroupsByTheLocaleAndCFallsBackToAmericanEnglish) {
    // The same number goes through several locales, so only the separator can differ between these
    // lines.
    EXPECT_EQ(formatGroupedCount(12345, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("12,345"));
    EXPECT_EQ(formatGroupedCount(12345, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("12.345"));
    // Qt's C locale leaves group separators out by default, so without the fallback this would
    // read "12345". The locale built from "POSIX" is the C locale too and needs the same
    // treatment.
    EXPECT_EQ(formatGroupedCount(12345, QLocale::c()), QStringLiteral("12,345"));
    EXPECT_EQ(formatGroupedCount(12345, QLocale(QStringLiteral("POSIX"))), QStringLiteral("12,345"));
    // Three digits take no separator, even where the fallback applies.
    EXPECT_EQ(formatGroupedCount(999, QLocale::c()), QStringLiteral("999"));
    EXPECT_EQ(formatGroupedCount(1234567, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1.234.567"));
}

// --- snapshots -------------------------------------------------------------------

const base::LocalCalendar kZone(QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
// Passed to the page explicitly, so the expected "12,345" does not depend on the locale of the
// machine that runs the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Left as empty() makes it, without marking it loaded. The cases below expect a dash for each
// figure here, where loadedEmpty() gives zeros.
MonthlyUsageSnapshot notLoaded() { return MonthlyUsageSnapshot::empty("2026-03"); }

// Loaded with nothing recorded. A known zero is shown as zero, and only the average speed stays a
// dash, because there is no duration to divide by.
MonthlyUsageSnapshot loadedEmpty() {
    MonthlyUsageSnapshot snapshot = MonthlyUsageSnapshot::empty("2026-03");
    snapshot.loaded = true;
    return snapshot;
}

// Records and characters are known but their durations are not. The flag is what tells this apart
// from a true duration of zero: time saved, speed and total time must then be dashes, while the
// characters and the record count still show.
MonthlyUsageSnapshot durationsMissing() {
    MonthlyUsageSnapshot snapshot = loadedEmpty();
    snapshot.recordCount = 3;
    snapshot.totalChars = 120;
    snapshot.hasMissingDuration = true;
    return snapshot;
}

// 12345 characters in 2 h 5 min: 99 a minute, 1 h 20 min 45 s saved.
MonthlyUsageSnapshot normal(std::string month = "2026-03") {
    // The month is a parameter so that the same figures can also be given to a past month, where
    // they must not be shown.
    MonthlyUsageSnapshot snapshot = MonthlyUsageSnapshot::empty(std::move(month));
    snapshot.loaded = true;
    snapshot.recordCount = 1234;
    snapshot.totalChars = 12345;
    snapshot.totalDurationMs = 2 * 3600000 + 5 * 60000;
    // Speed and time saved follow from the measured pair. 12345 characters in 125 minutes is
    // 98.76, rounded to 99. Typing them at 60 a minute takes 205 min 45 s, and taking off 125
    // minutes leaves 80 min 45 s. The totals are equal to the measured values here, so this
    // snapshot cannot show which of the two a figure was taken from.
    snapshot.measuredChars = 12345;
    snapshot.measuredDurationMs = 2 * 3600000 + 5 * 60000;
    return snapshot;
}

// One snapshot with the texts that both view-models must make of it. The card shortens and the
// page is exact, so the two lists differ for the same figures, for example "12.3K" against
// "12,345".
struct ShownCase {
    // Also used as the suffix of the generated test name, so it must be unique in the suite and
    // hold only letters, digits and underscores.
    const char* name;
    MonthlyUsageSnapshot snapshot;
    // The card's four metrics' accessible names (which carry every part).
    std::array<const char*, 4> card;
    // The page's four values, then its count.
    std::array<const char*, 5> page;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

// The clock is a member of the fixture, so it is still there when the view-models made in the test
// body are destroyed. Its month, March 2026, is the one the snapshots must carry to be shown with
// their figures.
class MonthlyUsageViewModelsTest : public ::testing::TestWithParam<ShownCase> {
protected:
    // Wednesday 2026-03-18, 10:00 in Shanghai.
    base::VirtualClock clock_{base::Instant::parseIso8601("2026-03-18T10:00:00+08:00").value()};
};

// Runs one snapshot through both view-models. The card takes it through a setter, the page through
// its constructor.
TEST_P(MonthlyUsageViewModelsTest, CardAndPageShowTheCurrentMonth) {
    const ShownCase& c = GetParam();
    MonthlyUsageCardViewModel card(clock_, kZone);
    card.setSnapshot(c.snapshot);
    // An assertion rather than an expectation, because the loop below indexes four entries and
    // must not run on a shorter list.
    ASSERT_EQ(card.metrics().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const MonthlyUsageCardViewModel::Metric& metric = card.metrics()[i];
        EXPECT_EQ(metric.accessibleName(), QString::fromUtf8(c.card[i])) << i;
        for (const UsageValuePart& shown : metric.parts) {
            // Checked on the parts themselves, since the view draws value and unit as separate
            // texts and a unit left behind a dash would be visible.
            if (shown.isMissing()) {
                EXPECT_TRUE(shown.unit.isEmpty()) << "a unit after the dash of metric " << i;
            }
        }
    }

    const MonthlyUsageDetailsViewModel page(c.snapshot, SignInState::signedIn, clock_, kZone, kEnglish);
    ASSERT_EQ(page.details().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(page.details()[i].value, QString::fromUtf8(c.page[i])) << i;
        // The flag and the text must agree in both directions: no dash without the flag, and no
        // flag on a real value such as "0 字".
        EXPECT_EQ(page.details()[i].isMissing(), page.details()[i].value == kDash);
    }
    // The fifth expected text belongs to the record count, which the page keeps apart from its
    // four details.
    EXPECT_EQ(page.recordCountText(), QString::fromUtf8(c.page[4]));
    EXPECT_EQ(page.recordCountMissing(), page.recordCountText() == kDash);
}

// The cases go from nothing known, through known to be zero and partly known, to complete. In the
// normal case the card stops at minutes where the page goes on to "45 秒". The last case must give
// the same texts as the loaded and empty one: a change of month yields zeros, not dashes, because
// the snapshot still counts as loaded.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, MonthlyUsageViewModelsTest,
    ::testing::Values(
        ShownCase{"NotLoaded",
                  notLoaded(),
                  {"口述字数，—", "节省时间，—", "平均口述速度，—", "总口述时间，—"},
                  {"—", "—", "—", "—", "—"}},
        ShownCase{"LoadedAndEmpty",
                  loadedEmpty(),
                  {"口述字数，0 字", "节省时间，0 秒", "平均口述速度，—", "总口述时间，0 秒"},
                  {"0 字", "0 秒", "—", "0 秒", "0 次"}},
        ShownCase{"DurationsMissing",
                  durationsMissing(),
                  {"口述字数，120 字", "节省时间，—", "平均口述速度，—", "总口述时间，—"},
                  {"120 字", "—", "—", "—", "3 次"}},
        ShownCase{"Normal",
                  normal(),
                  {"口述字数，12.3K 字", "节省时间，1 小时 20 分钟", "平均口述速度，99 每分钟字数",
                   "总口述时间，2 小时 5 分钟"},
                  {"12,345 字", "1 小时 20 分钟 45 秒", "99 字/分钟", "2 小时 5 分钟 0 秒", "1,234 次"}},
        // Last month's figures, still held after the month changed, show as
        // this month's empty one.
        ShownCase{"LastMonth",
                  normal("2026-02"),
                  {"口述字数，0 字", "节省时间，0 秒", "平均口述速度，—", "总口述时间，0 秒"},
                  {"0 字", "0 秒", "—", "0 秒", "0 次"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonthlyUsageCardViewModelTest, MetricsKeepTheirOrderIconsAndCaption) {
    base::VirtualClock clock(base::Instant::parseIso8601("2026-03-18T10:00:00+08:00").value());
    MonthlyUsageCardViewModel card(clock, kZone);
    card.setSnapshot(normal());
    // A reference into the card, read here without another setSnapshot in between.
    const auto& metrics = card.metrics();
    // The checks go by position, because other tests and the rows handed to the view find a metric
    // by its index: 0 characters, 1 time saved, 2 speed, 3 total time.
    EXPECT_EQ(metrics[0].icon, QStringLiteral("mic"));
    EXPECT_EQ(metrics[1].icon, QStringLiteral("timelapse"));
    EXPECT_EQ(metrics[2].icon, QStringLiteral("speed"));
    EXPECT_EQ(metrics[3].icon, QStringLiteral("schedule"));
    // The caption names the typing speed behind the estimate, 60 characters a minute, so the text
    // and the calculation have to change together.
    EXPECT_EQ(metrics[1].caption, QStringLiteral("按每分钟60字手打基准减去实际口述时长估算"));
    // A duration gives two parts, each with its own unit, rather than one finished string.
    EXPECT_EQ(metrics[3].parts, (Parts{part("2", "小时"), part("5", "分钟")}));
    EXPECT_EQ(metrics[0].parts, (Parts{part("12.3K", "字")}));
}

// The card moves each snapshot to the month of "now" when it is set.
TEST(MonthlyUsageCardViewModelTest, TheSameSnapshotEmptiesOnceTheMonthHasChanged) {
    // One minute before the end of February in Shanghai. The two minutes added below lead to 00:01
    // on 1 March.
    base::VirtualClock clock(base::Instant::parseIso8601("2026-02-28T23:59:00+08:00").value());
    MonthlyUsageCardViewModel card(clock, kZone);
    // Attached before the first snapshot is set, so that this change is counted as well.
    QSignalSpy changes(&card, &MonthlyUsageCardViewModel::metricsChanged);
    card.setSnapshot(normal("2026-02"));
    EXPECT_EQ(card.metrics()[0].accessibleName(), QStringLiteral("口述字数，12.3K 字"));
    EXPECT_EQ(changes.count(), 1);
    // An equal snapshot in the same month changes nothing shown and must not signal again.
    card.setSnapshot(normal("2026-02"));
    EXPECT_EQ(changes.count(), 1);

    clock.advanceBy(std::chrono::minutes(2));
    // The argument is the same as before and only the clock has moved. The card therefore has to
    // compare what it would show now with what it showed before, not one argument with the last.
    card.setSnapshot(normal("2026-02"));
    EXPECT_EQ(card.shownSnapshot().month, "2026-03");
    // Loaded survives the move to the new month, which is why the next line expects "0 字" and not
    // a dash.
    EXPECT_TRUE(card.shownSnapshot().loaded);
    EXPECT_EQ(card.metrics()[0].accessibleName(), QStringLiteral("口述字数，0 字"));
    EXPECT_EQ(changes.count(), 2);
}

TEST(MonthlyUsageCardViewModelTest, RowsCarryWhatTheViewDraws) {
    base::VirtualClock clock(base::Instant::parseIso8601("2026-03-18T10:00:00+08:00").value());
    MonthlyUsageCardViewModel card(clock, kZone);
    card.setSnapshot(durationsMissing());
    // Row 1 is the time saved, a dash in this snapshot. The rows are plain variant maps and lists,
    // so the key names used here are a contract with the QML that reads them, and renaming one
    // would not fail to compile.
    const QVariantMap saved = card.metricRows().at(1).toMap();
    EXPECT_EQ(saved.value(QStringLiteral("label")).toString(), QStringLiteral("节省时间"));
    EXPECT_EQ(saved.value(QStringLiteral("accessibleName")).toString(), QStringLiteral("节省时间，—"));
    const QVariantMap dash = saved.value(QStringLiteral("parts")).toList().at(0).toMap();
    EXPECT_EQ(dash.value(QStringLiteral("value")).toString(), kDash);
    EXPECT_EQ(dash.value(QStringLiteral("unit")).toString(), QString());
    EXPECT_TRUE(dash.value(QStringLiteral("missing")).toBool());
}

// The time is ISO text with its own offset, so a case can name an instant in UTC and expect the
// local date. The sign-in state decides the last word of the line.
struct HeadingCase {
    const char* now;
    SignInState signIn;
    const char* title;
    const char* line;
};

// Prints only the time. Two cases share one, and the index in the generated test name tells them
// apart.
void PrintTo(const HeadingCase& c, std::ostream* out) { *out << c.now; }

class MonthlyUsageDetailsHeadingTest : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(MonthlyUsageDetailsHeadingTest, MonthAndRangeInLocalTime) {
    const HeadingCase& c = GetParam();
    base::VirtualClock clock(base::Instant::parseIso8601(c.now).value());
    // The snapshot is for March 2026 while the cases run in 2025, so the expected titles can only
    // come from the clock.
    const MonthlyUsageDetailsViewModel page(normal(), c.signIn, clock, kZone, kEnglish);
    EXPECT_EQ(page.monthTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(page.rangeLine(), QString::fromUtf8(c.line));
}

// The range runs from the 1st to today, not to the end of the month, so on the first day both ends
// are the same.
INSTANTIATE_TEST_SUITE_P(
    Headings, MonthlyUsageDetailsHeadingTest,
    ::testing::Values(HeadingCase{"2025-03-05T10:00:00+08:00", SignInState::signedIn, "2025年3月",
                                  "1日至5日 · 本机 · 当前账号"},
                      HeadingCase{"2025-03-05T10:00:00+08:00", SignInState::signedOut, "2025年3月",
                                  "1日至5日 · 本机 · 本地模式"},
                      // 20:00 UTC on 31 March is already 1 April in Shanghai.
                      HeadingCase{"2025-03-31T20:00:00Z", SignInState::signedIn, "2025年4月",
                                  "1日至1日 · 本机 · 当前账号"},
                      HeadingCase{"2025-12-31T23:59:00+08:00", SignInState::signedOut, "2025年12月",
                                  "1日至31日 · 本机 · 本地模式"}));

TEST(MonthlyUsageDetailsViewModelTest, CountsAreGroupedByTheGivenLocale) {
    base::VirtualClock clock(base::Instant::parseIso8601("2026-03-18T10:00:00+08:00").value());
    // The locale changes only the digits' grouping; the units stay Chinese. The second page gets
    // the C locale and must group as American English does.
    const MonthlyUsageDetailsViewModel german(normal(), SignInState::signedIn, clock, kZone,
                                              QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.details()[0].value, QStringLiteral("12.345 字"));
    EXPECT_EQ(german.recordCountText(), QStringLiteral("1.234 次"));
    const MonthlyUsageDetailsViewModel posix(normal(), SignInState::signedIn, clock, kZone, QLocale::c());
    EXPECT_EQ(posix.details()[0].value, QStringLiteral("12,345 字"));
}

}  // namespace
}  // namespace orvane::app::ui
