// The daily character quota of voice input, as the service reports it.
#pragma once

#include <cstdint>

#include "base/json_reader.h"

namespace orvane::app {

enum class SignInState { signedOut, signedIn };

// JSON (read only; never written or stored):
//   "enabled"          true unless the boolean false
//   "authenticated"    exactly true
//   "is_unlimited"     exactly true
//   "limit_chars"      lenient integer
//   "used_chars"       lenient integer
// Also checked and dropped: "limit_mode", "reset_period", "reset_at",
// "client_platform" (text or null: another type is a base::JsonTypeError) and
// "remaining_chars", "generated_at" (lenient integers).
struct UsageQuotaStatus {
    bool enabled = true;
    bool authenticated = false;
    bool isUnlimited = false;
    std::int64_t limitChars = 0;
    std::int64_t usedChars = 0;

    static UsageQuotaStatus fromJson(const base::Json& json);

    // What the views show before the service has answered: 5000 characters
    // when signed in, none when signed out.
    static UsageQuotaStatus localDefault(SignInState state);

    // Share of the limit used, 0 to 1; 0 when unlimited or without a limit.
    double progress() const;

    bool operator==(const UsageQuotaStatus&) const = default;
};

}  // namespace orvane::app
