// The names of the method channels between the host and the application
// library; the only place these strings are written.
#pragma once

#include <string_view>

namespace orvane::channels {

// Served by the host.
inline constexpr std::string_view kInputMethodChannel = "com.plaxon.revazodozidir/input_method";
inline constexpr std::string_view kMacosShortcutsChannel = "com.plaxon.revazodozidir/macos_shortcuts";
inline constexpr std::string_view kLaunchIntentChannel = "com.plaxon.revazodozidir/launch_intent";
inline constexpr std::string_view kMacosClipboardChannel = "com.plaxon.revazodozidir/macos_clipboard";

// Called by the application library but answered by no program on this
// platform: calls on them end with kMissingHandlerErrorCode.
inline constexpr std::string_view kLocalStoreChannel = "com.plaxon.revazodozidir/local_store";
inline constexpr std::string_view kHuaweiLoginChannel = "com.plaxon.revazodozidir/huawei_login";
inline constexpr std::string_view kOhosLinkChannel = "com.plaxon.revazodozidir/ohos_link";
inline constexpr std::string_view kPromotionInstallStatusChannel = "in_app_promotion_sdk/install_status";

}  // namespace orvane::channels
