// ISO-8601 reading and writing for Instant; the accepted format is described in
// instant.h.
#include "base/instant.h"

#include <array>
#include <cstdio>
#include <ostream>

namespace orvane::base {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

// A left-to-right reader over the text; every step either consumes what it
// expects or reports failure, so the parse below reads as the grammar.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }

    std::optional<int> digits(std::size_t count) {
        if (text_.size() - position_ < count) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = text_[position_ + i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        position_ += count;
        return value;
    }

    bool literal(char expected) {
        if (atEnd() || text_[position_] != expected) return false;
        ++position_;
        return true;
    }

    // Consumes one of `choices` and returns it.
    std::optional<char> oneOf(std::string_view choices) {
        if (atEnd() || choices.find(text_[position_]) == std::string_view::npos) return std::nullopt;
        return text_[position_++];
    }

    // A run of up to `maxCount` digits scaled to microseconds ("5" is 500000);
    // digits past the sixth are dropped. nullopt when no digit or too many.
    std::optional<std::int64_t> fractionMicros(std::size_t maxCount) {
        std::int64_t micros = 0;
        std::size_t count = 0;
        while (!atEnd() && text_[position_] >= '0' && text_[position_] <= '9') {
            if (++count > maxCount) return std::nullopt;
            if (count <= 6) micros = micros * 10 + (text_[position_] - '0');
            ++position_;
        }
        if (count == 0) return std::nullopt;
        for (std::size_t i = count; i < 6; ++i) micros *= 10;
        return micros;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

std::optional<std::int64_t> parseOffsetSeconds(Cursor& cursor) {
    if (cursor.oneOf("Zz")) return 0;
    const std::optional<char> sign = cursor.oneOf("+-");
    if (!sign) return std::nullopt;
    const std::optional<int> hours = cursor.digits(2);
    if (!hours || *hours > 23) return std::nullopt;
    int minutes = 0;
    if (!cursor.atEnd()) {
        cursor.literal(':');
        const std::optional<int> parsed = cursor.digits(2);
        if (!parsed || *parsed > 59) return std::nullopt;
        minutes = *parsed;
    }
    const std::int64_t seconds = *hours * 3600 + minutes * 60;
    return *sign == '-' ? -seconds : seconds;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// The proleptic Gregorian date of a day count since 1970-01-01, in 64 bits
// throughout, so it is exact for every instant (std::chrono::year stops at
// ±32767). Days are counted in 400-year eras of 146097 days, each year of an
// era starting on 1 March so that the leap day comes last.
CivilDate civilDate(std::int64_t daysSinceEpoch) {
    const std::int64_t days = daysSinceEpoch + 719468;  // since 0000-03-01
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

std::optional<Instant> Instant::parseIso8601(std::string_view text) {
    Cursor cursor(text);
    const std::optional<int> year = cursor.digits(4);
    if (!year || !cursor.literal('-')) return std::nullopt;
    const std::optional<int> month = cursor.digits(2);
    if (!month || !cursor.literal('-')) return std::nullopt;
    const std::optional<int> day = cursor.digits(2);
    if (!day || !cursor.oneOf("Tt ")) return std::nullopt;
    const std::optional<int> hour = cursor.digits(2);
    if (!hour || !cursor.literal(':')) return std::nullopt;
    const std::optional<int> minute = cursor.digits(2);
    if (!minute || !cursor.literal(':')) return std::nullopt;
    const std::optional<int> second = cursor.digits(2);
    if (!second) return std::nullopt;
    std::int64_t fraction = 0;
    if (cursor.literal('.')) {
        const std::optional<std::int64_t> parsed = cursor.fractionMicros(9);
        if (!parsed) return std::nullopt;
        fraction = *parsed;
    }
    const std::optional<std::int64_t> offsetSeconds = parseOffsetSeconds(cursor);
    if (!offsetSeconds || !cursor.atEnd()) return std::nullopt;

    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

    const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    const std::int64_t localSeconds = *hour * 3600 + *minute * 60 + *second;
    const Instant instant(days * kMicrosPerDay + (localSeconds - *offsetSeconds) * kMicrosPerSecond + fraction);
    // An offset can carry the first or last day of the four-digit years past
    // them, where the writer needs a fifth digit or a sign.
    if (!instant.isReadableAsText()) return std::nullopt;
    return instant;
}

std::string Instant::toIso8601() const {
    const CivilDate date = civilDate(floorDivide(micros_, kMicrosPerDay));
    // The remainder itself: days * kMicrosPerDay leaves int64 near its minimum.
    const std::int64_t remainder = micros_ % kMicrosPerDay;
    const std::int64_t microsOfDay = remainder < 0 ? remainder + kMicrosPerDay : remainder;
    const std::int64_t secondsOfDay = microsOfDay / kMicrosPerSecond;

    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%s%04lld-%02d-%02dT%02d:%02d:%02d.%06dZ", date.year < 0 ? "-" : "",
                  static_cast<long long>(date.year < 0 ? -date.year : date.year), date.month, date.day,
                  static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60),
                  static_cast<int>(secondsOfDay % 60), static_cast<int>(microsOfDay % kMicrosPerSecond));
    return buffer.data();
}

std::ostream& operator<<(std::ostream& out, Instant instant) { return out << instant.toIso8601(); }

}  // namespace orvane::base
