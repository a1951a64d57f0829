// The session tests every part shares.
#include "app/controller/voice_typing_home_state.h"

#include "base/unicode_text.h"

namespace orvane::app::controller {

// Tests the session at two levels: a token that is more than white space, then also an expiry
// still ahead.
bool VoiceTypingHomeState::hasAuthToken() const {
    return session && !base::trimWhitespace(session->accessToken).empty();
}

bool VoiceTypingHomeState::hasUsableAuthSession(base::Instant now) const {
    // hasAuthToken() runs first so that session is set when read; no expiry passes, one equal to
    // now fails.
    return hasAuthToken() && (!session->expiresAt || *session->expiresAt > now);
}

}  // namespace orvane::app::controller
