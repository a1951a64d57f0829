// The user's application settings.
#pragma once

#include <optional>
#include <string>

#include "app/text_options.h"
#include "base/json_reader.h"

namespace orvane::app {

// JSON (stored under "settings"; fourteen keys in writing order):
//   "api_base_url"                   text, default the built-in base URL
//   "language"                       text, default "auto"
//   "translate_to"                   any value, read through
//                                    normalizeStoredTranslateTarget, written
//                                    through normalizeTranslateTarget
//   "auto_copy"                      boolean, default true
//   "auto_paste"                     boolean, default false
//   "cloud_clipboard_sync"           boolean, default true
//   "use_built_in_desktop_keyboard"  boolean, default false
//   "microphone_device_label"        text; when absent or null, the value of
//                                    "microphone_device_name"; else empty
//   "desktop_input_method_enabled"   boolean, default true
//   "desktop_pinyin_scheme"          text, default "full_pinyin"
//   "desktop_appearance_mode"        text, default "system"
//   "microphone_device_id"           text, default empty
//   "microphone_device_name"         text; when absent or null, the value of
//                                    "microphone_device_label"; else empty
//   "options"                        object read as TextOptions, or null/absent
// Text and boolean fields accept their type or null only: anything else, or
// an "options" that is not an object, throws base::JsonTypeError.
struct AppSettings {
    std::string apiBaseUrl;
    std::string language = "auto";
    std::string translateTo = "auto";
    bool autoCopy = true;
    bool autoPaste = false;
    bool cloudClipboardSync = true;
    bool useBuiltInDesktopKeyboard = false;
    std::string microphoneDeviceLabel;
    bool desktopInputMethodEnabled = true;
    std::string desktopPinyinScheme = "full_pinyin";
    std::string desktopAppearanceMode = "system";
    std::string microphoneDeviceId;
    std::string microphoneDeviceName;
    TextOptions options;

    // The built-in defaults, with the built-in base URL.
    AppSettings();

    static AppSettings fromJson(const base::Json& json);
    base::Json toJson() const;

    // Only these fields ever change after loading; "language", the two copy
    // flags and the options keep their loaded values. Nothing is normalised
    // here: callers pass a canonical translateTo.
    struct Changes {
        std::optional<std::string> apiBaseUrl;
        std::optional<bool> cloudClipboardSync;
        std::optional<std::string> desktopAppearanceMode;
        std::optional<bool> desktopInputMethodEnabled;
        std::optional<std::string> desktopPinyinScheme;
        std::optional<std::string> microphoneDeviceId;
        std::optional<std::string> microphoneDeviceLabel;
        std::optional<std::string> microphoneDeviceName;
        std::optional<std::string> translateTo;
        std::optional<bool> useBuiltInDesktopKeyboard;
    };
    AppSettings copyWith(Changes changes) const;

    // The stored base URL never takes effect: settings whose base URL,
    // trimmed, differs from the built-in one get the built-in one; settings
    // that match keep their exact text (surrounding spaces included).
    AppSettings withBuiltInBaseUrl() const;

    bool operator==(const AppSettings&) const = default;
};

}  // namespace orvane::app
