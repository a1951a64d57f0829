// The input-method channel's methods that reach the installer.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "macos/Runner/installer/input_method_installer.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/value.h"

namespace orvane::runner {

// The names of the methods answered here (see input_method_channel.h).
namespace input_method_methods {
namespace im = channels::input_method;
inline constexpr std::string_view kIsInstalled = im::IsInputMethodInstalled::kName;
inline constexpr std::string_view kPrepare = im::PrepareInputMethod::kName;
inline constexpr std::string_view kInstall = im::InstallInputMethod::kName;
inline constexpr std::string_view kSelect = im::SelectInputMethod::kName;
inline constexpr std::string_view kIsEnabled = im::IsInputMethodEnabled::kName;
inline constexpr std::string_view kIsSelected = im::IsInputMethodSelected::kName;
inline constexpr std::string_view kOpenSettings = im::OpenInputMethodSettings::kName;
inline constexpr std::string_view kShowPicker = im::ShowInputMethodPicker::kName;
// In the order above.
inline constexpr std::string_view kAll[] = {kIsInstalled, kPrepare,     kInstall,       kSelect,
                                            kIsEnabled,   kIsSelected, kOpenSettings, kShowPicker};
}  // namespace input_method_methods

// The answer of `method` (no method reads arguments); none for a method the
// installer does not answer, which the bridge answers as not implemented.
// `openKeyboardSettings` is the bridge's keyboard-settings opener.
std::optional<channels::Value> answerInputMethodCall(InputMethodInstaller& installer, std::string_view method,
                                                     const std::function<bool()>& openKeyboardSettings);

}  // namespace orvane::runner
