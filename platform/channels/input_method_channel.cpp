// Writing and reading the input-method channel's arguments and answers.
#include "platform/channels/input_method_channel.h"

#include <algorithm>

namespace orvane::channels::input_method {
namespace {

using Presence = MapReader::Presence;

// Converts the channel's structs to maps and back. Each decode opens a MapReader on the value,
// fills a struct key by key through the helpers here, and takes the reader's problems last, since
// reads made after that would lose theirs. A missing or mistyped key never stops a reading: the
// field gets a default and the reader notes the problem. A value that is no map goes the same way,
// as an empty map. The encode methods write the same keys, so a change to a key must be made on
// both sides.
std::string textOr(MapReader& reader, std::string_view key, Presence presence = Presence::required) {
    const std::string* text = reader.text(key, presence);
    return text != nullptr ? *text : std::string();
}

// Unlike textOr, this keeps a value of another kind in its printed form, where textOr would give
// the empty text. Both note a problem.
std::string textFormOr(MapReader& reader, std::string_view key, Presence presence = Presence::required) {
    return reader.textForm(key, presence).value_or(std::string());
}

bool exactlyTrue(MapReader& reader, std::string_view key) { return reader.flag(key).value_or(false); }

// A byte buffer, or a list of integers 0..255.
std::optional<ByteBuffer> bytesOf(MapReader& reader, std::string_view key) {
    // Optional presence makes an absent key and a null the same: no bytes and no problem.
    const Value& value = reader.any(key, Presence::optional);
    if (value.isNull()) return std::nullopt;
    if (const ByteBuffer* buffer = value.asBytes()) return *buffer;
    const ValueList* list = value.asList();
    if (list == nullptr) {
        reader.addProblem(key, "is " + std::string(kindName(value.kind())) + ", not bytes");
        return std::nullopt;
    }
    ByteBuffer bytes;
    bytes.reserve(list->size());
    for (const Value& element : *list) {
        const auto number = element.asInt64();
        // One bad element refuses the whole list: {1, 256} gives none rather than a buffer holding
        // only 1. An empty list gives an empty buffer, which is not the same as none.
        if (!number || *number < 0 || *number > 255) {
            reader.addProblem(key, "is a list that holds something other than bytes");
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*number));
    }
    return bytes;
}

}  // namespace

Value DeviceInfo::encode() const {
    ValueMap map{{"deviceName", deviceName}, {"deviceModel", deviceModel}, {"osVersion", osVersion}};
    // decode reads an absent optional key as the empty text without a problem, so leaving it out
    // loses nothing.
    if (!manufacturer.empty()) map.set("manufacturer", manufacturer);
    if (!installChannel.empty()) map.set("installChannel", installChannel);
    return Value(std::move(map));
}

Decoded<DeviceInfo> DeviceInfo::decode(const Value& value) {
    MapReader reader(value);
    DeviceInfo read;
    read.deviceName = textFormOr(reader, "deviceName");
    read.deviceModel = textFormOr(reader, "deviceModel");
    read.osVersion = textFormOr(reader, "osVersion");
    read.manufacturer = textFormOr(reader, "manufacturer", Presence::optional);
    read.installChannel = textFormOr(reader, "installChannel", Presence::optional);
    return {std::move(read), reader.takeProblems()};
}

// The eight keys set here are written even when false or empty, because decode notes a problem for
// each one that is absent.
ValueMap InputMethodStatus::encodeMap() const {
    ValueMap map{{"installed", installed},   {"available", available},
                 {"enabled", enabled},       {"menuEnabled", menuEnabled},
                 {"menuPrimed", menuPrimed}, {"statusItemVisible", statusItemVisible},
                 {"selected", selected},     {"path", path}};
    // The test is for presence, not content: a message that is set but empty is still written, and
    // reads back as set.
    if (message) map.set("message", *message);
    if (source) map.set("source", *source);
    return map;
}

Decoded<InputMethodStatus> InputMethodStatus::decode(const Value& value) {
    MapReader reader(value);
    InputMethodStatus read;
    read.installed = exactlyTrue(reader, "installed");
    read.available = exactlyTrue(reader, "available");
    read.enabled = exactlyTrue(reader, "enabled");
    read.menuEnabled = exactlyTrue(reader, "menuEnabled");
    read.menuPrimed = exactlyTrue(reader, "menuPrimed");
    read.statusItemVisible = exactlyTrue(reader, "statusItemVisible");
    read.selected = exactlyTrue(reader, "selected");
    read.path = textOr(reader, "path");
    read.message = reader.textForm("message", Presence::optional);
    // A source of another kind stays none, while a message of another kind is kept in printed
    // form.
    if (const std::string* source = reader.text("source", Presence::optional)) read.source = *source;
    return {std::move(read), reader.takeProblems()};
}

// The result points into the static kOptions table, so it outlives the call; callers must test it
// for null.
const InputPreferences::Option* InputPreferences::optionNamed(std::string_view key) {
    const auto found =
        std::find_if(kOptions.begin(), kOptions.end(), [key](const Option& option) { return option.key == key; });
    return found != kOptions.end() ? &*found : nullptr;
}

ValueMap InputPreferences::encodeMap() const {
    ValueMap map;
    // Writing and reading both walk kOptions through its member pointers, so an option added to
    // that table is covered by both.
    for (const Option& option : kOptions) map.set(option.key, this->*option.field);
    return map;
}

Decoded<InputPreferences> InputPreferences::decode(const Value& value) {
    MapReader reader(value);
    InputPreferences read;
    // The default is true, the opposite of exactlyTrue: a missing key leaves the option on and
    // notes a problem.
    for (const Option& option : kOptions) read.*option.field = reader.flag(option.key).value_or(true);
    return {read, reader.takeProblems()};
}

