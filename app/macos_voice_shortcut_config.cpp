// Voice shortcuts: list normalisation, the stored JSON form with its repairs
// of older records, reading the host's capture maps and the host's
// registration map.
#include "app/macos_voice_shortcut_config.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "base/outside_json.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

using Config = MacosVoiceShortcutConfig;

// Turns stored JSON and host capture maps into shortcut records, and records back into stored text
// or registration maps. Both reading paths fill in defaults, tidy the label and check validity; a
// bad stored entry is dropped, while a bad capture throws. Stored records then pass through
// normalizeList, which puts the primary first and removes repeated shortcuts and ids. Fresh ids
// come from an allocator that lives for one pass and must be told the existing ids before it hands
// out the first.
constexpr std::string_view kPresetLabel = "⌃⌥ Space";
constexpr std::int64_t kSpaceKeyCode = 49;
// 6144 is 0x1800: Control 0x1000 plus Option 0x800.
constexpr std::int64_t kControlOptionModifiers = 6144;
constexpr std::string_view kCustomIdPrefix = "custom_";
// Older builds stored this placeholder id for a shortcut they had not named.
constexpr std::string_view kPlaceholderCustomId = "custom";

// bareName is compared after "Control" has been shortened to "Ctrl", so entries must use the short
// form.
struct SideSpecificModifierLabel {
    std::int64_t keyCode;
    std::string_view bareName;
    std::string_view label;
};

// A shortcut made of one modifier key is shown with its side.
constexpr std::array<SideSpecificModifierLabel, 8> kSideSpecificModifierLabels = {{
    {54, "Command", "右 Command"},
    {55, "Command", "左 Command"},
    {56, "Shift", "左 Shift"},
    {60, "Shift", "右 Shift"},
    {58, "Option", "左 Option"},
    {61, "Option", "右 Option"},
    {59, "Ctrl", "左 Ctrl"},
    {62, "Ctrl", "右 Ctrl"},
}};

// macOS virtual key codes 123 to 126 are the left, right, down and up arrows.
bool isArrowKey(std::int64_t keyCode) { return keyCode >= 123 && keyCode <= 126; }

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement containing `from` is not
    // replaced again. `from` must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// "Fn + ↑" becomes "↑": the label parts around "+" without the "Fn" ones.
std::string withoutFnLabelPart(std::string_view label) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = label.find('+', start);
        const std::string_view part =
            base::trimWhitespace(label.substr(start, plus == std::string_view::npos ? label.npos : plus - start));
        if (part != "Fn") kept.push_back(part);
        // The break comes after the part is handled, so the last part, or a label without "+", is
        // still kept.
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    std::string joined;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) joined += " + ";
        joined += kept[i];
    }
    return joined;
}

bool isValidShortcut(const Config& config) {
    if (config.modifiers < 0 || config.label.empty()) return false;
    // Mouse buttons 0 and 1, the left and right ones, are refused along with the -1 of a missing
    // button. Key code 0 is a real key, so only negative codes fail.
    return config.triggerType == "mouse" ? config.mouseButton >= 2 : config.keyCode >= 0;
}

std::string triggerTypeOf(const base::Json& map) {
    const base::Json* value = base::presentValue(map, "triggerType");
    return value != nullptr && value->is_string() && value->get<std::string>() == "mouse" ? "mouse" : "keyboard";
}

// A mouse record may still carry a key code; withholding it keeps its label from being given a
// modifier key's side.
std::optional<std::int64_t> keyCodeForLabel(const Config& config) {
    if (config.triggerType == "keyboard") return config.keyCode;
    return std::nullopt;
}

}  // namespace

// Hands out "custom_<decimal>" ids, unique among the ids reserved so far and
// every id it gave before: several records made in one pass at the same
// microsecond must not share an id, or deleting one would delete the other.
class MacosVoiceShortcutConfig::CustomIdAllocator {
public:
    explicit CustomIdAllocator(base::Instant now) : next_(now.microsecondsSinceEpoch()) {}

    // Call this for every existing id before the first allocate, or a fresh id could equal one
    // that a later record already owns.
    void reserve(std::string_view id) {
        if (!id.empty()) taken_.insert(std::string(id));
    }

    std::string allocate() {
        while (true) {
            std::string candidate = std::string(kCustomIdPrefix) + std::to_string(next_);
            // Stops at the largest value because signed overflow is undefined.
            if (next_ < std::numeric_limits<std::int64_t>::max()) ++next_;
            // The insert both tests and reserves the id: with "custom_1000" taken, a start at 1000
            // gives "custom_1001".
            if (taken_.insert(candidate).second) return candidate;
        }
    }

private:
    std::int64_t next_;
    std::set<std::string, std::less<>> taken_;
};

