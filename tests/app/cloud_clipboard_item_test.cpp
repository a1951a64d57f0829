/*
 * Feeds small JSON objects to CloudClipboardItem::fromJson and checks the item that comes back:
 * the defaults for absent fields, which key wins when two carry the same value, how a data URL
 * loses its prefix, and how a number or text becomes an instant. The tests share no state and may
 * run in any order. The table-driven ones print the JSON text on a failure, since the cases have
 * no names.
 */
#include "app/cloud_clipboard_item.h"

#include <gtest/gtest.h>

#include <array>

namespace orvane::app {
namespace {

using base::Instant;
using base::Json;

TEST(CloudClipboardItem, DefaultsAndAliases) {
    const CloudClipboardItem empty = CloudClipboardItem::fromJson(Json::object());
    EXPECT_EQ(empty.type, "text");
    EXPECT_EQ(empty.mimeType, "image/png");
    EXPECT_EQ(empty.createdAt, std::nullopt);
    EXPECT_FALSE(empty.isImage());

    // A null id counts as absent, so item_id supplies the value. Numbers are accepted for ids and
    // turned into text without padding: 5 gives "5" and 17.5 gives "17.5".
    const CloudClipboardItem item = CloudClipboardItem::fromJson(
        Json::parse(R"({"id": null, "item_id": 5, "type": "image", "device_id": 17.5, "platform": "macos"})"));
    EXPECT_EQ(item.id, "5");
    EXPECT_EQ(item.type, "image");
    EXPECT_EQ(item.deviceId, "17.5");
    EXPECT_EQ(item.platform, "macos");
    EXPECT_TRUE(item.isImage());

    // With both keys present, id wins over item_id and item_type wins over type.
    EXPECT_EQ(CloudClipboardItem::fromJson(Json::parse(R"({"id": "a", "item_id": "b"})")).id, "a");
    EXPECT_EQ(CloudClipboardItem::fromJson(Json::parse(R"({"item_type": "text", "type": "image"})")).type, "text");
}

TEST(CloudClipboardItem, ImageDataUrlLosesItsPrefix) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The cut is made at the first comma, so "AA,BB" survives whole, and a data URL without a
    // comma is left as it is. image_base64 goes before image unless it is null.
    const std::array cases = {
        Case{R"({"image": "data:image/png;base64,AAAA"})", "AAAA"},
        Case{R"({"image_base64": "data:image/png;base64,AA,BB"})", "AA,BB"},
        Case{R"({"image_base64": "data:nocomma"})", "data:nocomma"},
        Case{R"({"image_base64": "AAAA", "image": "BBBB"})", "AAAA"},
        Case{R"({"image_base64": null, "image": "BBBB"})", "BBBB"},
    };
    for (const Case& c : cases) EXPECT_EQ(CloudClipboardItem::fromJson(Json::parse(c.json)).imageBase64, c.expected) << c.json;
    // Image data is enough to make the item an image, even when its type says "text".
    EXPECT_TRUE(CloudClipboardItem::fromJson(Json::parse(R"({"type": "text", "image": "AAAA"})")).isImage());
}

TEST(CloudClipboardItem, CreatedTimeInSecondsMillisecondsOrText) {
    const Instant expected = Instant::fromSecondsSinceEpoch(1'700'000'000);
    struct Case {
        const char* json;
        std::optional<Instant> expected;
    };
    // The unit is chosen by size: 99999999999 is still read as seconds, 100000000000 already as
    // milliseconds. A fraction of a second is dropped. A null created_at lets updated_at step in,
    // but an unreadable one such as "yesterday" ends the search with no time at all, and digits
    // inside a string are not taken as a number.
    const std::array cases = {
        Case{R"({"created_at": 1700000000})", expected},
        Case{R"({"created_at_ms": 1700000000000})", expected},
        Case{R"({"timestamp": 1700000000.9})", expected},
        Case{R"({"created_at": null, "updated_at": "2023-11-14T22:13:20Z"})", expected},
        Case{R"({"created_at": 99999999999})", Instant::fromSecondsSinceEpoch(99'999'999'999)},
        Case{R"({"created_at": 100000000000})", Instant::fromMillisecondsSinceEpoch(100'000'000'000)},
        Case{R"({"created_at": "yesterday", "updated_at": 1700000000})", std::nullopt},
        Case{R"({"created_at": true})", std::nullopt},
        Case{R"({"created_at": "1700000000"})", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CloudClipboardItem::fromJson(Json::parse(c.json)).createdAt, c.expected) << c.json;
}

TEST(CloudClipboardItem, TimeBeyondRangeIsAnError) {
    // The limit is 8.64e15 ms on either side of the epoch. Negative numbers are read as seconds
    // whatever their size: -9000000000000 s is -9e15 ms and throws, while -8640000000000 s lands
    // exactly on the limit and is accepted.
    for (const char* json : {R"({"created_at": 8640000000000001})", R"({"created_at": -9000000000000})",
                             R"({"created_at": 1e300})"}) {
        EXPECT_THROW(CloudClipboardItem::fromJson(Json::parse(json)), base::JsonRangeError) << json;
    }
    EXPECT_NO_THROW(CloudClipboardItem::fromJson(Json::parse(R"({"created_at": -8640000000000})")));
}

}  // namespace
}  // namespace orvane::app
