// History titles, subtitles and detail times in a given time zone.
#include "app/ui/history_labels.h"
#include "tests/app/ui/usage_test_records.h"

#include <gtest/gtest.h>

namespace orvane::app::ui {
namespace {

using usage_testing::at;

// Checks the texts made from a dictation record: its title, its subtitle and its full time. The
// helper fills just the fields that the title and subtitle tests vary, with defaults for those a
// test does not care about. Instants are written in UTC and the zone is passed in explicitly, so
// the results do not depend on the machine's own time zone.
DictationHistory historyRecord(std::string output, std::string raw, WorkMode mode = WorkMode::dictate,
                        const char* created = "2024-03-05T01:07:00Z") {
    DictationHistory history;
    history.outputText = std::move(output);
    history.rawText = std::move(raw);
    history.mode = mode;
    history.createdAt = at(created);
    return history;
}

struct TitleCase {
    const char* output;
    const char* raw;
    const char* title;
};

class HistoryTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(HistoryTitleTest, OutputElseRawElseUnnamed) {
    EXPECT_EQ(historyTitle(historyRecord(GetParam().output, GetParam().raw)), QString::fromUtf8(GetParam().title));
}

// Each text is trimmed before it is judged, so an output of three spaces counts as missing and the
// raw text steps in. The fixed title appears when both are blank.
INSTANTIATE_TEST_SUITE_P(Records, HistoryTitleTest,
                         ::testing::Values(TitleCase{" 整理后的文本 ", "原始文本", "整理后的文本"},
                                           TitleCase{"   ", "word", "word"}, TitleCase{"", " 原始 \n", "原始"},
                                           TitleCase{"", "", "未命名语音记录"},
                                           TitleCase{" \t", "  ", "未命名语音记录"}));

struct SubtitleCase {
    WorkMode mode;
    const char* created;
    const char* zone;
    const char* subtitle;
};

class HistorySubtitleTest : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(HistorySubtitleTest, ModeLabelThenLocalMonthDayAndPaddedTime) {
    const SubtitleCase& c = GetParam();
    EXPECT_EQ(historySubtitle(historyRecord("x", "", c.mode, c.created), QTimeZone(c.zone)), QString::fromUtf8(c.subtitle));
}

// The zone can move the date: 16:00 UTC on 4 March is 00:00 on 3/5 in Shanghai, eight hours ahead,
// and 15:59 UTC on 5 March is the last minute of that same day. Hours and minutes are padded to
// two digits, month and day are not.
INSTANTIATE_TEST_SUITE_P(
    Records, HistorySubtitleTest,
    ::testing::Values(SubtitleCase{WorkMode::translate, "2024-03-05T01:07:00Z", "Asia/Shanghai", "翻译 · 3/5 09:07"},
                      SubtitleCase{WorkMode::translate, "2024-03-05T01:07:00Z", "UTC", "翻译 · 3/5 01:07"},
                      SubtitleCase{WorkMode::dictate, "2024-12-25T10:30:00Z", "Asia/Shanghai", "语音输入 · 12/25 18:30"},
                      SubtitleCase{WorkMode::edit, "2024-03-04T16:00:00Z", "Asia/Shanghai", "编辑 · 3/5 00:00"},
                      SubtitleCase{WorkMode::ask, "2024-03-05T15:59:00Z", "Asia/Shanghai", "问答 · 3/5 23:59"}));

TEST(HistoryDetailTimeTest, PadsEveryFieldInLocalTime) {
    EXPECT_EQ(historyDetailTimeLabel(at("2024-03-05T01:07:00Z"), QTimeZone("Asia/Shanghai")),
              QStringLiteral("2024-03-05 09:07"));
    // Eight hours on, 16:05 UTC crosses into the new year; the same instant five hours back in New
    // York is still 31 December.
    EXPECT_EQ(historyDetailTimeLabel(at("2024-12-31T16:05:00Z"), QTimeZone("Asia/Shanghai")),
              QStringLiteral("2025-01-01 00:05"));
    EXPECT_EQ(historyDetailTimeLabel(at("2024-12-31T16:05:00Z"), QTimeZone("America/New_York")),
              QStringLiteral("2024-12-31 11:05"));
}

}  // namespace
}  // namespace orvane::app::ui
