// The settings pages' addresses and the walk over them.
#include "macos/Runner/settings_openers.h"

#include <QString>
#include <QUrl>

#include <array>
#include <string>

namespace orvane::host {
namespace {

// Keeps the address lists for three settings pages and opens the first address that works. The
// walk goes front to back and stops at the first success, so the position in a list is its
// priority. In this list the four addresses that name a section come before the two that open the
// keyboard settings in general.
constexpr std::array<std::string_view, 6> kKeyboardPages = {
    "x-apple.systempreferences:com.apple.Keyboard-Settings.extension?InputSources",
    "x-apple.systempreferences:com.apple.Keyboard-Settings.extension?TextInput",
    "x-apple.systempreferences:com.apple.preference.keyboard?InputSources",
    "x-apple.systempreferences:com.apple.preference.keyboard?Text",
    "x-apple.systempreferences:com.apple.Keyboard-Settings.extension",
    "x-apple.systempreferences:com.apple.preference.keyboard",
};
// The first two addresses differ only in the case of one letter; each is a distinct address and
// gets its own try.
constexpr std::array<std::string_view, 5> kAccessibilityPages = {
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_Accessibility",
    "x-apple.systempreferences:com.apple.Settings.PrivacySecurity.extension?Privacy_Accessibility",
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension",
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
    "x-apple.systempreferences:com.apple.preference.security",
};
// The three addresses that name the microphone section come first, so a general privacy page opens
// only when none of them does.
constexpr std::array<std::string_view, 5> kMicrophonePages = {
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_Microphone",
    "x-apple.systempreferences:com.apple.Settings.PrivacySecurity.extension?Privacy_Microphone",
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone",
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension",
    "x-apple.systempreferences:com.apple.preference.security",
};

// Strict mode rejects a malformed address that the default tolerant mode would try to repair. An
// empty address is not valid either.
bool parsesAsUrl(std::string_view address) {
    return QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode).isValid();
}

}  // namespace

// The spans own nothing; they view arrays with static storage, so they stay valid for the whole
// run.
const std::span<const std::string_view> SettingsPages::keyboard = kKeyboardPages;
const std::span<const std::string_view> SettingsPages::accessibility = kAccessibilityPages;
const std::span<const std::string_view> SettingsPages::microphone = kMicrophonePages;

bool openFirstSettingsPage(workspace::Workspace& workspace, std::span<const std::string_view> addresses) {
    for (const std::string_view address : addresses) {
        // The parse check comes first, so the workspace is not asked to open a malformed address.
        // If the first address is refused and the second opens, the third is not tried.
        if (parsesAsUrl(address) && workspace.openUrl(std::string(address))) return true;
    }
    // An empty list ends here as well.
    return false;
}

}  // namespace orvane::host
