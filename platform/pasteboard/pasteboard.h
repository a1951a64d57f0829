// The general pasteboard: items of typed data and a change count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QImage;

namespace orvane::pasteboard {

// Type names are the other platform's, on every platform.
inline constexpr std::string_view kPlainTextType = "public.utf8-plain-text";
inline constexpr std::string_view kPngType = "public.png";
// Marks contents that are no copy of the user's own: clipboard history and
// synchronisation leave them alone.
inline constexpr std::string_view kTransientType = "org.nspasteboard.TransientType";

// One type of an item with its bytes.
struct TypedData {
    std::string type;
    std::string data;

    friend bool operator==(const TypedData&, const TypedData&) = default;
};

// One pasteboard item: its types in the item's own order.
using Item = std::vector<TypedData>;

// Threads: main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Grows by at least one with every change of the contents, by anyone.
    virtual std::int64_t changeCount() const = 0;

    // The items in order; a type whose data cannot be read is left out.
    virtual std::vector<Item> items() const = 0;
    // Empties the pasteboard.
    virtual void clearContents() = 0;
    // Puts `text` on the pasteboard as one item of `type`, beside whatever
    // the pasteboard already holds; false when refused.
    virtual bool setString(std::string_view text, std::string_view type) = 0;
    // Adds the items; false when refused (nothing is written then).
    virtual bool writeItems(const std::vector<Item>& items) = 0;
    // Adds one item holding the picture as an image object, which readers
    // take in whichever image format they ask for, and the `beside` types;
    // false when refused (nothing is written then).
    virtual bool writeImage(const QImage& image, const Item& beside) = 0;
    // The first item's data of that type, if it has it.
    virtual std::optional<std::string> data(std::string_view type) const = 0;
    std::optional<std::string> string(std::string_view type) const { return data(type); }
};

}  // namespace orvane::pasteboard
