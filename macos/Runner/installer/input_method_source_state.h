// The input method's state in the input-source system and the system's
// preference domains: what the status map reports and the writes that move it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_sources/input_sources.h"
#include "platform/prefs/preference_store.h"

namespace orvane::runner {

// Every answer is read afresh from the input sources and the domains (no
// cache), so it always reflects the present state. A missing list or value,
// or one of another type, answers false. Main thread only.
class InputMethodSourceState {
public:
    static constexpr std::array<std::string_view, 2> kInputSourceIdPrefixes{"com.plaxon.inputmethod.vernio",
                                                                            "com.plaxon.revazodozidir.macos"};
    static constexpr std::string_view kInputSourcesDomain = "com.apple.inputsources";
    static constexpr std::string_view kEnabledThirdPartyInputSourcesKey = "AppleEnabledThirdPartyInputSources";
    static constexpr std::string_view kHIToolboxDomain = "com.apple.HIToolbox";
    static constexpr std::string_view kInputSourceHistoryKey = "AppleInputSourceHistory";
    static constexpr std::string_view kTextInputMenuDomain = "com.apple.TextInputMenu";
    static constexpr std::string_view kTextInputMenuVisibleKey = "visible";

    InputMethodSourceState(prefs::PreferenceStore& preferences, input_sources::InputSources& inputSources)
        : preferences_(preferences), inputSources_(inputSources) {}

    static bool isOwnIdentifier(std::string_view identifier);
    // An entry of the enabled list or the history whose "Bundle ID" or "Input Mode" is own.
    static bool isOwnInputSourceEntry(const prefs::Dictionary& entry);

    // The own sources, in the system's order (installed but disabled ones too).
    std::vector<input_sources::InputSource> installedInputMethodSources();
    // Every source's identifier, the empty text for one without.
    std::vector<std::string> inputSourceIDs();

    bool isInputMethodAvailable();
    bool isInputMethodPersistedInMenu();
    bool isInputMethodMenuPrimed();
    bool isInputMethodEnabled();
    bool inputMethodParentIsEnabled();
    bool hasSelectableInstalledInputMethodSource();
    bool isInputMethodSelected();
    bool isStatusItemVisible();

    void ensureSystemInputMenuVisible();
    // Own entries first in the enabled list, each part in its order; writes
    // only when the order changes.
    void prioritizeInputMethodInEnabledSources();
    // Enables the modes once every enable-capable parent is; the answer is
    // isInputMethodEnabled afterwards (false without a parent or mode, or
    // with a disabled parent).
    bool enableInstalledInputMethod();
    // Asks the system to enable the parent (where the user confirms), or,
    // with every parent enabled, re-enables the first usable mode.
    void requestSystemInputSourceEnableConfirmation();

private:
    std::optional<prefs::Array> entryList(std::string_view domain, std::string_view key);

    prefs::PreferenceStore& preferences_;
    input_sources::InputSources& inputSources_;
};

}  // namespace orvane::runner
