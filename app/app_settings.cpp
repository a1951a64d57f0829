// Reading and writing the application settings.
#include "app/app_settings.h"

#include "app/app_config.h"
#include "app/translate_target.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// The label and the name of the chosen microphone stand in for each other:
// older builds stored only one of them.
std::string textOrOther(const base::Json& json, std::string_view key, std::string_view otherKey) {
    // Only an absent or null value falls through to the other key; text of the wrong type throws
    // instead.
    if (std::optional<std::string> value = base::optionalTextOrNone(json, key)) return std::move(*value);
    return base::optionalText(json, otherKey);
}

// Absent and null both mean the default options, while any other value that is not an object is an
// error and not silently replaced.
TextOptions readOptions(const base::Json& json) {
    const base::Json* options = base::presentValue(json, "options");
    if (options == nullptr) return TextOptions();
    if (!options->is_object()) throw base::JsonTypeError("options", "object", *options);
    return TextOptions::fromJson(*options);
}

// Moves the value out, so a change set is used up by being applied. An optional holding empty text
// or false still counts as given and overwrites the field.
template <class T>
void replaceIfGiven(T& field, std::optional<T>& change) {
    if (change) field = std::move(*change);
}

}  // namespace

AppSettings::AppSettings() : apiBaseUrl(AppConfig::builtInBaseUrl()) {}

AppSettings AppSettings::fromJson(const base::Json& json) {
    AppSettings settings;
    // The defaults spelled out in these calls repeat the member initialisers of the struct. Change
    // both together, or settings read from an empty object will differ from freshly constructed
    // ones.
    settings.apiBaseUrl = base::optionalText(json, "api_base_url", AppConfig::builtInBaseUrl());
    settings.language = base::optionalText(json, "language", "auto");
    const base::Json* translateTo = base::presentValue(json, "translate_to");
    // An absent key is passed on as a null value, so the normaliser alone decides what a missing
    // target means.
    settings.translateTo = normalizeStoredTranslateTarget(translateTo != nullptr ? *translateTo : base::Json());
    settings.autoCopy = base::optionalBool(json, "auto_copy", true);
    settings.autoPaste = base::optionalBool(json, "auto_paste", false);
    settings.cloudClipboardSync = base::optionalBool(json, "cloud_clipboard_sync", true);
    settings.useBuiltInDesktopKeyboard = base::optionalBool(json, "use_built_in_desktop_keyboard", false);
    // With only "microphone_device_name" stored as "USB", both the label and the name load as
    // "USB"; the name's own read further down mirrors this.
    settings.microphoneDeviceLabel = textOrOther(json, "microphone_device_label", "microphone_device_name");
    settings.desktopInputMethodEnabled = base::optionalBool(json, "desktop_input_method_enabled", true);
    settings.desktopPinyinScheme = base::optionalText(json, "desktop_pinyin_scheme", "full_pinyin");
    settings.desktopAppearanceMode = base::optionalText(json, "desktop_appearance_mode", "system");
    settings.microphoneDeviceId = base::optionalText(json, "microphone_device_id");
    settings.microphoneDeviceName = textOrOther(json, "microphone_device_name", "microphone_device_label");
    settings.options = readOptions(json);
    return settings;
}

// Writes each key even when its field holds a default, so keys missing from the loaded object
// appear after the first save, including both microphone texts.
base::Json AppSettings::toJson() const {
    base::Json json = base::Json::object();
    json["api_base_url"] = apiBaseUrl;
    json["language"] = language;
    // Normalised again on writing because copyWith stores the target exactly as it was given.
    json["translate_to"] = normalizeTranslateTarget(translateTo);
    json["auto_copy"] = autoCopy;
    json["auto_paste"] = autoPaste;
    json["cloud_clipboard_sync"] = cloudClipboardSync;
    json["use_built_in_desktop_keyboard"] = useBuiltInDesktopKeyboard;
    json["microphone_device_label"] = microphoneDeviceLabel;
    json["desktop_input_method_enabled"] = desktopInputMethodEnabled;
    json["desktop_pinyin_scheme"] = desktopPinyinScheme;
    json["desktop_appearance_mode"] = desktopAppearanceMode;
    json["microphone_device_id"] = microphoneDeviceId;
    json["microphone_device_name"] = microphoneDeviceName;
    json["options"] = options.toJson();
    return json;
}

// Works on a full copy and leaves this object untouched. The changes are taken by value so their
// texts can be moved. For example, a change with only autoless fields such as cloudClipboardSync
// set to false alters that flag and nothing else.
AppSettings AppSettings::copyWith(Changes changes) const {
    AppSettings copy = *this;
    replaceIfGiven(copy.apiBaseUrl, changes.apiBaseUrl);
    replaceIfGiven(copy.cloudClipboardSync, changes.cloudClipboardSync);
    replaceIfGiven(copy.desktopAppearanceMode, changes.desktopAppearanceMode);
    replaceIfGiven(copy.desktopInputMethodEnabled, changes.desktopInputMethodEnabled);
    replaceIfGiven(copy.desktopPinyinScheme, changes.desktopPinyinScheme);
    replaceIfGiven(copy.microphoneDeviceId, changes.microphoneDeviceId);
    replaceIfGiven(copy.microphoneDeviceLabel, changes.microphoneDeviceLabel);
    replaceIfGiven(copy.microphoneDeviceName, changes.microphoneDeviceName);
    replaceIfGiven(copy.translateTo, changes.translateTo);
    replaceIfGiven(copy.useBuiltInDesktopKeyboard, changes.useBuiltInDesktopKeyboard);
    return copy;
}

AppSettings AppSettings::withBuiltInBaseUrl() const {
    // Trimming is for the comparison alone and applies only to the stored side; a match returns
    // the settings as they are.
    if (base::trimWhitespace(apiBaseUrl) == AppConfig::builtInBaseUrl()) return *this;
    // The other nine changes stay empty, so only the base URL is replaced and the user's remaining
    // settings survive.
    return copyWith({.apiBaseUrl = std::string(AppConfig::builtInBaseUrl())});
}

}  // namespace orvane::app
