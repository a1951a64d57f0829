// Reading date-time texts with or without a zone, writing them in UTC.
#include "app/date_time_text.h"

#include <QDateTime>
#include <QTimeZone>

namespace orvane::app {
namespace {

// Interprets the wall-clock fields of `wallClock` (read as if UTC) in the
// machine's local time zone.
base::Instant localWallClockToInstant(base::Instant wallClock) {
    const std::int64_t micros = wallClock.microsecondsSinceEpoch();
    const std::int64_t millis = wallClock.millisecondsSinceEpoch();
    const std::int64_t subMillisecondMicros = micros - millis * 1000;
    const QDateTime fields = QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc());
    const QDateTime local(fields.date(), fields.time(), Qt::LocalTime);
    return base::Instant::fromMicrosecondsSinceEpoch(local.toMSecsSinceEpoch() * 1000 + subMillisecondMicros);
}

// The local zone's offset can carry the first or last day of the four-digit
// years past them, as a text's own offset can; such a time is refused too, so
// every time read is written back readable.
std::optional<base::Instant> readableLocalWallClock(base::Instant wallClock) {
    const base::Instant instant = localWallClockToInstant(wallClock);
    if (!instant.isReadableAsText()) return std::nullopt;
    return instant;
}

}  // namespace

std::optional<base::Instant> parseDateTimeText(std::string_view text) {
    if (std::optional<base::Instant> instant = base::Instant::parseIso8601(text)) return instant;
    const std::string asUtc = std::string(text) + "Z";
    if (std::optional<base::Instant> wallClock = base::Instant::parseIso8601(asUtc)) {
        return readableLocalWallClock(*wallClock);
    }
    constexpr std::size_t kBareDateLength = 10;  // YYYY-MM-DD
    if (text.size() == kBareDateLength) {
        if (std::optional<base::Instant> midnight = base::Instant::parseIso8601(std::string(text) + "T00:00:00Z")) {
            return readableLocalWallClock(*midnight);
        }
    }
    return std::nullopt;
}

std::string toUtcDateTimeText(base::Instant instant) {
    // Instant writes exactly six fraction digits: "...SS.mmmuuuZ".
    std::string text = instant.toIso8601();
    const std::size_t zone = text.size() - 1;
    if (text.compare(zone - 3, 3, "000") == 0) text.erase(zone - 3, 3);
    return text;
}

}  // namespace orvane::app