// `custom` keeps its default of false, which is what makes toRegistrationMap send the preset's id.
Config Config::fromPreset() {
    Config preset;
    preset.id = kPrimaryId;
    preset.label = kPresetLabel;
    preset.triggerType = "keyboard";
    preset.keyCode = kSpaceKeyCode;
    preset.mouseButton = -1;
    preset.modifiers = kControlOptionModifiers;
    return preset;
}

// Id, label and flags are left out, so one key combination under two labels counts as a duplicate.
bool Config::isSameShortcut(const Config& other) const {
    return triggerType == other.triggerType && keyCode == other.keyCode && mouseButton == other.mouseButton &&
           modifiers == other.modifiers;
}

Config Config::asPrimaryShortcut() const {
    // With the preset's keys the record's own label is dropped and `custom` becomes false again.
    if (isSameShortcut(fromPreset())) return fromPreset();
    Config primary = *this;
    primary.id = kPrimaryId;
    primary.custom = true;
    return primary;
}

Config Config::asAdditionalShortcut(CustomIdAllocator& ids) const {
    Config additional = *this;
    additional.custom = true;
    if (additional.id.empty() || additional.id == kPrimaryId) additional.id = ids.allocate();
    return additional;
}

std::vector<Config> Config::normalizeList(const std::vector<Config>& list, base::Instant now) {
    if (list.empty()) return {fromPreset()};
    CustomIdAllocator ids(now);
    // All ids are reserved up front because the loop below may allocate before it reaches a later
    // record.
    for (const Config& config : list) ids.reserve(config.id);

    const auto primary = std::find_if(list.begin(), list.end(), [](const Config& c) { return c.id == kPrimaryId; });
    std::vector<Config> result = {(primary != list.end() ? *primary : list.front()).asPrimaryShortcut()};
    std::set<std::string, std::less<>> keptIds = {std::string(kPrimaryId)};
    for (const Config& config : list) {
        // The primary is already in the result; further records with its id are dropped, even if
        // their keys differ.
        if (config.id == kPrimaryId) continue;
        // When the first record stood in for a missing primary, the loop meets it again and drops
        // it here, since its keys match the primary's. Among equal shortcuts the earliest kept one
        // wins.
        const bool duplicate = std::any_of(result.begin(), result.end(),
                                           [&](const Config& kept) { return kept.isSameShortcut(config); });
        if (duplicate) continue;
        Config additional = config.asAdditionalShortcut(ids);
        // Builds before this repair could store two records under one id.
        if (keptIds.contains(additional.id)) additional.id = ids.allocate();
        keptIds.insert(additional.id);
        result.push_back(std::move(additional));
    }
    return result;
}

std::string Config::normalizeDirectionalModifierLabel(std::string_view label, std::optional<std::int64_t> keyCode) {
    // Shortening comes first so that the exact comparison can match: "Control" with key code 59
    // becomes "Ctrl", then "左 Ctrl". A combination such as "Ctrl + A" equals no bare name and
    // stays as it is.
    std::string text = replaceAll(std::string(base::trimWhitespace(label)), "Control", "Ctrl");
    if (keyCode) {
        for (const SideSpecificModifierLabel& entry : kSideSpecificModifierLabels) {
            if (entry.keyCode == *keyCode && text == entry.bareName) return std::string(entry.label);
        }
    }
    return text;
}

std::optional<Config> Config::fromMap(const base::Json& map, CustomIdAllocator& ids) {
    Config config;
    const std::string storedId = base::optionalText(map, "id");
    config.id = std::string(base::trimWhitespace(storedId));
    config.triggerType = triggerTypeOf(map);
    config.keyCode = base::optionalInteger(map, "keyCode").value_or(-1);
    config.mouseButton = base::optionalInteger(map, "mouseButton").value_or(-1);
    config.modifiers = base::optionalInteger(map, "modifiers").value_or(0);
    config.functionModifierIsPhysical = base::exactlyTrue(map, "functionModifierIsPhysical");
    // Trigger type and key code must be set before this line, as keyCodeForLabel reads both.
    config.label = normalizeDirectionalModifierLabel(base::optionalText(map, "label"), keyCodeForLabel(config));

    // Older builds added the Fn bit to arrow keys on their own (the arrows
    // report it); only a physically held Fn belongs in the shortcut.
    const bool fnAddedByArrowKey = config.triggerType == "keyboard" && isArrowKey(config.keyCode) &&
                                   (config.modifiers & kFunctionModifier) != 0 && !config.functionModifierIsPhysical;
    // For key code 126 with modifiers 0x1000100, "Fn + Command + ↑" becomes "Command + ↑" and the
    // mask 0x100.
    if (fnAddedByArrowKey) {
        config.label = withoutFnLabelPart(config.label);
        config.modifiers &= ~kFunctionModifier;
    }

    // Validity is checked after the repair, which can empty a label that was only "Fn". Ids are
    // allocated afterwards, so a dropped record uses none up.
    if (!isValidShortcut(config)) return std::nullopt;
    if (config.id.empty() || config.id == kPlaceholderCustomId) config.id = ids.allocate();
    // This is provisional for the primary id: asPrimaryShortcut sets it to true when the keys are
    // not the preset's.
    config.custom = config.id != kPrimaryId;
    return config;
}

