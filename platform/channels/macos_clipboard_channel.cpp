// Writing and reading the cloud-clipboard channel's arguments.
#include "platform/channels/macos_clipboard_channel.h"

#include <charconv>

namespace orvane::channels::macos_clipboard {
namespace {

std::string textOr(MapReader& reader, std::string_view key) {
    const std::string* text = reader.text(key);
    return text != nullptr ? *text : std::string();
}

// A decimal text with an optional single "+".
std::optional<std::int64_t> decimalId(std::string_view digits) {
    // from_chars accepts no leading plus, so one is dropped first: "+42" is parsed as "42" and
    // gives 42.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // An empty text, a lone "+" and a doubled one such as "++4" end here.
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // from_chars stops at the first character it cannot use, so the end is checked as well: "12a"
    // parses as 12 but stops early and is rejected. A number too large for 64 bits comes back as
    // an error.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

}  // namespace

Value ConfigureArguments::encode() const {
    ValueMap map;
    // An unset flag goes out as a null under its key; the key itself is not left out.
    map.set("enabled", enabled ? Value(*enabled) : Value());
    map.set("baseUrl", baseUrl);
    map.set("accessToken", accessToken);
    map.set("userId", userId);
    map.set("deviceId", deviceId);
    return Value(std::move(map));
}

Decoded<ConfigureArguments> ConfigureArguments::decode(const Value& value) {
    MapReader reader(value);
    ConfigureArguments read;
    read.enabled = reader.flag("enabled");
    read.baseUrl = textOr(reader, "baseUrl");
    read.accessToken = textOr(reader, "accessToken");
    read.userId = reader.any("userId");
    // The value is already stored, so a problem added here does not discard it. Null passes this
    // check without one.
    if (!read.userId.isNull() && !read.userId.asInt64()) {
        reader.addProblem("userId", "is " + std::string(kindName(read.userId.kind())) + ", not integer");
    }
    read.deviceId = textOr(reader, "deviceId");
    return {std::move(read), reader.takeProblems()};
}

Value CopyItemArguments::encode() const { return Value(ValueMap{{"id", id}}); }

Decoded<CopyItemArguments> CopyItemArguments::decode(const Value& value) {
    MapReader reader(value);
    const Value& id = reader.any("id");
    CopyItemArguments read;
    // A number is taken first, then a decimal text, so 7 and "+7" both give 7. A text like "abc"
    // falls through to the problem below and leaves the id at 0; a null leaves it at 0 too, but
    // adds no problem here.
    if (const auto number = integerValueOf(id)) {
        read.id = *number;
    } else if (const std::string* text = id.asString(); text != nullptr && decimalId(*text)) {
        read.id = *decimalId(*text);
    } else if (!id.isNull()) {
        reader.addProblem("id", "is " + std::string(kindName(id.kind())) + " that names no item");
    }
    return {read, reader.takeProblems()};
}

}  // namespace orvane::channels::macos_clipboard
