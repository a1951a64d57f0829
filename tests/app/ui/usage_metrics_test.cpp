// Today's and this week's figures from the history, in fixed time zones, the
// count grouping and the collapsing of doubled in-app voice inputs.
#include "app/ui/state/usage_metric_snapshot.h"
#include "app/ui/state/voice_input_duplicates.h"
#include "app/ui/state/weekly_usage_snapshot.h"
#include "tests/app/ui/usage_test_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orvane::app::ui {
namespace {

using usage_testing::at;
using usage_testing::chineseChars;
using usage_testing::RecordSpec;
using usage_testing::usageRecord;

// The tests turn short record descriptions into history records and pass them to the functions
// that count characters, sum up today and the week, and collapse doubled voice inputs; number
// grouping is checked on plain integers. The current time and the calendar are handed in as
// arguments, so no result depends on the machine's clock or zone. Today's and the weekly figures
// share the rules for typed records and for records without source characters, so a change to
// those rules shows up in both tables.
const base::LocalCalendar kShanghai(QTimeZone(QByteArrayLiteral("Asia/Shanghai")));

// --- one record's characters --------------------------------------------------

TEST(HistoryDisplayCharsTest, CountsCodePointsOfTheTrimmedOutputElseTheRaw) {
    // The surrounding spaces are trimmed away and the full-width comma counts, which makes 5. In
    // the next line the output is blank after trimming, so the four characters of the trimmed raw
    // text count instead.
    EXPECT_EQ(historyDisplayChars(usageRecord({"2026-03-04T01:00:00Z", " 你好，世界 ", "raw"})), 5);
    EXPECT_EQ(historyDisplayChars(usageRecord({"2026-03-04T01:00:00Z", "   ", " 原始文本\n"})), 4);
    // One four-byte UTF-8 character and a letter count as 2, where UTF-16 units would give 3. The
    // literal is split because "a" is a hex digit and would otherwise be read as part of the last
    // escape.
    EXPECT_EQ(historyDisplayChars(usageRecord({"2026-03-04T01:00:00Z", "\xF0\xA0\x80\x80" "a", ""})), 2);
    EXPECT_EQ(historyDisplayChars(usageRecord({"2026-03-04T01:00:00Z", "", ""})), 0);
}

// --- today ------------------------------------------------------------------------

struct TodayCase {
    const char* name;
    std::vector<RecordSpec> history;
    // In order: records, characters, records whose text the AI changed, and the characters divided
    // by 60 and rounded up. 59 and 60 characters give 1 in the last place, 61 give 2, and no
    // characters give 0.
    UsageMetricSnapshot expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its contents.
void PrintTo(const TodayCase& c, std::ostream* out) { *out << c.name; }

class LocalHistoryUsageMetricsTest : public ::testing::TestWithParam<TodayCase> {};

// "Now" is Wednesday 2026-03-04 15:00 in Shanghai (07:00 UTC).
TEST_P(LocalHistoryUsageMetricsTest, CountsTodaysRecordsInTheLocalZone) {
    std::vector<DictationHistory> history;
    for (const RecordSpec& spec : GetParam().history) history.push_back(usageRecord(spec));
    // In UTC this local day runs from 16:00 on 3 March up to, but not including, 16:00 on 4 March.
    // A record at 15:59:59 is thus yesterday's, and one at exactly 16:00 on the 4th is tomorrow's.
    EXPECT_EQ(localHistoryUsageMetrics(history, at("2026-03-04T07:00:00Z"), kShanghai), GetParam().expected);
}

// In AiChangedExclusions all four records count, with 2 + 6 + 4 + 2 = 14 characters, but only the
// last one is an AI change. The first differs from its raw text only in outer spaces, the second
// comes from the system's recogniser, whose name is matched despite padding and capitals, and the
// third has a blank output. The 14 characters round up to 1 in the last figure.
INSTANTIATE_TEST_SUITE_P(
    Histories, LocalHistoryUsageMetricsTest,
    ::testing::Values(
        TodayCase{"Empty", {}, {0, 0, 0, 0}},
        TodayCase{"OnlyOtherDays",
                  {{"2026-03-03T15:59:59Z", "昨天深夜", "x"}, {"2026-03-04T16:00:00Z", "明天零点", "x"}},
                  {0, 0, 0, 0}},
        // 00:00 local is 16:00 UTC the day before: the local date decides.
        TodayCase{"LocalMidnightCounts", {{"2026-03-03T16:00:00Z", "零点", "零点"}}, {1, 2, 0, 1}},
        TodayCase{"FiftyNineChars", {{"2026-03-04T01:00:00Z", chineseChars(59), chineseChars(59)}}, {1, 59, 0, 1}},
        TodayCase{"SixtyChars", {{"2026-03-04T01:00:00Z", chineseChars(60), chineseChars(60)}}, {1, 60, 0, 1}},
        TodayCase{"SixtyOneChars", {{"2026-03-04T01:00:00Z", chineseChars(61), chineseChars(61)}}, {1, 61, 0, 2}},
        TodayCase{"SumsOverRecords",
                  {{"2026-03-04T01:00:00Z", chineseChars(40), "a"}, {"2026-03-04T02:00:00Z", chineseChars(30), "b"}},
                  {2, 70, 2, 2}},
        // Shown in the history, but no figure counts it; the AI change still does.
        TodayCase{"NoSourceCharacters", {{"2026-03-04T01:00:00Z", "润色后", "原文", "server", 0}}, {0, 0, 1, 0}},
        TodayCase{"TypedRecordsCountNowhere",
                  {{"2026-03-04T01:00:00Z", "键入", "不同", "ios-keyboard"},
                   {"2026-03-04T01:00:00Z", "键入", "不同", " Flutter ", 1, " 键盘输入 "}},
                  {0, 0, 0, 0}},
        TodayCase{"AiChangedExclusions",
                  {{"2026-03-04T01:00:00Z", " 相同 ", "相同"},
                   {"2026-03-04T01:00:00Z", "系统识别改写", "原文", " OHOS-System-ASR "},
                   {"2026-03-04T01:00:00Z", "  ", "只有原文"},
                   {"2026-03-04T01:00:00Z", "改写", "原文"}},
                  {4, 14, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- this week ---------------------------------------------------------------------

struct WeekCase {
    const char* name;
    const char* zone;
    const char* now;
    std::vector<RecordSpec> history;
    // Index 0 is Monday and index 6 is Sunday, whichever weekday "now" falls on; days after today
    // stay 0.
    std::array<std::int64_t, 7> counts;
    std::array<std::int64_t, 7> chars;
};

void PrintTo(const WeekCase& c, std::ostream* out) { *out << c.name; }

class WeeklyHistoryUsageMetricsTest : public ::testing::TestWithParam<WeekCase> {};

TEST_P(WeeklyHistoryUsageMetricsTest, CountsByLocalDateFromMonday) {
    const WeekCase& c = GetParam();
    const QTimeZone zone(QByteArray(c.zone));
    // Stops here if the zone database does not know the name, since day limits worked out from an
    // invalid zone would only give confusing failures.
    ASSERT_TRUE(zone.isValid()) << c.zone;
    std::vector<DictationHistory> history;
    for (const RecordSpec& spec : c.history) history.push_back(usageRecord(spec));
    const WeeklyUsageSnapshot week = weeklyHistoryUsageMetrics(history, at(c.now), base::LocalCalendar(zone));
    EXPECT_EQ(week.dailyCounts, c.counts);
    EXPECT_EQ(week.dailyChars, c.chars);
    // The expected totals are summed from the case's own seven days, so a record that reached a
    // total but no day, or the reverse, is noticed.
    std::int64_t count = 0;
    std::int64_t chars = 0;
    for (std::size_t day = 0; day < 7; ++day) {
        count += c.counts[day];
        chars += c.chars[day];
    }
    EXPECT_EQ(week.totalCount, count);
    EXPECT_EQ(week.totalChars, chars);
}

// In the first case Wednesday holds 2 + 3 = 5 characters, and the record of 23:30 counts although
// "now" is 12:00: the local date decides, not the instant. In the Jerusalem case both Friday
// records, one hour apart across the change, fall on index 4 with 5 + 5 = 10 characters. Going
// back 144 hours from that Sunday's midnight would give 23:00 on the Sunday before, not Monday
// 00:00, so the days have to be stepped by calendar date.
INSTANTIATE_TEST_SUITE_P(
    Weeks, WeeklyHistoryUsageMetricsTest,
    ::testing::Values(
        // Sunday 2026-03-08: the six previous days and today; the Sunday before
        // and a record dated next Monday (a clock set back) are left out.
        WeekCase{"SundayCoversTheWholeWeek",
                 "Asia/Shanghai",
                 "2026-03-08T12:00:00+08:00",
                 {{"2026-03-01T23:59:59+08:00", "上周日", "x"},
                  {"2026-03-02T00:00:00+08:00", "周一零点", "x"},
                  {"2026-03-04T09:00:00+08:00", "周三", "x"},
                  {"2026-03-04T22:00:00+08:00", "周三晚", "x"},
                  {"2026-03-08T23:30:00+08:00", "今天晚些", "x"},
                  {"2026-03-09T08:00:00+08:00", "下周一", "x"}},
                 {1, 0, 2, 0, 0, 0, 1},
                 {4, 0, 5, 0, 0, 0, 4}},
        WeekCase{"MondayStartsAFreshWeek",
                 "Asia/Shanghai",
                 "2026-03-09T00:10:00+08:00",
                 {{"2026-03-08T23:59:00+08:00", "昨天", "x"}, {"2026-03-09T00:05:00+08:00", "今天", "x"}},
                 {1, 0, 0, 0, 0, 0, 0},
                 {2, 0, 0, 0, 0, 0, 0}},
        WeekCase{"DaysAfterTodayStayEmpty",
                 "Asia/Shanghai",
                 "2026-03-04T12:00:00+08:00",
                 {{"2026-03-05T09:00:00+08:00", "明天", "x"}, {"2026-03-03T09:00:00+08:00", "昨天", "x"}},
                 {0, 1, 0, 0, 0, 0, 0},
                 {0, 2, 0, 0, 0, 0, 0}},
        WeekCase{"TypedAndEmptySourceRecordsAreSkipped",
                 "Asia/Shanghai",
                 "2026-03-04T12:00:00+08:00",
                 {{"2026-03-04T09:00:00+08:00", "键入", "x", "android-keyboard"},
                  {"2026-03-04T09:00:00+08:00", "无源", "x", "server", 0},
                  {"2026-03-04T09:00:00+08:00", "  ", "原文四字", "server", 4}},
                 {0, 0, 1, 0, 0, 0, 0},
                 {0, 0, 4, 0, 0, 0, 0}},
        // Daylight-saving time starts on Friday 2025-03-28 in Jerusalem. On the
        // Sunday after, the previous Sunday is outside the week and Monday is
        // the first day, although 24-hour steps back from today would put the
        // previous Sunday inside Monday.
        WeekCase{"AFridayClockChangeMovesNoDay",
                 "Asia/Jerusalem",
                 "2025-03-30T10:00:00+03:00",
                 {{"2025-03-23T12:00:00+02:00", "上周日", "x"},
                  {"2025-03-24T00:30:00+02:00", "周一", "x"},
                  {"2025-03-28T01:30:00+02:00", "周五变更前", "x"},
                  {"2025-03-28T03:30:00+03:00", "周五变更后", "x"},
                  {"2025-03-29T00:30:00+03:00", "周六", "x"},
                  {"2025-03-30T00:00:00+03:00", "今天零点", "x"}},
                 {1, 0, 0, 0, 2, 1, 1},
                 {2, 0, 0, 0, 10, 2, 4}},
        // Without a change inside the week the days are the same as ever.
        WeekCase{"ZonesWithoutAChangeInTheWeek",
                 "Asia/Jerusalem",
                 "2025-04-06T10:00:00+03:00",
                 {{"2025-03-30T23:00:00+03:00", "上周日", "x"}, {"2025-03-31T00:00:00+03:00", "周一", "x"},
                  {"2025-04-06T09:00:00+03:00", "今天", "x"}},
                 {1, 0, 0, 0, 0, 0, 1},
                 {2, 0, 0, 0, 0, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- grouping of counts ------------------------------------------------------------

TEST(FormatMetricCountTest, GroupsDigitsByThreeWithCommas) {
    // Groups are counted from the right and a comma needs a digit before it: 100000 has no leading
    // comma. The minus sign is not a digit, so -123 stays as it is and does not become "-,123".
    const std::vector<std::pair<std::int64_t, const char*>> cases{
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}, {100000, "100,000"},
        {1234567, "1,234,567"}, {-1234, "-1,234"}, {-123, "-123"}};
    for (const auto& [count, text] : cases) EXPECT_EQ(formatMetricCount(count), QString::fromLatin1(text)) << count;
}

// --- doubled voice inputs ------------------------------------------------------------

// The ids of the collapsed list, in its order.
std::vector<std::string> collapsedIds(const std::vector<DictationHistory>& history) {
    // Comparing ids keeps failure messages short and still checks both which records survive and
    // their order.
    std::vector<std::string> ids;
    for (const DictationHistory& record : collapseRecentVoiceInputDuplicates(history)) ids.push_back(record.id);
    return ids;
}

// Builds a record that differs from the others only in id, time, output and provider. The provider
// defaults to the app's own, so the cases name one just for records that came from elsewhere, such
// as "server".
RecordSpec voiceEntry(std::string id, const char* created, std::string output,
                      std::string provider = std::string(kAppVoiceInputProvider)) {
    return RecordSpec{created, std::move(output), "raw", std::move(provider), 1, "General", std::move(id)};
}

struct CollapseCase {
    const char* name;
    std::vector<RecordSpec> history;
    // The ids expected to survive, newest record first; the matcher compares them position by
    // position.
    std::vector<std::string> kept;
};

void PrintTo(const CollapseCase& c, std::ostream* out) { *out << c.name; }

class CollapseVoiceInputDuplicatesTest : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(CollapseVoiceInputDuplicatesTest, KeepsOneRecordPerDictation) {
    std::vector<DictationHistory> history;
    for (const RecordSpec& spec : GetParam().history) history.push_back(usageRecord(spec));
    EXPECT_THAT(collapsedIds(history), ::testing::ElementsAreArray(GetParam().kept));
}

// Two records are one dictation if their trimmed outputs are equal, they lie at most ten seconds
// apart, and at least one is the app's own. Exactly 10 s still matches, 10.000001 s does not. The
// service's record wins whether it is older or newer; of two app entries the newer stays. In
// AReplacedEntryStillMatches svc (:05) replaces app1 (:10), and app2 (:01) then falls to svc, 4 s
// away. The result lists other (:07) before svc, because svc is placed by its own time, not by
// that of the entry it replaced.
INSTANTIATE_TEST_SUITE_P(
    Histories, CollapseVoiceInputDuplicatesTest,
    ::testing::Values(
        CollapseCase{"ServiceRecordNewerWins",
                     {voiceEntry("app", "2026-03-04T10:00:00Z", "你好"),
                      voiceEntry("svc", "2026-03-04T10:00:09Z", " 你好 ", "server")},
                     {"svc"}},
        CollapseCase{"ServiceRecordOlderReplacesTheAppEntry",
                     {voiceEntry("app", "2026-03-04T10:00:09Z", "你好"),
                      voiceEntry("svc", "2026-03-04T10:00:00Z", "你好", "server")},
                     {"svc"}},
        CollapseCase{"ElevenSecondsApartAreTwoDictations",
                     {voiceEntry("app", "2026-03-04T10:00:11Z", "你好"),
                      voiceEntry("svc", "2026-03-04T10:00:00Z", "你好", "server")},
                     {"app", "svc"}},
        CollapseCase{"TenSecondsAndAMicrosecondApart",
                     {voiceEntry("app", "2026-03-04T10:00:10.000001Z", "你好"),
                      voiceEntry("svc", "2026-03-04T10:00:00Z", "你好", "server")},
                     {"app", "svc"}},
        CollapseCase{"NeitherFromTheApp",
                     {voiceEntry("a", "2026-03-04T10:00:01Z", "你好", "server"),
                      voiceEntry("b", "2026-03-04T10:00:00Z", "你好", "server")},
                     {"a", "b"}},
        CollapseCase{"TwoAppEntriesFiveSecondsApartKeepTheNewer",
                     {voiceEntry("old", "2026-03-04T10:00:00Z", "你好"),
                      voiceEntry("new", "2026-03-04T10:00:05Z", "你好")},
                     {"new"}},
        CollapseCase{"TwoAppEntriesExactlyTenSecondsApart",
                     {voiceEntry("old", "2026-03-04T10:00:00Z", "你好"),
                      voiceEntry("new", "2026-03-04T10:00:10Z", "你好")},
                     {"new"}},
        CollapseCase{"DifferentTextsStay",
                     {voiceEntry("a", "2026-03-04T10:00:05Z", "你好"), voiceEntry("b", "2026-03-04T10:00:00Z", "再见")},
                     {"a", "b"}},
        // The service's record took the app entry's place; a second app entry
        // of the same text near it is then a duplicate of the service's.
        CollapseCase{"AReplacedEntryStillMatches",
                     {voiceEntry("app1", "2026-03-04T10:00:10Z", "你好"),
                      voiceEntry("svc", "2026-03-04T10:00:05Z", "你好", "server"),
                      voiceEntry("app2", "2026-03-04T10:00:01Z", "你好"),
                      voiceEntry("other", "2026-03-04T10:00:07Z", "别的")},
                     {"other", "svc"}},
        CollapseCase{"UnsortedInputComesOutNewestFirst",
                     {voiceEntry("b", "2026-03-04T09:00:00Z", "二", "server"),
                      voiceEntry("c", "2026-03-04T08:00:00Z", "三", "server"),
                      voiceEntry("a", "2026-03-04T10:00:00Z", "一", "server")},
                     {"a", "b", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Enough records that an unstable sort would reorder records of equal time.
TEST(CollapseVoiceInputDuplicatesOrderTest, RecordsOfEqualTimeKeepTheirOrder) {
    std::vector<DictationHistory> history;
    std::vector<std::string> ids;
    for (int i = 0; i < 64; ++i) {
        const std::string id = "r" + std::to_string(i);
        // Every third record is the newer one, which gives 22 at 10:00 scattered among 42 at
        // 09:00, so the sort really has to move records past each other.
        const char* created = i % 3 == 0 ? "2026-03-04T10:00:00Z" : "2026-03-04T09:00:00Z";
        // Each text is different and none of the records is the app's own, so nothing collapses
        // although many share the same time.
        history.push_back(usageRecord(voiceEntry(id, created, "文本" + std::to_string(i), "server")));
    }
    // The expected order is built without sorting: one pass collects the newer records and a
    // second the older ones, each in input order. That is what a stable sort, newest first, must
    // produce.
    for (const DictationHistory& record : history) {
        if (record.createdAt == at("2026-03-04T10:00:00Z")) ids.push_back(record.id);
    }
    for (const DictationHistory& record : history) {
        if (record.createdAt == at("2026-03-04T09:00:00Z")) ids.push_back(record.id);
    }
    EXPECT_EQ(collapsedIds(history), ids);
}

}  // namespace
}  // namespace orvane::app::ui
