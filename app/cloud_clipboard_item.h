// One entry of the account's cloud clipboard as the service lists it.
#pragma once

#include <optional>
#include <string>

#include "base/instant.h"
#include "base/json_reader.h"

namespace orvane::app {

// JSON (read only; for each field the first key holding a non-null value
// wins, and the value is taken in its text form, so an id 17 reads as "17"):
//   id           "id", "item_id"                 default empty
//   type         "item_type", "type"             default "text"
//   text         "text"                          default empty
//   imageBase64  "image_base64", "image"         default empty; a data URL
//                ("data:image/png;base64,AAAA") loses everything up to and
//                including its first comma
//   mimeType     "mime_type"                     default "image/png"
//   deviceId     "device_id", platform "platform"   default empty
//   createdAt    "created_at", "updated_at", "timestamp", "created_at_ms":
//                a number (truncated) below 100000000000 counts as seconds, a
//                larger one as milliseconds; anything else is read as an
//                ISO-8601 text (none when unreadable). A number beyond
//                ±8.64e15 ms throws base::JsonRangeError.
struct CloudClipboardItem {
    std::string id;
    std::string type = "text";
    std::string text;
    std::string imageBase64;
    std::string mimeType = "image/png";
    std::string deviceId;
    std::string platform;
    std::optional<base::Instant> createdAt;

    static CloudClipboardItem fromJson(const base::Json& json);

    bool isImage() const;

    bool operator==(const CloudClipboardItem&) const = default;
};

}  // namespace orvane::app
