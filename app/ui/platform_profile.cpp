// The build's platform name and what follows from it.
#include "app/ui/platform_profile.h"

#include <QStringList>

namespace orvane::app::ui {

QString buildPlatformName() { return QStringLiteral(ORVANE_PLATFORM_NAME); }

bool usesNativeMobileKeyboard(const QString& platformName) {
    static const QStringList kMobile{QStringLiteral("ios"), QStringLiteral("android"), QStringLiteral("ohos"),
                                     QStringLiteral("harmonyos")};
    return kMobile.contains(platformName.trimmed().toLower());
}

}  // namespace orvane::app::ui