Config Config::fromNativeMap(const channels::Decoded<channels::ShortcutMap>& map, std::string id) {
    if (channels::ShortcutMap::hasNumberProblem(map)) throw FormatError();
    const channels::ShortcutMap& shortcut = map.value;
    Config config;
    config.id = std::move(id);
    config.triggerType = shortcut.triggerType;
    // A missing key code or button becomes -1, which the validity check below refuses for the
    // trigger that needs it; missing modifiers simply mean none.
    config.keyCode = shortcut.keyCode.value_or(-1);
    config.mouseButton = shortcut.mouseButton.value_or(-1);
    config.modifiers = shortcut.modifiers.value_or(0);
    config.label = normalizeDirectionalModifierLabel(shortcut.label.value_or(std::string()), keyCodeForLabel(config));
    config.custom = true;
    // A captured Fn bit counts as physically held. The flag is stored with the record, so fromMap
    // later leaves Fn on a captured arrow key.
    config.functionModifierIsPhysical = (config.modifiers & kFunctionModifier) != 0;
    if (!isValidShortcut(config)) throw FormatError();
    return config;
}

std::string Config::toStorageJson() const {
    base::Json json = base::Json::object();
    json["id"] = id;
    json["label"] = label;
    json["triggerType"] = triggerType;
    json["keyCode"] = keyCode;
    json["mouseButton"] = mouseButton;
    json["modifiers"] = modifiers;
    json["custom"] = custom;
    // Absence reads back as false, so leaving the key out loses nothing.
    if (functionModifierIsPhysical) json["functionModifierIsPhysical"] = true;
    return base::compactJsonText(json);
}

std::string Config::listToStorageJson(const std::vector<Config>& list) {
    // An empty list gives "[]", which listFromStorageJson treats as holding no records, moving on
    // to the single text.
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += ',';
        text += list[i].toStorageJson();
    }
    return text + "]";
}

std::vector<Config> Config::listFromStorageJson(std::optional<std::string_view> listText,
                                                std::optional<std::string_view> singleText, base::Instant now) {
    const auto isPresent = [](std::optional<std::string_view> text) {
        return text && !base::trimWhitespace(*text).empty();
    };
    if (isPresent(listText)) {
        try {
            const base::Json parsed = base::parseOutsideJsonOrDiscarded(*listText);
            if (parsed.is_array()) {
                CustomIdAllocator ids(now);
                // A first pass over the whole array, because fromMap allocates as it goes: an
                // unnamed first element must not take the third one's id. Ids are trimmed just as
                // fromMap trims them.
                for (const base::Json& element : parsed) {
                    const base::Json* id = base::presentValue(element, "id");
                    if (id != nullptr && id->is_string()) ids.reserve(base::trimWhitespace(id->get<std::string>()));
                }
                std::vector<Config> records;
                for (const base::Json& element : parsed) {
                    if (!element.is_object()) continue;
                    if (std::optional<Config> record = fromMap(element, ids)) records.push_back(std::move(*record));
                }
                // If every entry was dropped, control falls through to the single record.
                if (!records.empty()) return normalizeList(records, now);
            }
        } catch (const std::exception&) {
            // A wrongly typed field discards the whole list text.
        }
    }
    if (isPresent(singleText)) {
        try {
            const base::Json parsed = base::parseOutsideJsonOrDiscarded(*singleText);
            if (parsed.is_object()) {
                // Nothing is reserved here, since the lone record receives the primary id below
                // whatever id it had.
                CustomIdAllocator ids(now);
                if (std::optional<Config> record = fromMap(parsed, ids)) {
                    return normalizeList({record->asPrimaryShortcut()}, now);
                }
            }
        } catch (const std::exception&) {
            // Falls through to the preset.
        }
    }
    return {fromPreset()};
}

channels::ShortcutMap Config::toRegistrationMap() const {
    return {.id = id,
            .preset = custom ? std::nullopt : std::optional<std::string>(id),
            .label = label,
            .triggerType = triggerType,
            .keyCode = keyCode,
            .mouseButton = mouseButton,
            .modifiers = modifiers};
}

std::string Config::newCustomId(const std::vector<Config>& existing, base::Instant now) {
    CustomIdAllocator ids(now);
    // Every existing id is reserved before the one allocation, so the result is free even if `now`
    // repeats an earlier value.
    for (const Config& config : existing) ids.reserve(config.id);
    return ids.allocate();
}

}  // namespace orvane::app
