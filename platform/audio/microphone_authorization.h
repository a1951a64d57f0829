// The user's permission to record from the microphone.
#pragma once

#include <functional>

namespace orvane::audio {

// The system's numbers for the four states.
enum class AuthorizationStatus : int {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorized = 3,
};

// Threads: status and requestAccess on the main thread; the answer of a
// request may come on any thread, once.
class MicrophoneAuthorization {
public:
    using Completion = std::function<void(bool granted)>;

    virtual ~MicrophoneAuthorization() = default;

    virtual AuthorizationStatus status() const = 0;
    // Asks the user (only while undecided); `completion` gets the answer later.
    virtual void requestAccess(Completion completion) = 0;
};

}  // namespace orvane::audio
