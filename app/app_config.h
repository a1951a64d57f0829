// Fixed configuration of the application library: the service it talks to and
// the key that names this product to that service.
#pragma once

#include <string>
#include <string_view>

namespace orvane::app {

// Names this product to the service in bodies, queries, paths and crash events.
inline constexpr std::string_view kProjectKey = "duvur-odozu-vidaru";

class AppConfig {
public:
    // The service origin (scheme and host), fixed at build time through the
    // CMake cache variable ORVANE_SERVICE_BASE_URL. Users cannot change it.
    static std::string_view builtInBaseUrl();
    // "/static/terms.html" and "/static/privacy.html" resolved against the
    // built-in base URL (the path replaces any path of the base).
    static std::string termsUrl();
    static std::string privacyPolicyUrl();
};

}  // namespace orvane::app
