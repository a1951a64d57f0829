// The input-method channel: the input method's installation and options, the
// device's description, the pasteboard write and the system's text
// replacements. Served by the host; the library calls.
#pragma once

#include "platform/channels/channel_contract.h"
#include "platform/channels/channel_names.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::channels::input_method {

template <class Arguments, class Result>
struct Method : ChannelMethod<Arguments, Result> {
    static constexpr std::string_view kChannel = kInputMethodChannel;
};

// "getDeviceInfo". Every key reads in its text form (another kind printed,
// with a problem); absent or null is the empty text.
struct DeviceInfo {
    std::string deviceName;
    std::string deviceModel;
    std::string osVersion;
    std::string manufacturer;    // optional; this host sends none
    std::string installChannel;  // optional; this host sends none

    // Empty optional keys are left out.
    Value encode() const;
    static Decoded<DeviceInfo> decode(const Value& value);
    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

// The installed input method's state: the status reads and the install's
// answer. A flag is true only when its key holds the boolean true.
struct InputMethodStatus {
    bool installed = false;
    bool available = false;
    bool enabled = false;
    bool menuEnabled = false;
    bool menuPrimed = false;
    bool statusItemVisible = false;
    bool selected = false;
    std::string path;  // empty when not installed
    // The install's own words and where the input method came from; sent only
    // when there are any. The message reads in its text form.
    std::optional<std::string> message;
    std::optional<std::string> source;

    ValueMap encodeMap() const;
    Value encode() const { return Value(encodeMap()); }
    static Decoded<InputMethodStatus> decode(const Value& value);
    friend bool operator==(const InputMethodStatus&, const InputMethodStatus&) = default;
};

// The input method's five options; each reads true unless its key holds the
// boolean false.
struct InputPreferences {
    bool shiftTogglesLanguage = true;
    bool chinesePunctuation = true;
    bool numberSelectsCandidates = true;
    bool bracketControlsCandidates = true;
    bool enterCommitsRawPinyin = true;

    struct Option {
        std::string_view key;
        bool InputPreferences::*field;
    };
    // In the channel's order.
    static constexpr std::array<Option, 5> kOptions = {{
        {"shiftTogglesLanguage", &InputPreferences::shiftTogglesLanguage},
        {"chinesePunctuation", &InputPreferences::chinesePunctuation},
        {"numberSelectsCandidates", &InputPreferences::numberSelectsCandidates},
        {"bracketControlsCandidates", &InputPreferences::bracketControlsCandidates},
        {"enterCommitsRawPinyin", &InputPreferences::enterCommitsRawPinyin},
    }};
    // Null for a key that names no option.
    static const Option* optionNamed(std::string_view key);
    static constexpr std::string_view keyOf(bool InputPreferences::*field) {
        for (const Option& option : kOptions)
            if (option.field == field) return option.key;
        return {};
    }

    ValueMap encodeMap() const;
    Value encode() const { return Value(encodeMap()); }
    static Decoded<InputPreferences> decode(const Value& value);
    friend bool operator==(const InputPreferences&, const InputPreferences&) = default;
};

// "setPinyinInputScheme". A missing or mistyped scheme reads as the empty
// text, which no scheme is.
struct SchemeArguments {
    std::string scheme;

    Value encode() const;
    static Decoded<SchemeArguments> decode(const Value& value);
    friend bool operator==(const SchemeArguments&, const SchemeArguments&) = default;
};

// "setInputPreference".
struct InputPreferenceArguments {
    std::string key;              // missing or mistyped: the empty text, no option
    std::optional<bool> enabled;  // missing or mistyped: none, and nothing is written

    Value encode() const;
    static Decoded<InputPreferenceArguments> decode(const Value& value);
    friend bool operator==(const InputPreferenceArguments&, const InputPreferenceArguments&) = default;
};

// The answer of "setInputPreference": whether the value was written and read
// back, and the options as they now are. An answer whose "preferences" is no
// map is read whole as the options.
struct InputPreferenceResult {
    bool saved = false;
    InputPreferences preferences;

    Value encode() const;
    static Decoded<InputPreferenceResult> decode(const Value& value);
    friend bool operator==(const InputPreferenceResult&, const InputPreferenceResult&) = default;
};

// "writeClipboardContent": a text or an image for the pasteboard.
struct ClipboardContent {
    static constexpr std::string_view kText = "text";
    static constexpr std::string_view kImage = "image";

