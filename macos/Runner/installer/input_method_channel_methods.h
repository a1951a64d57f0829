// The input-method channel's methods that reach the installer.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "macos/Runner/installer/input_method_installer.h"
#include "platform/channels/value.h"

namespace orvane::runner {

namespace input_method_methods {
inline constexpr std::string_view kIsInstalled = "isInputMethodInstalled";
inline constexpr std::string_view kPrepare = "prepareInputMethod";
inline constexpr std::string_view kInstall = "installInputMethod";
inline constexpr std::string_view kSelect = "selectInputMethod";
inline constexpr std::string_view kIsEnabled = "isInputMethodEnabled";
inline constexpr std::string_view kIsSelected = "isInputMethodSelected";
inline constexpr std::string_view kOpenSettings = "openInputMethodSettings";
inline constexpr std::string_view kShowPicker = "showInputMethodPicker";
}  // namespace input_method_methods

// The answer of `method` (no method reads arguments); none for a method the
// installer does not answer, which the bridge answers as not implemented.
// `openKeyboardSettings` is the bridge's keyboard-settings opener.
std::optional<channels::Value> answerInputMethodCall(InputMethodInstaller& installer, std::string_view method,
                                                     const std::function<bool()>& openKeyboardSettings);

}  // namespace orvane::runner
