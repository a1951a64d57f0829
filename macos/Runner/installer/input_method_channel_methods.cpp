// Routing the input-method channel's calls to the installer.
#include "macos/Runner/installer/input_method_channel_methods.h"

namespace orvane::runner {

std::optional<channels::Value> answerInputMethodCall(InputMethodInstaller& installer, std::string_view method,
                                                     const std::function<bool()>& openKeyboardSettings) {
    namespace m = input_method_methods;
    if (method == m::kIsInstalled) return channels::Value(installer.status());
    if (method == m::kPrepare) {
        // The refresh runs first, so the status returned is the one after it.
        installer.refreshInstalledInputMethodIfNeeded();
        return channels::Value(installer.status());
    }
    if (method == m::kInstall) return channels::Value(installer.install());
    if (method == m::kSelect) return channels::Value(installer.selectInputMethod());
    if (method == m::kIsEnabled) return channels::Value(installer.isInputMethodEnabled());
    if (method == m::kIsSelected) return channels::Value(installer.isInputMethodSelected());
    if (method == m::kOpenSettings) {
        // The installed input method is registered before the settings open, and the answer tells
        // only whether they opened.
        installer.registerCurrentInstalledInputMethod();
        return channels::Value(openKeyboardSettings());
    }
    if (method == m::kShowPicker) {
        // Reinstalls every time, as the picker always did; the answer of the install is not shown.
        (void)installer.install();
        // The settings are the fallback: they open only if selecting fails, and their result then
        // becomes the answer. A successful selection answers true without opening anything.
        if (installer.selectInputMethod()) return channels::Value(true);
        return channels::Value(openKeyboardSettings());
    }
    // Different from an answer of false: no value at all tells the caller that the name matched
    // none of the methods above.
    return std::nullopt;
}

}  // namespace orvane::runner