    std::string type;  // "text" or "image"; the host takes it trimmed, in any case
    std::optional<std::string> text;
    // Also read from a list of integers 0..255; any other list or kind is none.
    std::optional<ByteBuffer> bytes;
    std::optional<std::string> mimeType;

    Value encode() const;
    static Decoded<ClipboardContent> decode(const Value& value);
    friend bool operator==(const ClipboardContent&, const ClipboardContent&) = default;
};

struct ClipboardWriteResult {
    bool written = false;
    std::int64_t sequenceNumber = 0;  // the pasteboard's change count after the write
    std::string message;              // why not, when not

    Value encode() const;
    static Decoded<ClipboardWriteResult> decode(const Value& value);
    friend bool operator==(const ClipboardWriteResult&, const ClipboardWriteResult&) = default;
};

// One of the system's text replacements: the phrase and its shortcut code.
// Both read in their text form.
struct SystemPhrase {
    std::string text;
    std::string code;

    Value encode() const;
    static Decoded<SystemPhrase> decode(const Value& value);
    friend bool operator==(const SystemPhrase&, const SystemPhrase&) = default;
};

// "getSystemPhrases". Entries that are no map are left out.
struct SystemPhrases {
    bool available = false;
    std::vector<SystemPhrase> entries;
    std::string message;  // text form; empty when absent or null

    ValueMap encodeMap() const;
    Value encode() const { return Value(encodeMap()); }
    static Decoded<SystemPhrases> decode(const Value& value);
    friend bool operator==(const SystemPhrases&, const SystemPhrases&) = default;
};

// "addSystemPhrase": the phrase and its code, both trimmed by the host.
struct AddSystemPhraseArguments {
    std::string text;
    std::string code;

    Value encode() const;
    static Decoded<AddSystemPhraseArguments> decode(const Value& value);
    friend bool operator==(const AddSystemPhraseArguments&, const AddSystemPhraseArguments&) = default;
};

struct GetDeviceInfo : Method<NoArguments, DeviceInfo> {
    static constexpr std::string_view kName = "getDeviceInfo";
};
struct IsInputMethodInstalled : Method<NoArguments, InputMethodStatus> {
    static constexpr std::string_view kName = "isInputMethodInstalled";
};
// Registers an installed bundle the system has not listed yet, then reads the status.
struct PrepareInputMethod : Method<NoArguments, InputMethodStatus> {
    static constexpr std::string_view kName = "prepareInputMethod";
};
struct InstallInputMethod : Method<NoArguments, InputMethodStatus> {
    static constexpr std::string_view kName = "installInputMethod";
};
struct SelectInputMethod : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "selectInputMethod";
};
struct IsInputMethodEnabled : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "isInputMethodEnabled";
};
struct IsInputMethodSelected : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "isInputMethodSelected";
};
struct OpenInputMethodSettings : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "openInputMethodSettings";
};
struct ShowInputMethodPicker : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "showInputMethodPicker";
};
struct GetPinyinInputScheme : Method<NoArguments, std::string> {
    static constexpr std::string_view kName = "getPinyinInputScheme";
};
struct SetPinyinInputScheme : Method<SchemeArguments, bool> {
    static constexpr std::string_view kName = "setPinyinInputScheme";
};
struct GetInputPreferences : Method<NoArguments, InputPreferences> {
    static constexpr std::string_view kName = "getInputPreferences";
};
struct SetInputPreference : Method<InputPreferenceArguments, InputPreferenceResult> {
    static constexpr std::string_view kName = "setInputPreference";
};
struct WriteClipboardContent : Method<ClipboardContent, ClipboardWriteResult> {
    static constexpr std::string_view kName = "writeClipboardContent";
};
struct GetSystemPhrases : Method<NoArguments, SystemPhrases> {
    static constexpr std::string_view kName = "getSystemPhrases";
};
// The answer is the phrase store's own map ("success", "message", and
// "cancelled" or "exported" for the export road).
struct AddSystemPhrase : Method<AddSystemPhraseArguments, Value> {
    static constexpr std::string_view kName = "addSystemPhrase";
};

}  // namespace orvane::channels::input_method
