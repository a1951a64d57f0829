// A point in time as whole microseconds since the Unix epoch (UTC), with its
// ISO-8601 text form.
//
// Text format (what toIso8601 writes and parseIso8601 reads):
//   YYYY-MM-DDTHH:MM:SS[.F]<zone>
//   - YYYY four digits (0000-9999), MM 01-12, DD valid for that month (leap
//     years by the Gregorian rule), HH 00-23, MM 00-59, SS 00-59 (no leap
//     second 60).
//   - "T" may also be "t" or one space when reading; writing uses "T".
//   - F: 1 to 9 fraction digits when reading (digits past the sixth are
//     dropped, rounding towards the past); writing always gives exactly six.
//   - zone: "Z"/"z", or an offset "+HH:MM", "-HH:MM", "+HHMM" or "+HH"
//     (hours 00-23, minutes 00-59). Writing always gives "Z".
//   Text without a zone is refused: it names a local time in an unknown zone.
//   Nothing may come before or after.
//   A text whose moment, once its offset is applied, falls outside years
//   0000-9999 in UTC ("0000-01-01T00:30:00+01:00") is refused: it could not be
//   written back.
// Instants whose year falls outside 0000-9999 are written with the year as a
// signed number of at least four digits ("-0001", "10000", "-290308": years
// counted astronomically, 0000 being 1 BC) and do not read back; nothing this
// system handles lies there, and no text read gives one.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::base {

using Microseconds = std::chrono::microseconds;

class Instant {
public:
    // The epoch itself, 1970-01-01T00:00:00Z.
    constexpr Instant() = default;

    static constexpr Instant fromMicrosecondsSinceEpoch(std::int64_t micros) { return Instant(micros); }
    static constexpr Instant fromMillisecondsSinceEpoch(std::int64_t millis) { return Instant(millis * 1000); }
    static constexpr Instant fromSecondsSinceEpoch(std::int64_t seconds) { return Instant(seconds * 1000000); }

    // Reads the format above; nullopt for anything else (see the note at the top).
    static std::optional<Instant> parseIso8601(std::string_view text);

    // The first and the last instant whose text reads back:
    // 0000-01-01T00:00:00Z and 9999-12-31T23:59:59.999999Z.
    static constexpr Instant earliestReadable() { return Instant(-62'167'219'200'000'000); }
    static constexpr Instant latestReadable() { return Instant(253'402'300'799'999'999); }
    constexpr bool isReadableAsText() const { return *this >= earliestReadable() && *this <= latestReadable(); }

    constexpr std::int64_t microsecondsSinceEpoch() const { return micros_; }
    // Whole milliseconds and seconds, rounded towards the past (also before 1970).
    constexpr std::int64_t millisecondsSinceEpoch() const { return floorDivide(micros_, 1000); }
    constexpr std::int64_t secondsSinceEpoch() const { return floorDivide(micros_, 1000000); }

    // "2026-03-01T08:09:10.123456Z": always UTC and six fraction digits.
    std::string toIso8601() const;

    constexpr Instant operator+(Microseconds delta) const { return Instant(micros_ + delta.count()); }
    constexpr Instant operator-(Microseconds delta) const { return Instant(micros_ - delta.count()); }
    constexpr Instant& operator+=(Microseconds delta) { micros_ += delta.count(); return *this; }
    constexpr Instant& operator-=(Microseconds delta) { micros_ -= delta.count(); return *this; }
    constexpr Microseconds operator-(Instant other) const { return Microseconds(micros_ - other.micros_); }

    constexpr auto operator<=>(const Instant&) const = default;

private:
    constexpr explicit Instant(std::int64_t micros) : micros_(micros) {}

    static constexpr std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
        const std::int64_t quotient = value / divisor;
        return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
    }

    std::int64_t micros_ = 0;
};

// For test failure messages: writes the ISO-8601 form.
std::ostream& operator<<(std::ostream& out, Instant instant);

}  // namespace orvane::base
