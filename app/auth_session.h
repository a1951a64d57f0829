// The signed-in session: tokens, account, usage counters and expiry.
#pragma once

#include <optional>
#include <string>

#include "app/app_usage_stats.h"
#include "app/app_user.h"
#include "base/instant.h"
#include "base/json_reader.h"

namespace orvane::app {

// JSON (stored under "auth_session"; keys in writing order):
//   "user"           object, read as AppUser (anything else: an empty object)
//   "access_token"   text or null, default empty
//   "refresh_token"  text or null, default empty
//   "project_key"    text or null, default "duvur-odozu-vidaru"
//   "usage_stats"    object, read as AppUsageStats (anything else: all zero)
//   "expires_at"     ISO-8601 text, written only when the expiry is known
// Read only: "expires_in", integer seconds from the moment of reading, used
// when "expires_at" is absent or unreadable. A real (3600.0) or a text is
// ignored. An expiry it puts outside the years 0000-9999 is clamped to the
// first or last microsecond of that span, which "expires_at" can hold.
// Because only "expires_at" is written, a stored session keeps the absolute
// expiry computed when it was first read.
// A wrongly typed text field throws base::JsonTypeError.
struct AuthSession {
    AppUser user;
    std::string accessToken;
    std::string projectKey;
    AppUsageStats usageStats;
    std::string refreshToken;
    std::optional<base::Instant> expiresAt;

    AuthSession();

    // `now` dates an "expires_in" reply.
    static AuthSession fromJson(const base::Json& json, base::Instant now);
    base::Json toJson() const;

    struct Changes {
        std::optional<std::string> projectKey;
        std::optional<AppUsageStats> usageStats;
        std::optional<AppUser> user;
    };
    // Tokens and expiry are kept; the account read replaces the rest.
    AuthSession copyWith(Changes changes) const;

    // A blank access token means signed out.
    bool hasAccessToken() const;

    bool operator==(const AuthSession&) const = default;
};

}  // namespace orvane::app
