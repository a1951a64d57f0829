// Reading a cloud clipboard entry with its key aliases and time forms.
#include "app/cloud_clipboard_item.h"

#include <initializer_list>

#include "app/date_time_text.h"

namespace orvane::app {
namespace {

// Numbers below this are seconds since the epoch, the rest milliseconds:
// 10^11 seconds lie in the year 5138, 10^11 milliseconds in 1973.
constexpr std::int64_t kMillisecondsThreshold = 100000000000;
// The widest span of times the service's clients can represent (±10^8 days).
constexpr std::int64_t kMaxAbsoluteMilliseconds = 8640000000000000;

// Reads a clipboard entry whose fields may arrive under several keys. Lookups go through
// firstPresent, which tries the keys in the order listed, and the value found is then turned into
// text or, for the creation time, into an instant. The matching key is returned with the value so
// that a range error can name it.
struct KeyedValue {
    std::string_view key;
    const base::Json* value = nullptr;
};

KeyedValue firstPresent(const base::Json& json, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        if (const base::Json* value = base::presentValue(json, key)) return {key, value};
    }
    return {};
}

// The fallback applies only when no key holds a value. An empty text under the first key still
// wins over a filled second key.
std::string firstTextForm(const base::Json& json, std::initializer_list<std::string_view> keys,
                          std::string_view fallback) {
    const KeyedValue found = firstPresent(json, keys);
    return found.value != nullptr ? base::textForm(*found.value) : std::string(fallback);
}

// The prefix test is case-sensitive, and a "data:" text without a comma is returned unchanged.
std::string withoutDataUrlPrefix(std::string value) {
    if (value.starts_with("data:")) {
        const std::size_t comma = value.find(',');
        if (comma != std::string::npos) value.erase(0, comma + 1);
    }
    return value;
}

std::optional<base::Instant> readCreatedAt(const base::Json& json) {
    // The first present key settles the result: if "created_at" holds an unreadable text the time
    // is none, and "updated_at" is not tried.
    const KeyedValue found = firstPresent(json, {"created_at", "updated_at", "timestamp", "created_at_ms"});
    if (found.value == nullptr) return std::nullopt;
    if (!found.value->is_number()) return parseDateTimeText(base::textForm(*found.value));

    const std::int64_t number = base::lenientInteger(*found.value);
    const bool inSeconds = number < kMillisecondsThreshold;
    // Checked before the multiplication, which could overflow for a very negative number. The
    // limit is -8640000000000 seconds. The upper side needs no such check, since seconds are below
    // the threshold.
    if (inSeconds && number < -kMaxAbsoluteMilliseconds / 1000) {
        throw base::JsonRangeError(found.key, "time out of range");
    }
    // 1700000000 is taken as seconds and becomes 1700000000000, while 1700000000000 is kept as it
    // is. Negative numbers lie below the threshold and so always count as seconds.
    const std::int64_t millis = inSeconds ? number * 1000 : number;
    if (millis > kMaxAbsoluteMilliseconds || millis < -kMaxAbsoluteMilliseconds) {
        throw base::JsonRangeError(found.key, "time out of range");
    }
    return base::Instant::fromMillisecondsSinceEpoch(millis);
}

}  // namespace

CloudClipboardItem CloudClipboardItem::fromJson(const base::Json& json) {
    CloudClipboardItem item;
    item.id = firstTextForm(json, {"id", "item_id"}, "");
    item.type = firstTextForm(json, {"item_type", "type"}, "text");
    item.text = firstTextForm(json, {"text"}, "");
    item.imageBase64 = withoutDataUrlPrefix(firstTextForm(json, {"image_base64", "image"}, ""));
    item.mimeType = firstTextForm(json, {"mime_type"}, "image/png");
    item.deviceId = firstTextForm(json, {"device_id"}, "");
    item.platform = firstTextForm(json, {"platform"}, "");
    item.createdAt = readCreatedAt(json);
    return item;
}

// Either sign is enough: an entry typed "text" that carries image data is an image, and so is one
// typed "image" without data.
bool CloudClipboardItem::isImage() const { return type == "image" || !imageBase64.empty(); }

}  // namespace orvane::app
