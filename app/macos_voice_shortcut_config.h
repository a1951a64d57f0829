// A global voice shortcut (key combination, single modifier key or mouse
// button) with its stored form, its host form and list normalisation.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/instant.h"
#include "base/json_reader.h"
#include "platform/channels/shortcut_map.h"

namespace orvane::app {

// Stored form (preference "macos_voice_shortcut_configs": a JSON array of
// these objects; "macos_voice_shortcut_config": the first one alone), keys in
// writing order, compact JSON with non-ASCII written as itself:
//   "id"                          text; "control_option_space" for the primary,
//                                 "custom_<decimal>" for the others
//   "label"                       text, never empty in a valid record
//   "triggerType"                 "keyboard" or "mouse" (anything else reads
//                                 as "keyboard")
//   "keyCode"                     integer macOS virtual key code, -1 for none
//   "mouseButton"                 integer button number, -1 for none
//   "modifiers"                   integer mask: Command 0x100, Shift 0x200,
//                                 Option 0x800, Control 0x1000, Fn 0x1000000
//   "custom"                      boolean (ignored on reading: the id and the
//                                 keys decide it)
//   "functionModifierIsPhysical"  true, present only when set
// Reading a stored list never fails: a wrongly typed field anywhere (a text
// "keyCode", a numeric "id") discards the whole list text and the single
// object is tried, then the preset. Invalid entries are dropped one by one.
//
// Host form: the channel's shortcut map (platform/channels/shortcut_map.h),
// in its registration layout; "preset" (the id) only for the unchanged preset.
//
// A normalised list starts with the primary ("control_option_space"), holds
// no two records that are the same shortcut (same trigger type, key code,
// mouse button and modifiers) and no two records with the same id.
struct MacosVoiceShortcutConfig {
    std::string id;
    std::string label;
    std::string triggerType = "keyboard";
    std::int64_t keyCode = -1;
    std::int64_t mouseButton = -1;
    std::int64_t modifiers = 0;
    bool custom = false;
    bool functionModifierIsPhysical = false;

    static constexpr std::string_view kPrimaryId = "control_option_space";
    static constexpr std::int64_t kFunctionModifier = 0x1000000;

    // A host map that does not describe a valid shortcut.
    class FormatError : public std::runtime_error {
    public:
        FormatError() : std::runtime_error("Invalid macOS shortcut capture result") {}
    };

    // Control-Option-Space: key code 49, modifiers 6144, label "⌃⌥ Space".
    static MacosVoiceShortcutConfig fromPreset();

    // The primary first (the record with the primary id, else the first one;
    // the preset's keys give the preset itself), then every further distinct
    // shortcut in input order, custom. Records without an id, or whose id an
    // earlier record already took, get a fresh "custom_" id. `now` seeds the
    // fresh ids.
    static std::vector<MacosVoiceShortcutConfig> normalizeList(const std::vector<MacosVoiceShortcutConfig>& list,
                                                               base::Instant now);

    std::string toStorageJson() const;
    static std::string listToStorageJson(const std::vector<MacosVoiceShortcutConfig>& list);
    // The stored list text, else the stored single-record text, else the
    // preset alone; always normalised. Never throws.
    static std::vector<MacosVoiceShortcutConfig> listFromStorageJson(std::optional<std::string_view> listText,
                                                                     std::optional<std::string_view> singleText,
                                                                     base::Instant now);

    // A shortcut captured by the host, with the given id; throws FormatError
    // when the map does not describe a valid shortcut (a keyboard map without
    // a key code included, or a number of another kind than an integer).
    static MacosVoiceShortcutConfig fromNativeMap(const channels::Decoded<channels::ShortcutMap>& map, std::string id);

    channels::ShortcutMap toRegistrationMap() const;

    // A "custom_<decimal>" id that no record of `existing` uses: the decimal
    // is `now` in microseconds, or the next free number after it.
    static std::string newCustomId(const std::vector<MacosVoiceShortcutConfig>& existing, base::Instant now);

    bool isSameShortcut(const MacosVoiceShortcutConfig& other) const;

    bool operator==(const MacosVoiceShortcutConfig&) const = default;

private:
    class CustomIdAllocator;

    MacosVoiceShortcutConfig asPrimaryShortcut() const;
    MacosVoiceShortcutConfig asAdditionalShortcut(CustomIdAllocator& ids) const;
    // Nothing when the map holds no valid shortcut; throws base::JsonTypeError
    // on a wrongly typed field.
    static std::optional<MacosVoiceShortcutConfig> fromMap(const base::Json& map, CustomIdAllocator& ids);
    static std::string normalizeDirectionalModifierLabel(std::string_view label, std::optional<std::int64_t> keyCode);
};

}  // namespace orvane::app
