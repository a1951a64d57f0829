// The text-input client: the framework's handle on one text field of an
// application, with exactly the calls the input method makes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input_method_kit/range.h"

namespace orvane::imk {

// Text attributes by name (the framework's attribute dictionary; values as text).
using TextAttributes = std::map<std::string, std::string, std::less<>>;

// Marked text as sent: the characters and the attributes laid over all of them.
struct MarkedText {
    std::u16string text;
    TextAttributes attributes;

    friend bool operator==(const MarkedText&, const MarkedText&) = default;
};

// `stringFromRange:actualRange:`'s answer: the text (absent when the client
// gave none) and the document range it really covers.
struct PlainTextRead {
    std::optional<std::u16string> text;
    Range actualRange{kNotFound, 0};

    friend bool operator==(const PlainTextRead&, const PlainTextRead&) = default;
};

enum class TextList { absent, present };

// `attributedSubstringFromRange:`'s answer: the plain characters, and whether
// the paragraph style at index 0 carries a text list of the client's own
// rich-text system.
struct AttributedSubstring {
    std::u16string text;
    TextList textList = TextList::absent;

    friend bool operator==(const AttributedSubstring&, const AttributedSubstring&) = default;
};

// `attributesForCharacterIndex:lineHeightRectangle:`'s answer. The input
// method ignores the attributes; the rectangle starts as the zero rectangle
// and stays so when the client does not fill it.
struct CharacterAttributes {
    std::optional<TextAttributes> attributes;
    Rect lineHeightRectangle;

    friend bool operator==(const CharacterAttributes&, const CharacterAttributes&) = default;
};

// Properties a client may be asked about with supportsProperty.
enum class ClientProperty : std::uint32_t {
    documentAccess = 1684107385,  // 'dapy'
};

// Calls arrive on the main thread only and may re-enter the input controller
// (a client may, from inside any of them, deactivate the controller or send
// it a key). Positions and lengths are UTF-16 code units; kNotFound means none.
// A client is identified by object identity (its shared_ptr's owner), never by
// its address.
class TextInputClient {
public:
    virtual ~TextInputClient() = default;

    // Replaces `replacementRange` (kNotFound: the marked text, else the
    // selection) with `text` as marked text; `selectionRange` is relative to it.
    // An empty text removes the marked text.
    virtual void setMarkedText(const MarkedText& text, Range selectionRange, Range replacementRange) = 0;
    // Replaces `replacementRange` (as above) with `text`, unmarked; caret after it.
    virtual void insertText(std::u16string_view text, Range replacementRange) = 0;
    virtual Range markedRange() = 0;
    virtual Range selectedRange() = 0;
    // The document's length as the client reports it (may be negative or kNotFound).
    virtual std::int64_t length() = 0;
    virtual PlainTextRead stringFromRange(Range range) = 0;
    // Absent when the client gives nothing for the range.
    virtual std::optional<AttributedSubstring> attributedSubstringFromRange(Range range) = 0;
    // Absent when the client's application has none.
    virtual std::optional<std::string> bundleIdentifier() = 0;
    virtual CharacterAttributes attributesForCharacterIndex(std::int64_t index) = 0;
    virtual bool supportsProperty(ClientProperty property) = 0;
};

}  // namespace orvane::imk
