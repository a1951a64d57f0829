// Reading and writing the signed-in session.
#include "app/auth_session.h"

#include <algorithm>
#include <cstdint>

#include "app/app_config.h"
#include "app/date_time_text.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Reads and writes the signed-in session. The nested account and counters are left to their own
// readers, which get an empty object when the value is missing or of another type and so fall back
// to their defaults. A relative expiry is turned into an absolute instant against the caller's
// clock during the read, so the rest of the program deals with one form only.
base::Json objectOrEmpty(const base::Json& json, std::string_view key) {
    const base::Json* value = base::presentValue(json, key);
    return value != nullptr && value->is_object() ? *value : base::Json::object();
}

// The first and the last instant "expires_at" can hold.
constexpr std::int64_t kEarliestStoredMicros = base::Instant::earliestReadable().microsecondsSinceEpoch();
constexpr std::int64_t kLatestStoredMicros = base::Instant::latestReadable().microsecondsSinceEpoch();
constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// `now` plus `seconds`, clamped to what "expires_at" can hold, so an absurd
// reply neither wraps around nor gives an expiry that is written but cannot
// be read back. Compared before multiplying: `seconds` may be any int64.
base::Instant secondsFrom(base::Instant now, std::int64_t seconds) {
    // With the start inside the span, the room to the latest instant is never negative and the
    // room to the earliest never positive, which both comparisons below rely on.
    const std::int64_t from = std::clamp(now.microsecondsSinceEpoch(), kEarliestStoredMicros, kLatestStoredMicros);
    // The division drops the fraction of a second, so the final sum cannot pass the limit. With
    // 2,500,000 microseconds of room the quotient is 2: adding 2 seconds is computed, 3 gives the
    // latest instant.
    if (seconds > (kLatestStoredMicros - from) / kMicrosPerSecond) {
        return base::Instant::fromMicrosecondsSinceEpoch(kLatestStoredMicros);
    }
    // Division truncates toward zero here as well: with -2,500,000 microseconds of room, -2
    // seconds is computed and -3 gives the earliest instant.
    if (seconds < (kEarliestStoredMicros - from) / kMicrosPerSecond) {
        return base::Instant::fromMicrosecondsSinceEpoch(kEarliestStoredMicros);
    }
    return base::Instant::fromMicrosecondsSinceEpoch(from + seconds * kMicrosPerSecond);
}

// An "expires_at" text that cannot be parsed falls through to "expires_in" and does not end the
// search. None means that neither key gave a time.
std::optional<base::Instant> readExpiry(const base::Json& json, base::Instant now) {
    if (std::optional<std::string> text = base::optionalTextOrNone(json, "expires_at")) {
        if (std::optional<base::Instant> parsed = parseDateTimeText(*text)) return parsed;
    }
    const base::Json* expiresIn = base::presentValue(json, "expires_in");
    if (expiresIn != nullptr && base::isJsonInteger(*expiresIn)) {
        return secondsFrom(now, base::lenientInteger(*expiresIn));
    }
    return std::nullopt;
}

}  // namespace

AuthSession::AuthSession() : projectKey(kProjectKey) {}

AuthSession AuthSession::fromJson(const base::Json& json, base::Instant now) {
    AuthSession session;
    session.user = AppUser::fromJson(objectOrEmpty(json, "user"));
    session.accessToken = base::optionalText(json, "access_token");
    session.projectKey = base::optionalText(json, "project_key", kProjectKey);
    session.usageStats = AppUsageStats::fromJson(objectOrEmpty(json, "usage_stats"));
    session.refreshToken = base::optionalText(json, "refresh_token");
    session.expiresAt = readExpiry(json, now);
    return session;
}

base::Json AuthSession::toJson() const {
    base::Json json = base::Json::object();
    json["user"] = user.toJson();
    json["access_token"] = accessToken;
    json["refresh_token"] = refreshToken;
    json["project_key"] = projectKey;
    json["usage_stats"] = usageStats.toJson();
    if (expiresAt) json["expires_at"] = toUtcDateTimeText(*expiresAt);
    return json;
}

// Works on a full copy, so a change left unset keeps the present value. A text that is set but
// empty does replace it.
AuthSession AuthSession::copyWith(Changes changes) const {
    AuthSession copy = *this;
    if (changes.projectKey) copy.projectKey = std::move(*changes.projectKey);
    if (changes.usageStats) copy.usageStats = std::move(*changes.usageStats);
    if (changes.user) copy.user = std::move(*changes.user);
    return copy;
}

bool AuthSession::hasAccessToken() const { return !base::trimWhitespace(accessToken).empty(); }

}  // namespace orvane::app
