/*
 * Checks the records that are stored as JSON, namely history entries, profiles, dictionary terms
 * and custom phrases, along with the date text and work mode they rely on. Most tests read a
 * record from JSON, compare its fields, then write it and read it again, so the two directions are
 * held to each other. Where an id or a creation time is missing, the record takes it from a "now"
 * passed in by the caller, which keeps the results repeatable. The date tests also set the
 * process's time zone, because text without a zone is read as local time.
 */
#include "app/custom_phrase_entry.h"
#include "app/date_time_text.h"
#include "app/dictation_history.h"
#include "app/dictation_profile.h"
#include "app/dictionary_term.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>

namespace orvane::app {
namespace {

using base::Instant;
using base::Json;

// The microseconds are deliberately not zero, so a default time that lost precision would no
// longer compare equal.
const Instant kHistoryNow = Instant::fromMicrosecondsSinceEpoch(1'767'225'600'123'456);

// Each history in these tests is read against the same fixed now, so a default can be told from a
// stored value.
DictationHistory historyFrom(const char* json) { return DictationHistory::fromJson(Json::parse(json), kHistoryNow); }

TEST(DictationHistory, SourceTextCharsClampingAndFallback) {
    struct Case {
        const char* json;
        std::int64_t expected;
    };
    // A whole number in a string is accepted and 7.9 is cut to 7, but the string "7.9" is not a
    // whole number, so the length of raw_text is used. Values are held between 0 and 2147483648.
    // The fallback counts characters, not UTF-16 units: a😀b gives 3, not 4.
    const std::array cases = {
        Case{R"({"source_text_chars": "12"})", 12},
        Case{R"({"source_text_chars": -5})", 0},
        Case{R"({"source_text_chars": 3000000000})", 2147483648},
        Case{R"({"source_text_chars": 7.9})", 7},
        Case{R"({"source_text_chars": "7.9", "raw_text": "ab"})", 2},
        Case{R"({"raw_text": "a😀b"})", 3},
        Case{R"({"source_text_chars": null, "raw_text": "你好"})", 2},
        Case{R"({"source_text_chars": true, "raw_text": "x"})", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(historyFrom(c.json).sourceTextChars, c.expected) << c.json;
}

TEST(DictationHistory, AudioDurationIntegersOnly) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> expected;
    };
    // Only a whole number above zero counts, given as a number or as a string. This is stricter
    // than the character count above: 1500.0 is dropped rather than cut, and zero and negative
    // values mean unknown instead of being clamped.
    const std::array cases = {
        Case{R"({"audio_duration_ms": 0})", std::nullopt},   Case{R"({"audio_duration_ms": 1500})", 1500},
        Case{R"({"audio_duration_ms": "1500"})", 1500},      Case{R"({"audio_duration_ms": 1500.0})", std::nullopt},
        Case{R"({"audio_duration_ms": -3})", std::nullopt},  Case{R"({})", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(historyFrom(c.json).audioDurationMs, c.expected) << c.json;
}

TEST(DictationHistory, OptionalFieldsWrittenOnlyWhenSet) {
    // The flag has to be a JSON boolean; the string "true" leaves it unset without an error.
    const DictationHistory history = historyFrom(R"({"ai_processed": "true", "raw_text": "hi"})");
    EXPECT_EQ(history.aiProcessed, std::nullopt);
    const Json json = history.toJson();
    EXPECT_FALSE(json.contains("ai_processed"));
    EXPECT_FALSE(json.contains("audio_duration_ms"));
    // An explicit false is kept apart from unset, so a reader must not test the optional as if it
    // were the flag.
    EXPECT_EQ(historyFrom(R"({"ai_processed": false})").aiProcessed, false);

    DictationHistory negative = history;
    negative.sourceTextChars = -1;  // what a slimmed record may carry before the store repairs it
    // A negative count is left out rather than written, so the next read counts raw_text again,
    // which gives 2 for "hi".
    EXPECT_FALSE(negative.toJson().contains("source_text_chars"));
}

TEST(DictationHistory, DefaultsComeFromNow) {
    const DictationHistory history = historyFrom("{}");
    // The default id is now in microseconds as decimal digits, so two records read with the same
    // now and no id would share it.
    EXPECT_EQ(history.id, "1767225600123456");
    EXPECT_EQ(history.createdAt, kHistoryNow);
    EXPECT_EQ(history.mode, WorkMode::dictate);
    EXPECT_EQ(history.profileName, "General");
    EXPECT_EQ(history.provider, "mock");
    EXPECT_EQ(history.language, "auto");
    // Text that is not a date falls back to now, but a number is a wrong type and throws, even
    // though it could pass for a timestamp.
    EXPECT_EQ(historyFrom(R"({"created_at": "not a date"})").createdAt, kHistoryNow);
    EXPECT_THROW(historyFrom(R"({"created_at": 1700000000})"), base::JsonTypeError);
    EXPECT_THROW(historyFrom(R"({"output_text": ["x"]})"), base::JsonTypeError);
}

TEST(DictationHistory, WritesDocumentedOrderAndRoundTripsMicroseconds) {
    // The comparison is on the exact compact text, so the order of the keys is part of what is
    // checked. Adding or moving a key in the writer changes this string.
    const char* stored =
        R"({"id":"h1","created_at":"2024-05-01T10:00:00.000Z","mode":"translate","profile_name":"语音输入",)"
        R"("raw_text":"你好","output_text":"Hello","provider":"asr","language":"zh",)"
        R"("source_text_chars":2,"audio_duration_ms":1500,"ai_processed":true})";
    const DictationHistory history = historyFrom(stored);
    EXPECT_EQ(base::compactJsonText(history.toJson()), stored);
    EXPECT_EQ(DictationHistory::fromJson(history.toJson(), kHistoryNow), history);

    DictationHistory precise = history;
    // The fraction grows to six digits when there are microseconds below a millisecond: 123 of
    // them give .000123, while a whole second is written as .000.
    precise.createdAt = Instant::fromMicrosecondsSinceEpoch(1'714'557'600'000'123);
    EXPECT_EQ(precise.toJson()["created_at"], "2024-05-01T10:00:00.000123Z");
    EXPECT_EQ(DictationHistory::fromJson(precise.toJson(), kHistoryNow), precise);
}

TEST(DictationHistory, CreatedAtWithoutFractionWrittenWithMilliseconds) {
    // 18:00 at +08:00 is 10:00 UTC. The offset is not kept: the time is written back in UTC.
    const DictationHistory history = historyFrom(R"({"created_at": "2024-05-01T18:00:00+08:00"})");
    EXPECT_EQ(history.createdAt, Instant::fromSecondsSinceEpoch(1'714'557'600));
    EXPECT_EQ(history.toJson()["created_at"], "2024-05-01T10:00:00.000Z");
}

TEST(DateTimeText, ZonelessTextNamesLocalTime) {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    // The zone set above is eight hours ahead of UTC, so this is the same instant as 10:00Z.
    EXPECT_EQ(parseDateTimeText("2024-05-01T18:00:00"), Instant::fromSecondsSinceEpoch(1'714'557'600));
    // A space may stand in place of the T, and .5 means half a second, 500000 microseconds, not
    // five of the smallest unit.
    EXPECT_EQ(parseDateTimeText("2024-05-01 18:00:00.5"),
              Instant::fromMicrosecondsSinceEpoch(1'714'557'600'500'000));
    // A date alone is local midnight: May 2 at 00:00 in this zone is May 1 at 16:00 UTC, six hours
    // after the instant used above.
    EXPECT_EQ(parseDateTimeText("2024-05-02"), Instant::fromSecondsSinceEpoch(1'714'579'200));
    EXPECT_EQ(parseDateTimeText("2024-05-01T10:00:00Z"), Instant::fromSecondsSinceEpoch(1'714'557'600));
    // A month of 13 is refused rather than carried over into January of the next year.
    EXPECT_EQ(parseDateTimeText("2024-13-01T10:00:00"), std::nullopt);
    EXPECT_EQ(parseDateTimeText(""), std::nullopt);
}

// The local zone's offset, like a written one, may not move a time out of the
// years the written text holds: it would be stored as "-0001-..." or
// "10000-..." and never read again.
TEST(DateTimeText, LocalTimesOutsideTheFourDigitYearsAreRefused) {
    // The cases sit on both sides of each limit. One hour ahead of UTC, 01:00 on the first day
    // becomes 00:00 UTC and is just readable, and a microsecond less is not. One hour behind,
    // 22:59:59.999999 on the last day lands on the latest instant, and 23:00 falls into the year
    // 10000.
    const struct {
        const char* zone;  // POSIX: "XST-1" is one hour ahead of UTC
        const char* text;
        std::optional<Instant> expected;
    } cases[] = {
        {"XST-1", "0000-01-01T01:00:00", Instant::earliestReadable()},
        {"XST-1", "0000-01-01T00:59:59.999999", std::nullopt},
        {"XST-1", "0000-01-01", std::nullopt},
        {"XST+1", "0000-01-01", Instant::earliestReadable() + std::chrono::hours(1)},
        {"XST+1", "9999-12-31T22:59:59.999999", Instant::latestReadable()},
        {"XST+1", "9999-12-31T23:00:00", std::nullopt},
        {"XST-1", "9999-12-31T23:59:59.999999", Instant::latestReadable() - std::chrono::hours(1)},
        {"XST-1", "0000-01-01T00:59:59+01:00", std::nullopt},  // a given offset: the same rule
    };
    // The zone belongs to the whole process, so it is changed for each case and tzset makes the C
    // library pick it up before the parse. Afterwards it is put back to the zone the previous test
    // uses.
    for (const auto& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        EXPECT_EQ(parseDateTimeText(c.text), c.expected) << c.zone << " " << c.text;
    }
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
}

TEST(WorkMode, FromApiIsCaseSensitive) {
    EXPECT_EQ(workModeFromApi("ask"), WorkMode::ask);
    EXPECT_EQ(workModeFromApi("edit"), WorkMode::edit);
    // Any other text, the empty one included, becomes dictate, so a caller cannot tell an unknown
    // mode from a real dictate.
    EXPECT_EQ(workModeFromApi("Translate"), WorkMode::dictate);
    EXPECT_EQ(workModeFromApi(""), WorkMode::dictate);
}

TEST(DictationProfile, DefaultsAndRoundTrip) {
    const DictationProfile profile = DictationProfile::fromJson(Json::object(), kHistoryNow);
    EXPECT_EQ(profile.appName, "General");
    EXPECT_EQ(profile.tone, "Natural");
    EXPECT_EQ(profile.styleGuide, "");
    EXPECT_EQ(profile.id, "1767225600123456");
    EXPECT_EQ(base::compactJsonText(profile.toJson()),
              R"({"id":"1767225600123456","app_name":"General","tone":"Natural","style_guide":""})");
    // The second read gets a now that is five seconds later. Equality therefore shows that the id
    // came from the JSON and was not made anew.
    EXPECT_EQ(DictationProfile::fromJson(profile.toJson(), kHistoryNow + std::chrono::seconds(5)), profile);
    EXPECT_THROW(DictationProfile::fromJson(Json::parse(R"({"tone": 1})"), kHistoryNow), base::JsonTypeError);
}

TEST(DictionaryTerm, KeepsBlanksAndRoundTrips) {
    // The record keeps the spaces as they are; trimming is left to the code that cleans the whole
    // list. The keys are given in the opposite order here, and the writer still puts term first.
    const DictionaryTerm term = DictionaryTerm::fromJson(Json::parse(R"({"hint": " 人名 ", "term": " 张三 "})"));
    EXPECT_EQ(term.term, " 张三 ");
    EXPECT_EQ(term.hint, " 人名 ");
    EXPECT_EQ(base::compactJsonText(term.toJson()), R"({"term":" 张三 ","hint":" 人名 "})");
    EXPECT_EQ(DictionaryTerm::fromJson(term.toJson()), term);
    EXPECT_THROW(DictionaryTerm::fromJson(Json::parse(R"({"term": 1})")), base::JsonTypeError);
}

TEST(CustomPhraseEntry, ReadsObjectsAndPlainTexts) {
    struct Case {
        const char* json;
        const char* text;
        const char* code;
    };
    // A text that is not null wins over phrase. Text is trimmed at its ends only, so "plain text"
    // keeps its inner space, while a code loses all its spaces and tabs and keeps its case.
    // Numbers become text, a bare string or number is taken as the text with no code, and null
    // gives an empty entry instead of an error.
    const std::array cases = {
        Case{R"({"phrase": " 你好 ", "code": "n h"})", "你好", "nh"},
        Case{R"({"text": "a", "phrase": "b", "code": " N\tH "})", "a", "NH"},
        Case{R"({"text": null, "phrase": "b"})", "b", ""},
        Case{R"({"text": 42})", "42", ""},
        Case{R"({"code": 7})", "", "7"},
        Case{R"("  plain text  ")", "plain text", ""},
        Case{"12", "12", ""},
        Case{"null", "", ""},
    };
    for (const Case& c : cases) {
        const CustomPhraseEntry entry = CustomPhraseEntry::fromJson(Json::parse(c.json));
        EXPECT_EQ(entry.text, c.text) << c.json;
        EXPECT_EQ(entry.code, c.code) << c.json;
    }
    const CustomPhraseEntry entry{"地址", "dz"};
    EXPECT_EQ(base::compactJsonText(entry.toJson()), R"({"text":"地址","code":"dz"})");
    // Entries are written as objects even if they were read from a plain text, so a second read
    // goes through the object form.
    EXPECT_EQ(CustomPhraseEntry::fromJson(entry.toJson()), entry);
}

}  // namespace
}  // namespace orvane::app
