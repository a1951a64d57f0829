// Reading and moving the input method's state in the input-source system.
#include "macos/Runner/installer/input_method_source_state.h"

#include <algorithm>

namespace orvane::runner {
namespace {

using input_sources::InputSource;

// A source without a mode is taken as the parent, one with a mode as something beneath it. The
// enable checks below need both kinds, so a change to this test shifts what counts as enabled.
bool isParentSource(const InputSource& source) { return source.mode().empty(); }

// A missing key and a value that isn't text both come back as the empty text, so callers can't
// tell them apart. Neither can match an own prefix, because both prefixes are non-empty.
std::string entryText(const prefs::Dictionary& entry, std::string_view key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->second.text() != nullptr ? *found->second.text() : std::string();
}

// The answer is the matching prefix rather than a flag, so that a caller can test a second field
// against the same one. An empty view means not own. The view points into the constant table and
// stays valid after the call.
std::string_view ownPrefixOf(std::string_view identifier) {
    for (const auto prefix : InputMethodSourceState::kInputSourceIdPrefixes) {
        if (identifier.starts_with(prefix)) return prefix;
    }
    return {};
}

}  // namespace

bool InputMethodSourceState::isOwnIdentifier(std::string_view identifier) { return !ownPrefixOf(identifier).empty(); }

// One own field is enough here, which is looser than isInputMethodPersistedInMenu, where the
// bundle itself must be own.
bool InputMethodSourceState::isOwnInputSourceEntry(const prefs::Dictionary& entry) {
    return isOwnIdentifier(entryText(entry, "Bundle ID")) || isOwnIdentifier(entryText(entry, "Input Mode"));
}

std::optional<prefs::Array> InputMethodSourceState::entryList(std::string_view domain, std::string_view key) {
    const auto value = preferences_.value(domain, key);
    if (!value || value->array() == nullptr) return std::nullopt;
    // A list with anything but maps in it counts as no list.
    for (const auto& item : *value->array()) {
        // Callers dereference each item's dictionary without a null test; this check is what lets
        // them.
        if (item.dictionary() == nullptr) return std::nullopt;
    }
    return *value->array();
}

std::vector<InputSource> InputMethodSourceState::installedInputMethodSources() {
    std::vector<InputSource> own;
    // When the system gives no list, the result is empty, just as if nothing were installed.
    if (const auto all = inputSources_.list()) {
        std::copy_if(all->begin(), all->end(), std::back_inserter(own),
                     [](const InputSource& source) { return isOwnIdentifier(source.id()); });
    }
    return own;
}

std::vector<std::string> InputMethodSourceState::inputSourceIDs() {
    std::vector<std::string> identifiers;
    if (const auto all = inputSources_.list()) {
        for (const auto& source : *all) identifiers.push_back(source.id());
    }
    return identifiers;
}

bool InputMethodSourceState::isInputMethodAvailable() {
    const auto identifiers = inputSourceIDs();
    return std::any_of(identifiers.begin(), identifiers.end(), [](const std::string& id) { return isOwnIdentifier(id); });
}

// Needs two kinds of entry, in either order: an own bundle with no input mode, and an own bundle
// whose mode starts with that bundle's prefix. With own prefix P, the entries {P} and {P, P.x}
// give true; {P} alone gives false.
bool InputMethodSourceState::isInputMethodPersistedInMenu() {
    const auto entries = entryList(kInputSourcesDomain, kEnabledThirdPartyInputSourcesKey);
    if (!entries) return false;
    bool parent = false;
    bool mode = false;
    for (const auto& item : *entries) {
        const std::string bundle = entryText(*item.dictionary(), "Bundle ID");
        const std::string inputMode = entryText(*item.dictionary(), "Input Mode");
        const std::string_view prefix = ownPrefixOf(bundle);
        if (prefix.empty()) continue;
        if (inputMode.empty()) parent = true;
        if (inputMode.starts_with(prefix)) mode = true;
    }
    return parent && mode;
}

bool InputMethodSourceState::isInputMethodMenuPrimed() {
    const auto entries = entryList(kHIToolboxDomain, kInputSourceHistoryKey);
    return entries && std::any_of(entries->begin(), entries->end(), [](const prefs::Value& item) {
               return isOwnInputSourceEntry(*item.dictionary());
           });
}

bool InputMethodSourceState::isInputMethodEnabled() {
    // The stored list and the live sources must agree. Sources that report enabled don't count
    // while the stored list lacks them.
    if (!isInputMethodPersistedInMenu()) return false;
    const auto own = installedInputMethodSources();
    const bool parentEnabled = std::any_of(own.begin(), own.end(), [](const InputSource& source) {
        return isParentSource(source) && source.enabled();
    });
    const bool modeUsable = std::any_of(own.begin(), own.end(), [](const InputSource& source) {
        return source.selectCapable() && source.enabled();
    });
    return parentEnabled && modeUsable;
}

// Looks at the live sources only, not the stored list, so it can be true while
// isInputMethodEnabled is still false.
bool InputMethodSourceState::inputMethodParentIsEnabled() {
    const auto own = installedInputMethodSources();
    return std::any_of(own.begin(), own.end(),
                       [](const InputSource& source) { return isParentSource(source) && source.enabled(); });
}

bool InputMethodSourceState::hasSelectableInstalledInputMethodSource() {
    const auto own = installedInputMethodSources();
    return std::any_of(own.begin(), own.end(), [](const InputSource& source) { return source.selectCapable(); });
}

bool InputMethodSourceState::isInputMethodSelected() {
    const auto current = inputSources_.currentKeyboardSource();
    return current && isOwnIdentifier(current->id());
}

bool InputMethodSourceState::isStatusItemVisible() {
    // A number's Boolean value; the system stores a Boolean as a number, so both count.
    const auto value = preferences_.value(kTextInputMenuDomain, kTextInputMenuVisibleKey);
    if (!value) return false;
    // The types are tried in turn: a stored 1 or 0.5 gives true, 0 or 0.0 gives false, and a text
    // falls through to false.
    if (const auto flag = value->boolean()) return *flag;
    if (const auto whole = value->integer()) return *whole != 0;
    if (const auto real = value->real()) return *real != 0.0;
    return false;
}

void InputMethodSourceState::ensureSystemInputMenuVisible() {
    if (isStatusItemVisible()) return;
    (void)preferences_.setValue(kTextInputMenuDomain, kTextInputMenuVisibleKey, true);
    (void)preferences_.synchronize(kTextInputMenuDomain);
}

// Two filtering passes keep the relative order within each part: [A, own1, B, own2] becomes [own1,
// own2, A, B]. Without an own entry the list is left alone, since there is nothing to move
// forward.
void InputMethodSourceState::prioritizeInputMethodInEnabledSources() {
    const auto entries = entryList(kInputSourcesDomain, kEnabledThirdPartyInputSourcesKey);
    if (!entries) return;
    prefs::Array reordered;
    std::copy_if(entries->begin(), entries->end(), std::back_inserter(reordered),
                 [](const prefs::Value& item) { return isOwnInputSourceEntry(*item.dictionary()); });
    if (reordered.empty()) return;
    std::copy_if(entries->begin(), entries->end(), std::back_inserter(reordered),
                 [](const prefs::Value& item) { return !isOwnInputSourceEntry(*item.dictionary()); });
    if (reordered == *entries) return;
    (void)preferences_.setValue(kInputSourcesDomain, kEnabledThirdPartyInputSourcesKey, std::move(reordered));
    (void)preferences_.synchronize(kInputSourcesDomain);
}

bool InputMethodSourceState::enableInstalledInputMethod() {
    const auto own = installedInputMethodSources();
    std::vector<InputSource> parents;
    std::vector<InputSource> modes;
    for (const auto& source : own) {
        if (isParentSource(source) && source.enableCapable()) parents.push_back(source);
        if (source.selectCapable() && source.enableCapable()) modes.push_back(source);
    }
    // With either kind missing there is nothing to complete, so the caller gets false and may try
    // again later.
    if (parents.empty() || modes.empty()) return false;
    // Only the user's confirmation enables the parent.
    if (std::any_of(parents.begin(), parents.end(), [](const InputSource& parent) { return !parent.enabled(); })) {
        return false;
    }
    // Read once before the loop, so that enabling the first mode doesn't change how the remaining
    // ones are judged.
    const bool persisted = isInputMethodPersistedInMenu();
    for (const auto& mode : modes) {
        // Enabled again while the enabled list lacks the input method.
        if (persisted && mode.enabled()) continue;
        (void)inputSources_.enable(mode);
    }
    // The results of the enable calls are dropped; reading the state again decides the answer.
    return isInputMethodEnabled();
}

// A call enables at most one source. The first disabled parent ends it; the mode branch is reached
// only when no enable-capable parent is disabled.
void InputMethodSourceState::requestSystemInputSourceEnableConfirmation() {
    const auto own = installedInputMethodSources();
    if (own.empty()) return;
    for (const auto& source : own) {
        if (isParentSource(source) && source.enableCapable() && !source.enabled()) {
            (void)inputSources_.enable(source);
            return;
        }
    }
    const auto mode = std::find_if(own.begin(), own.end(), [](const InputSource& source) {
        // The non-empty mode keeps a selectable parent from being picked here.
        return source.selectCapable() && source.enableCapable() && !source.mode().empty();
    });
    if (mode == own.end()) return;
    // A mode that is enabled but absent from the stored list is switched off first, so the enable
    // that follows is a real change of state and not a repeat.
    if (mode->enabled() && !isInputMethodPersistedInMenu()) (void)inputSources_.disable(*mode);
    (void)inputSources_.enable(*mode);
}

}  // namespace orvane::runner
