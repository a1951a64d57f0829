// The built-in service configuration, compiled in from the build settings.
#include "app/app_config.h"

#include <QString>
#include <QUrl>

namespace orvane::app {
namespace {

std::string resolvedAgainstBaseUrl(const char* path) {
    const QUrl base(QString::fromUtf8(AppConfig::builtInBaseUrl().data(),
                                      static_cast<qsizetype>(AppConfig::builtInBaseUrl().size())));
    return base.resolved(QUrl(QString::fromUtf8(path))).toString().toStdString();
}

}  // namespace

std::string_view AppConfig::builtInBaseUrl() { return ORVANE_SERVICE_BASE_URL; }

std::string AppConfig::termsUrl() { return resolvedAgainstBaseUrl("/static/terms.html"); }

std::string AppConfig::privacyPolicyUrl() { return resolvedAgainstBaseUrl("/static/privacy.html"); }

}  // namespace orvane::app
