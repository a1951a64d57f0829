// Date-time texts as the service and the stored records carry them.
//
// Reading accepts what base::Instant::parseIso8601 reads ("2025-01-01T00:00:00Z",
// offsets, up to nine fraction digits) and, in addition, a date-time or a bare
// date without a zone, which names the machine's local time (older records and
// some service replies were written that way). A time that the offset, given or
// local, moves outside years 0000-9999 in UTC is refused (see base/instant.h).
//
// Writing gives UTC with milliseconds, a microsecond part only when it is not
// zero, and "Z": "2024-05-01T10:00:00.000Z", "2024-05-01T10:00:00.000123Z".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/instant.h"

namespace orvane::app {

std::optional<base::Instant> parseDateTimeText(std::string_view text);

std::string toUtcDateTimeText(base::Instant instant);

}  // namespace orvane::app
