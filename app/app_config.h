// Fixed configuration of the application library: the service it talks to and
// the key that names this product to that service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::app {

// Names this product to the service in bodies, queries, paths and crash events.
inline constexpr std::string_view kProjectKey = "duvur-odozu-vidaru";

class AppConfig {
public:
    // The service origin (scheme and host), fixed at build time through the
    // CMake cache variable ORVANE_SERVICE_BASE_URL. Users cannot change it;
    // a development build (one whose origin is on this machine) takes another
    // loopback origin from the environment variable of the same name, so a
    // reference service can run on any free port.
    static std::string_view builtInBaseUrl();
    // "/static/terms.html" and "/static/privacy.html" resolved against the
    // built-in base URL (the path replaces any path of the base).
    static std::string termsUrl();
    static std::string privacyPolicyUrl();
    // The outside account service's authentication terms, fixed at build
    // time through the CMake cache variable ORVANE_HUAWEI_AUTHENTICATION_TERMS_URL.
    static std::string huaweiAuthenticationTermsUrl();
};

// The origin a build talks to: `requested` (the environment's, when set)
// only when both it and `compiledIn` are http origins on a loopback host.
std::string serviceOriginFor(std::string_view compiledIn, std::optional<std::string_view> requested);

}  // namespace orvane::app
