// Reading the daily character quota.
#include "app/usage_quota_status.h"

#include <algorithm>

namespace orvane::app {

// Builds the quota either from the service's JSON or from the sign-in state alone, and works out
// the used share from whichever values it holds.
UsageQuotaStatus UsageQuotaStatus::fromJson(const base::Json& json) {
    for (const char* key : {"limit_mode", "reset_period", "reset_at", "client_platform"}) {
        base::optionalTextOrNone(json, key);
    }
    UsageQuotaStatus quota;
    const base::Json* enabled = base::presentValue(json, "enabled");
    // A missing key or the text "false" still leaves the quota enabled; the two flags below lean
    // the other way and need a real true.
    quota.enabled = !(enabled != nullptr && enabled->is_boolean() && !enabled->get<bool>());
    quota.authenticated = base::exactlyTrue(json, "authenticated");
    quota.isUnlimited = base::exactlyTrue(json, "is_unlimited");
    quota.limitChars = base::lenientInteger(json, "limit_chars");
    quota.usedChars = base::lenientInteger(json, "used_chars");
    return quota;
}

UsageQuotaStatus UsageQuotaStatus::localDefault(SignInState state) {
    UsageQuotaStatus quota;
    quota.authenticated = state == SignInState::signedIn;
    quota.limitChars = quota.authenticated ? 5000 : 0;
    return quota;
}

double UsageQuotaStatus::progress() const {
    if (isUnlimited || limitChars <= 0) return 0.0;
    // 1250 of 5000 gives 0.25, and 6000 of 5000 is held at 1. The check above keeps a zero limit
    // out of the division.
    return std::clamp(static_cast<double>(usedChars) / static_cast<double>(limitChars), 0.0, 1.0);
}

}  // namespace orvane::app
