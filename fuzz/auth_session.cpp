// Feeds app::AuthSession the JSON of the signed-in session: the service's
// sign-in and refresh replies and the stored "auth_session" value.
//
// Checks: what a session writes it reads back as itself (its expiry above
// all, which is stored only as an absolute time).
#include "fuzz/fuzz_harnesses.h"

#include "app/auth_session.h"
#include "fuzz/received_json.h"
#include "fuzz/record_round_trip.h"

namespace orvane::fuzz::auth_session {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    constexpr base::Instant kNow = base::Instant::fromSecondsSinceEpoch(1'772'323'200);  // 2026-03-01
    const base::Json json = parseReceivedJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json.is_object()) return 0;
    try {
        requireStoredRoundTrip(json, [&](const base::Json& value) { return app::AuthSession::fromJson(value, kNow); });
    } catch (const base::JsonTypeError&) {
    }
    return 0;
}

}  // namespace orvane::fuzz::auth_session
