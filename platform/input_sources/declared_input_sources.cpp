// Reading the input sources out of a bundle's Info.plist.
#include "platform/input_sources/declared_input_sources.h"

#include <algorithm>

namespace orvane::input_sources {
namespace {

// Turns a bundle's property list into a parent source followed by its modes. A lookup through a
// missing or wrongly typed level gives null, and the next lookup passes that null on, so the
// nested path needs one check at its end. Mode keys are ordered first, then each becomes a source
// with its own identifier or, failing that, its key.
const prefs::Dictionary* dictionaryIn(const prefs::Dictionary* parent, std::string_view key) {
    if (parent == nullptr) return nullptr;
    const auto found = parent->find(key);
    return found == parent->end() ? nullptr : found->second.dictionary();
}

std::optional<std::string> declaredText(const prefs::Dictionary& entries, std::string_view key) {
    const auto found = entries.find(key);
    if (found == entries.end() || found->second.text() == nullptr) return std::nullopt;
    return *found->second.text();
}

// The mode keys in the order the bundle shows them; modes it does not order follow by name.
std::vector<std::string> orderedModeKeys(const prefs::Dictionary& component, const prefs::Dictionary& modes) {
    std::vector<std::string> keys;
    const auto ordered = component.find("tsVisibleInputModeOrderedArrayKey");
    if (ordered != component.end() && ordered->second.array() != nullptr) {
        for (const auto& item : *ordered->second.array()) {
            // Ordered names that are not declared modes, and repeats, are dropped: with modes A, B
            // and C, the order [C, X, C] yields C here, and the loop below adds A and B.
            if (item.text() != nullptr && modes.contains(*item.text()) &&
                std::find(keys.begin(), keys.end(), *item.text()) == keys.end()) {
                keys.push_back(*item.text());
            }
        }
    }
    for (const auto& [key, value] : modes) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

}  // namespace

std::optional<DeclaredInputSources> declaredInputSources(const bundle_info::BundleInfo& info) {
    const auto bundleIdentifier = info.bundleIdentifier();
    if (!bundleIdentifier || bundleIdentifier->empty()) return std::nullopt;
    DeclaredInputSources declared{*bundleIdentifier, {}};
    declared.sources.push_back(InputSource{info.text("TISInputSourceID").value_or(*bundleIdentifier), std::nullopt,
                                           true, false, false});
    const prefs::Dictionary* component = dictionaryIn(&info.entries(), "ComponentInputModeDict");
    const prefs::Dictionary* modes = dictionaryIn(component, "tsInputModeListKey");
    // A bundle without modes still declares its parent. Past this point component is non-null too,
    // since modes was found through it.
    if (modes == nullptr) return declared;
    for (const auto& key : orderedModeKeys(*component, *modes)) {
        const prefs::Dictionary* mode = dictionaryIn(modes, key);
        // A mode whose value is not a dictionary is still declared, under its key.
        const auto sourceId = mode != nullptr ? declaredText(*mode, "TISInputSourceID") : std::nullopt;
        declared.sources.push_back(InputSource{sourceId.value_or(key), key, true, true, false});
    }
    return declared;
}

}  // namespace orvane::input_sources
