// Instant: ISO-8601 text in both directions and the arithmetic callers lean on.
#include "base/instant.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane::base {
namespace {

// 2026-03-01T08:09:10Z
constexpr std::int64_t kMarchFirstSeconds = 1772352550;
// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59.999999Z: the ends of the text form.
constexpr std::int64_t kFirstOfYearZeroMicros = -62167219200LL * 1000000;
// The fraction is added after scaling to microseconds, so one more microsecond gives 253402300800
// * 1000000, the first instant of year 10000.
constexpr std::int64_t kLastOfYear9999Micros = 253402300799LL * 1000000 + 999999;

// An accepted text and the UTC microseconds since 1970 it must give, negative for earlier moments.
struct ParseCase {
    const char* text;
    std::int64_t expectedMicros;
};

class InstantParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(InstantParseTest, ReadsToTheExpectedMicrosecond) {
    const std::optional<Instant> parsed = Instant::parseIso8601(GetParam().text);
    // Stops the case here on a refusal, because the next line dereferences the optional.
    ASSERT_TRUE(parsed.has_value()) << GetParam().text;
    EXPECT_EQ(parsed->microsecondsSinceEpoch(), GetParam().expectedMicros) << GetParam().text;
}

// The offset is subtracted from the written time to reach UTC: 16:09:10 at +08:00 and 02:39:10 at
// -05:30 are both 08:09:10. For 07:09:10+23:00 on 1 March that gives 08:09:10 on 28 February, 24
// hours before the base value. Fraction digits count from the left, so .5 is 500000 microseconds,
// not 5. An offset of 23:59 is 86340 seconds, which is how far the two cases using it land inside
// the range.
INSTANTIATE_TEST_SUITE_P(
    Shapes, InstantParseTest,
    ::testing::Values(
        ParseCase{"2026-03-01T08:09:10.123456Z", kMarchFirstSeconds * 1000000 + 123456},
        ParseCase{"2026-03-01T08:09:10Z", kMarchFirstSeconds * 1000000},
        ParseCase{"2026-03-01T08:09:10.5Z", kMarchFirstSeconds * 1000000 + 500000},
        ParseCase{"2026-03-01T08:09:10.123z", kMarchFirstSeconds * 1000000 + 123000},
        // Nanosecond text keeps its microseconds; the rest is dropped.
        ParseCase{"2026-03-01T08:09:10.123456789Z", kMarchFirstSeconds * 1000000 + 123456},
        ParseCase{"2026-03-01T16:09:10.000001+08:00", kMarchFirstSeconds * 1000000 + 1},
        ParseCase{"2026-03-01T16:09:10+0800", kMarchFirstSeconds * 1000000},
        ParseCase{"2026-03-01T16:09:10+08", kMarchFirstSeconds * 1000000},
        ParseCase{"2026-03-01T02:39:10-05:30", kMarchFirstSeconds * 1000000},
        // An offset that moves the moment into the previous day and month.
        ParseCase{"2026-03-01 07:09:10+23:00", (kMarchFirstSeconds - 24 * 3600) * 1000000},
        ParseCase{"1970-01-01T00:00:00Z", 0},
        ParseCase{"1969-12-31T23:59:59.999999Z", -1},
        ParseCase{"2024-02-29T00:00:00Z", 1709164800LL * 1000000},
        // Offsets that leave the moment just inside years 0000-9999 in UTC.
        ParseCase{"0000-01-01T01:00:00+01:00", kFirstOfYearZeroMicros},
        ParseCase{"0000-01-01T00:00:00-23:59", kFirstOfYearZeroMicros + 86340LL * 1000000},
        ParseCase{"9999-12-31T22:59:59.999999-01:00", kLastOfYear9999Micros},
        ParseCase{"9999-12-31T23:59:59.999999+23:59", kLastOfYear9999Micros - 86340LL * 1000000}));

// A separate fixture from the accepting one, because a refused text has no expected value to
// carry.
class InstantRejectTest : public ::testing::TestWithParam<const char*> {};

TEST_P(InstantRejectTest, RefusesMalformedText) {
    EXPECT_FALSE(Instant::parseIso8601(GetParam()).has_value()) << GetParam();
}

// Several texts lie one step past an accepted form: ten fraction digits where nine are read,
// second 60, offset hour 24. In the range cases the written year is fine and only the shift to UTC
// leaves the range. 0000-01-01T00:59:59.999999+01:00 falls one microsecond before year 0000, while
// 01:00:00+01:00 on the same day is accepted above.
INSTANTIATE_TEST_SUITE_P(
    BadText, InstantRejectTest,
    ::testing::Values("", "2026-03-01", "2026-03-01T08:09:10",  // no zone: an unknown local time
                      "2026-03-01T08:09Z", "2026-3-01T08:09:10Z", "2026-03-01T08:09:10.Z",
                      "2026-03-01T08:09:10.1234567890Z", "2026-02-29T00:00:00Z",  // not a leap year
                      "2026-13-01T00:00:00Z", "2026-00-10T00:00:00Z", "2026-04-31T00:00:00Z",
                      "2026-03-01T24:00:00Z", "2026-03-01T23:60:00Z", "2026-03-01T23:59:60Z",
                      "2026-03-01T08:09:10+24:00", "2026-03-01T08:09:10+08:60", "2026-03-01T08:09:10+8",
                      "2026-03-01T08:09:10+08:", "2026-03-01T08:09:10Z ", " 2026-03-01T08:09:10Z",
                      "2026-03-01X08:09:10Z", "2026-03-01T08:09:10ZZ", "abcd-03-01T08:09:10Z",
                      // Offsets that move the moment out of years 0000-9999 in UTC,
                      // where it would be written as "-0001-..." or "10000-...".
                      "0000-01-01T00:59:59.999999+01:00", "0000-01-01T00:00:00+00:01",
                      "0000-01-01T00:00:00+23:59", "9999-12-31T23:00:00-01:00",
                      "9999-12-31T23:59:59.999999-00:01", "9999-12-31T23:59:59-23:59"));

TEST(InstantTest, WritesUtcWithSixFractionDigits) {
    EXPECT_EQ(Instant::fromMicrosecondsSinceEpoch(kMarchFirstSeconds * 1000000 + 123456).toIso8601(),
              "2026-03-01T08:09:10.123456Z");
    // A default-constructed Instant is the epoch, and a zero fraction is still written with all
    // six digits.
    EXPECT_EQ(Instant().toIso8601(), "1970-01-01T00:00:00.000000Z");
    // A negative count has to borrow from the seconds: -1 microsecond is second -1 plus a fraction
    // of 999999, not second 0 with a negative fraction.
    EXPECT_EQ(Instant::fromMicrosecondsSinceEpoch(-1).toIso8601(), "1969-12-31T23:59:59.999999Z");
    EXPECT_EQ(Instant::fromSecondsSinceEpoch(kMarchFirstSeconds).toIso8601(), "2026-03-01T08:09:10.000000Z");
}

// Writing covers the whole 64-bit range although reading does not, so these texts go one way only.
// The minimum is the hard case: rounded down it is -9223372036855 whole seconds plus 224192
// microseconds, and multiplying those seconds back by 1000000 would fall below the smallest 64-bit
// value. The last two cases are the nearest microseconds outside the readable years.
TEST(InstantTest, InstantsOutsideFourDigitYearsAreWrittenWithoutOverflow) {
    const struct {
        std::int64_t micros;
        const char* text;
    } cases[] = {
        {std::numeric_limits<std::int64_t>::min(), "-290308-12-21T19:59:05.224192Z"},
        {std::numeric_limits<std::int64_t>::max(), "294247-01-10T04:00:54.775807Z"},
        {253402300800LL * 1000000, "10000-01-01T00:00:00.000000Z"},
        {-62167219200LL * 1000000 - 1, "-0001-12-31T23:59:59.999999Z"},
    };
    for (const auto& c : cases) {
        const Instant instant = Instant::fromMicrosecondsSinceEpoch(c.micros);
        EXPECT_EQ(instant.toIso8601(), c.text);
        // Equal to nullopt only if the parser refused the text; a wrongly parsed value fails the
        // check.
        EXPECT_EQ(Instant::parseIso8601(instant.toIso8601()), std::nullopt) << c.text;
    }
    // The first instant of year 0000 still reads back.
    const Instant yearZero = Instant::fromMicrosecondsSinceEpoch(-62167219200LL * 1000000);
    EXPECT_EQ(yearZero.toIso8601(), "0000-01-01T00:00:00.000000Z");
    // The optional equals the plain Instant only when it holds a value and that value matches.
    EXPECT_EQ(Instant::parseIso8601(yearZero.toIso8601()), yearZero);
}

// Both ends belong to the range, so a single microsecond beyond either one must already be
// unreadable. Code that writes an instant and expects to parse it later depends on this boundary
// matching the parser's.
TEST(InstantTest, TheReadableRangeIsTheFourDigitYears) {
    const Instant first = Instant::earliestReadable();
    const Instant last = Instant::latestReadable();
    EXPECT_EQ(first.toIso8601(), "0000-01-01T00:00:00.000000Z");
    EXPECT_EQ(last.toIso8601(), "9999-12-31T23:59:59.999999Z");
    EXPECT_TRUE(first.isReadableAsText());
    EXPECT_TRUE(last.isReadableAsText());
    EXPECT_FALSE((first - Microseconds(1)).isReadableAsText());
    EXPECT_FALSE((last + Microseconds(1)).isReadableAsText());
}

TEST(InstantTest, TextRoundTripsExactly) {
    // The samples lie on both sides of the epoch, since a fraction is easiest to lose or shift
    // when the seconds are negative. 2000-02-29 exists because 2000 is divisible by 400, which a
    // plain century rule would miss.
    const std::int64_t samples[] = {0,
                                    1,
                                    -1,
                                    kMarchFirstSeconds * 1000000 + 999999,
                                    951782400LL * 1000000 + 7,        // 2000-02-29
                                    -2208988800LL * 1000000 + 42,     // 1900-01-01
                                    253402300799LL * 1000000 + 999999};  // 9999-12-31T23:59:59.999999
    for (const std::int64_t micros : samples) {
        const Instant instant = Instant::fromMicrosecondsSinceEpoch(micros);
        const std::optional<Instant> back = Instant::parseIso8601(instant.toIso8601());
        ASSERT_TRUE(back.has_value()) << instant.toIso8601();
        EXPECT_EQ(*back, instant) << instant.toIso8601();
    }
}

// Plain C++ division would cut towards zero. Here -1 microsecond belongs to millisecond -1 rather
// than 0, and -1000001 microseconds to second -2 rather than -1. Exact multiples do not move:
// -1000 microseconds is millisecond -1.
TEST(InstantTest, CoarserUnitsRoundTowardsThePast) {
    EXPECT_EQ(Instant::fromMicrosecondsSinceEpoch(1999).millisecondsSinceEpoch(), 1);
    EXPECT_EQ(Instant::fromMicrosecondsSinceEpoch(-1).millisecondsSinceEpoch(), -1);
    EXPECT_EQ(Instant::fromMicrosecondsSinceEpoch(-1000).millisecondsSinceEpoch(), -1);
    EXPECT_EQ(Instant::fromMicrosecondsSinceEpoch(-1000001).secondsSinceEpoch(), -2);
    EXPECT_EQ(Instant::fromMillisecondsSinceEpoch(1500).microsecondsSinceEpoch(), 1500000);
}

// The difference of two instants is a duration, and chrono compares durations across units, so one
// hour equals 3600 seconds.
TEST(InstantTest, ArithmeticWithDurations) {
    const Instant start = Instant::fromSecondsSinceEpoch(100);
    const Instant later = start + std::chrono::hours(1);
    EXPECT_EQ(later - start, std::chrono::seconds(3600));
    EXPECT_LT(start, later);
    EXPECT_EQ(later - std::chrono::hours(1), start);
}

}  // namespace
}  // namespace orvane::base
