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
    return Instant(days * kMicrosPerDay + (localSeconds - *offsetSeconds) * kMicrosPerSecond + fraction);
}

std::string Instant::toIso8601() const {
    const std::int64_t days = floorDivide(micros_, kMicrosPerDay);
    const std::int64_t microsOfDay = micros_ - days * kMicrosPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days))};
    const std::int64_t secondsOfDay = microsOfDay / kMicrosPerSecond;

    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%06dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(secondsOfDay / 3600),
                  static_cast<int>(secondsOfDay / 60 % 60), static_cast<int>(secondsOfDay % 60),
                  static_cast<int>(microsOfDay % kMicrosPerSecond));
    return buffer.data();
}

std::ostream& operator<<(std::ostream& out, Instant instant) { return out << instant.toIso8601(); }

}  // namespace orvane::base
