// The built-in service configuration, compiled in from the build settings.
#include "app/app_config.h"

#include "base/log_category.h"
#include "base/net/permitted_origin.h"

#include <QString>
#include <QUrl>

namespace orvane::app {
namespace {

constexpr base::LogCategory kConfigLog("config");

// The size travels with the pointer because a string_view need not end in a null character.
std::string resolvedAgainstBaseUrl(const char* path) {
    const QUrl base(QString::fromUtf8(AppConfig::builtInBaseUrl().data(),
                                      static_cast<qsizetype>(AppConfig::builtInBaseUrl().size())));
    return base.resolved(QUrl(QString::fromUtf8(path))).toString().toStdString();
}

// Rejects any path beyond "/", any query, fragment or user info, so the text is an origin and
// nothing more; the host itself is judged by isPermittedOrigin.
bool isLoopbackHttpOrigin(std::string_view text) {
    const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const bool bare = url.path().isEmpty() || url.path() == QStringLiteral("/");
    return url.isValid() && url.scheme() == QStringLiteral("http") && bare && !url.hasQuery() && !url.hasFragment() &&
           url.userInfo().isEmpty() && base::isPermittedOrigin(url);
}

}  // namespace

std::string serviceOriginFor(std::string_view compiledIn, std::optional<std::string_view> requested) {
    // A build whose own origin is not loopback http ignores a request without a word; the warning
    // below is only for builds that could have taken one.
    if (!requested || !isLoopbackHttpOrigin(compiledIn)) return std::string(compiledIn);
    if (!isLoopbackHttpOrigin(*requested)) {
        kConfigLog.warning() << "ORVANE_SERVICE_BASE_URL is not an http origin on this machine; using " << compiledIn;
        return std::string(compiledIn);
    }
    return std::string(*requested);
}

// Read once: every part of the process talks to the same service.
std::string_view AppConfig::builtInBaseUrl() {
    // The static string outlives each view returned from it, and later changes to the environment
    // have no effect.
    static const std::string origin = [] {
        const std::string requested = qEnvironmentVariable("ORVANE_SERVICE_BASE_URL").toStdString();
        // An unset variable and an empty one both read as empty text here, so neither logs a
        // warning.
        if (requested.empty()) return std::string(ORVANE_SERVICE_BASE_URL);
        return serviceOriginFor(ORVANE_SERVICE_BASE_URL, requested);
    }();
    return origin;
}

std::string AppConfig::termsUrl() { return resolvedAgainstBaseUrl("/static/terms.html"); }

std::string AppConfig::privacyPolicyUrl() { return resolvedAgainstBaseUrl("/static/privacy.html"); }

std::string AppConfig::huaweiAuthenticationTermsUrl() { return ORVANE_HUAWEI_AUTHENTICATION_TERMS_URL; }

}  // namespace orvane::app