Value SchemeArguments::encode() const { return Value(ValueMap{{"scheme", scheme}}); }

Decoded<SchemeArguments> SchemeArguments::decode(const Value& value) {
    MapReader reader(value);
    SchemeArguments read{textOr(reader, "scheme")};
    return {std::move(read), reader.takeProblems()};
}

Value InputPreferenceArguments::encode() const {
    ValueMap map{{"key", key}};
    // No choice is written as null, not left out. decode reads null as none but notes a problem,
    // since the key is required.
    map.set("enabled", enabled ? Value(*enabled) : Value());
    return Value(std::move(map));
}

Decoded<InputPreferenceArguments> InputPreferenceArguments::decode(const Value& value) {
    MapReader reader(value);
    InputPreferenceArguments read;
    read.key = textOr(reader, "key");
    // Kept optional, so a missing key is not mistaken for a request to switch the option off.
    read.enabled = reader.flag("enabled");
    return {std::move(read), reader.takeProblems()};
}

Value InputPreferenceResult::encode() const {
    return Value(ValueMap{{"saved", saved}, {"preferences", preferences.encode()}});
}

Decoded<InputPreferenceResult> InputPreferenceResult::decode(const Value& value) {
    MapReader reader(value);
    InputPreferenceResult read;
    read.saved = exactlyTrue(reader, "saved");
    // nestedMap notes the problem when "preferences" is missing or no map, and that problem stays
    // even when the fallback below finds the options.
    const ValueMap* nested = reader.isMap() ? reader.nestedMap("preferences") : nullptr;
    if (nested != nullptr) {
        // Problems come out under the nested name, such as "preferences.chinesePunctuation".
        read.preferences = readNested<InputPreferences>(reader, Value(*nested), "preferences");
    } else if (reader.isMap()) {
        // Reads the options from the answer's own keys: {saved: true, chinesePunctuation: false}
        // turns that one off and leaves the other four true. Problems of this second reading are
        // dropped.
        read.preferences = InputPreferences::decode(value).value;
    }
    return {std::move(read), reader.takeProblems()};
}

Value ClipboardContent::encode() const {
    ValueMap map{{"type", type}};
    if (text) map.set("text", *text);
    if (bytes) map.set("bytes", *bytes);
    if (mimeType) map.set("mimeType", *mimeType);
    return Value(std::move(map));
}

Decoded<ClipboardContent> ClipboardContent::decode(const Value& value) {
    MapReader reader(value);
    ClipboardContent read;
    // Any text is accepted as the type here; it is not compared with kText or kImage.
    read.type = textOr(reader, "type");
    if (const std::string* text = reader.text("text", Presence::optional)) read.text = *text;
    read.bytes = bytesOf(reader, "bytes");
    if (const std::string* mimeType = reader.text("mimeType", Presence::optional)) read.mimeType = *mimeType;
    return {std::move(read), reader.takeProblems()};
}

Value ClipboardWriteResult::encode() const {
    return Value(ValueMap{{"written", written}, {"sequenceNumber", sequenceNumber}, {"message", message}});
}

Decoded<ClipboardWriteResult> ClipboardWriteResult::decode(const Value& value) {
    MapReader reader(value);
    ClipboardWriteResult read;
    read.written = exactlyTrue(reader, "written");
    // A missing number reads as 0 with a problem, so 0 alone does not tell whether a count was
    // sent.
    read.sequenceNumber = reader.integer("sequenceNumber").value_or(0);
    read.message = textOr(reader, "message");
    return {std::move(read), reader.takeProblems()};
}

Value SystemPhrase::encode() const { return Value(ValueMap{{"text", text}, {"code", code}}); }

Decoded<SystemPhrase> SystemPhrase::decode(const Value& value) {
    MapReader reader(value);
    // Braced initialisers run left to right, so a problem with "text" is listed before one with
    // "code".
    SystemPhrase read{textFormOr(reader, "text"), textFormOr(reader, "code")};
    return {std::move(read), reader.takeProblems()};
}

ValueMap SystemPhrases::encodeMap() const {
    ValueList list;
    list.reserve(entries.size());
    for (const SystemPhrase& entry : entries) list.push_back(entry.encode());
    return {{"available", available}, {"entries", std::move(list)}, {"message", message}};
}

Decoded<SystemPhrases> SystemPhrases::decode(const Value& value) {
    MapReader reader(value);
    SystemPhrases read;
    read.available = exactlyTrue(reader, "available");
    if (const ValueList* list = reader.list("entries")) {
        for (std::size_t index = 0; index < list->size(); ++index) {
            const Value& entry = (*list)[index];
            // The index is the place in the received list. If element 0 is skipped, a problem at
            // "entries[1]" concerns the phrase stored first.
            const std::string key = "entries[" + std::to_string(index) + "]";
            // Checked before readNested, which would turn such an element into a phrase with two
            // empty texts.
            if (entry.asMap() == nullptr) {
                reader.addProblem(key, "is " + std::string(kindName(entry.kind())) + ", not map");
                continue;
            }
            read.entries.push_back(readNested<SystemPhrase>(reader, entry, key));
        }
    }
    read.message = textFormOr(reader, "message", Presence::optional);
    return {std::move(read), reader.takeProblems()};
}

Value AddSystemPhraseArguments::encode() const { return Value(ValueMap{{"text", text}, {"code", code}}); }

Decoded<AddSystemPhraseArguments> AddSystemPhraseArguments::decode(const Value& value) {
    MapReader reader(value);
    // Stricter than SystemPhrase: a number under "text" or "code" reads as the empty text here,
    // not in printed form.
    AddSystemPhraseArguments read{textOr(reader, "text"), textOr(reader, "code")};
    return {std::move(read), reader.takeProblems()};
}

}  // namespace orvane::channels::input_method
