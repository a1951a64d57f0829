// What the platform the library runs on implies for the views.
#pragma once

#include <QString>

namespace orvane::app::ui {

// The platform name fixed at build time ("macos" here).
QString buildPlatformName();

// True only where the system's own on-screen keyboard serves the in-app
// field: the name, trimmed and lower-cased, is "ios", "android", "ohos" or
// "harmonyos".
bool usesNativeMobileKeyboard(const QString& platformName);

struct PlatformProfile {
    QString platformName = buildPlatformName();

    bool usesNativeMobileKeyboard() const { return ui::usesNativeMobileKeyboard(platformName); }
    // The one-tap Huawei account sign-in exists only on HarmonyOS ("ohos",
    // any letter case).
    bool supportsHuaweiLogin() const { return platformName.toLower() == QStringLiteral("ohos"); }
};

}  // namespace orvane::app::ui
