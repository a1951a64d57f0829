// LocalCalendar: dates, day differences and month keys in fixed zones.
#include "base/qt/local_calendar.h"

#include <gtest/gtest.h>

namespace orvane::base {
namespace {

Instant at(const char* iso) { return Instant::parseIso8601(iso).value(); }

const LocalCalendar kShanghai(QTimeZone("Asia/Shanghai"));
const LocalCalendar kNewYork(QTimeZone("America/New_York"));

TEST(LocalCalendarTest, ZonesAreAvailable) {
    // Everything below depends on the zone database being installed.
    ASSERT_TRUE(kShanghai.zone().isValid());
    ASSERT_TRUE(kNewYork.zone().isValid());
}

TEST(LocalCalendarTest, DateFollowsTheZoneNotUtc) {
    // 16:30Z is already the next day in Shanghai (+08:00).
    EXPECT_EQ(kShanghai.dayKey(at("2026-02-28T16:30:00Z")), "2026-03-01");
    EXPECT_EQ(kShanghai.monthKey(at("2026-02-28T16:30:00Z")), "2026-03");
    EXPECT_EQ(kShanghai.monthKey(at("2026-02-28T15:59:59.999999Z")), "2026-02");
    EXPECT_EQ(kNewYork.dayKey(at("2026-03-01T03:00:00Z")), "2026-02-28");
}

struct DayCase {
    const char* from;
    const char* to;
    qint64 days;
};

TEST(LocalCalendarTest, CountsMidnightsNotElapsedHours) {
    const DayCase cases[] = {
        {"2026-03-01T00:00:00+08:00", "2026-03-01T23:59:59+08:00", 0},
        {"2026-03-01T23:59:00+08:00", "2026-03-02T00:01:00+08:00", 1},
        {"2026-03-02T00:01:00+08:00", "2026-03-01T23:59:00+08:00", -1},
        {"2026-02-28T12:00:00+08:00", "2026-03-01T12:00:00+08:00", 1},
        {"2025-12-31T23:00:00+08:00", "2026-01-01T01:00:00+08:00", 1},
        {"2024-02-28T12:00:00+08:00", "2024-03-01T12:00:00+08:00", 2},
    };
    for (const DayCase& c : cases) {
        EXPECT_EQ(kShanghai.calendarDaysBetween(at(c.from), at(c.to)), c.days) << c.from << " -> " << c.to;
    }
}

TEST(LocalCalendarTest, DaylightSavingDaysCountOnce) {
    // 2026-03-08 is 23 hours long in New York and 2026-11-01 is 25 hours long.
    EXPECT_EQ(kNewYork.calendarDaysBetween(at("2026-03-08T00:30:00-05:00"), at("2026-03-08T23:30:00-04:00")), 0);
    EXPECT_EQ(kNewYork.calendarDaysBetween(at("2026-03-08T00:30:00-05:00"), at("2026-03-09T00:10:00-04:00")), 1);
    EXPECT_EQ(kNewYork.calendarDaysBetween(at("2026-11-01T00:30:00-04:00"), at("2026-11-01T23:30:00-05:00")), 0);
    EXPECT_EQ(kNewYork.startOfDay(QDate(2026, 3, 9)) - kNewYork.startOfDay(QDate(2026, 3, 8)),
              std::chrono::hours(23));
}

TEST(LocalCalendarTest, StartOfDayIsLocalMidnight) {
    EXPECT_EQ(kShanghai.startOfDay(QDate(2026, 3, 1)), at("2026-02-28T16:00:00Z"));
    EXPECT_EQ(kShanghai.dateOf(kShanghai.startOfDay(QDate(2026, 3, 1))), QDate(2026, 3, 1));
}

TEST(LocalCalendarTest, ConvertsToAndFromQDateTime) {
    const Instant instant = at("2026-03-01T08:09:10.123999Z");
    const QDateTime local = kShanghai.dateTimeOf(instant);
    EXPECT_EQ(local.toString(Qt::ISODateWithMs), "2026-03-01T16:09:10.123+08:00");
    EXPECT_EQ(LocalCalendar::instantOf(local), at("2026-03-01T08:09:10.123Z"));
    // Instants before 1970 round towards the past, not towards zero.
    EXPECT_EQ(kShanghai.dayKey(at("1969-12-31T15:59:59.999999Z")), "1969-12-31");
}

TEST(LocalCalendarTest, SystemZoneHonoursTz) {
    // The test harness fixes TZ to Asia/Shanghai for every test process.
    EXPECT_EQ(LocalCalendar::system().dayKey(at("2026-02-28T16:30:00Z")), "2026-03-01");
}

}  // namespace
}  // namespace orvane::base
