// UTF-8 scanning and the path masks of crash diagnostics. Masking is a plain
// scanner: regular-expression engines recurse on long runs of text, and a
// diagnostic is exactly the text that must never crash its cleaner.
#include "shared/crash/crash_text.h"

#include "base/unicode_text.h"

#include <array>
#include <optional>

namespace orvane::crash {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct DecodedCodePoint {
    char32_t value;
    std::size_t length;
};

// The code point at `text[at]`, or nullopt when the bytes there are not a
// well-formed sequence (overlong forms, surrogates and values past U+10FFFF
// included).
std::optional<DecodedCodePoint> decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return DecodedCodePoint{lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return DecodedCodePoint{value, length};
}

// Length of the run at `at` of characters that are neither `separator` nor
// white space (malformed bytes count as part of the run).
std::size_t nameRunLength(std::string_view text, std::size_t at, char separator) {
    std::size_t end = at;
    while (end < text.size() && text[end] != separator) {
        const auto decoded = decodeAt(text, end);
        if (decoded && base::isUnicodeWhitespace(decoded->value)) break;
        end += decoded ? decoded->length : 1;
    }
    return end - at;
}

// Replaces "<prefix><name>" by "<replacement>" wherever `prefixAt` finds a
// prefix; the name runs up to `separator` or white space and must not be empty.
template <typename PrefixAt>
std::string maskNames(std::string_view text, char separator, std::string_view replacement, PrefixAt prefixAt) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (const std::size_t prefixLength = prefixAt(text, at); prefixLength > 0) {
            const std::size_t nameLength = nameRunLength(text, at + prefixLength, separator);
            if (nameLength > 0) {
                out += replacement;
                at += prefixLength + nameLength;
                continue;
            }
        }
        out += text[at];
        ++at;
    }
    return out;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const auto decoded = decodeAt(bytes, at);
        if (!decoded) return false;
        at += decoded->length;
    }
    return true;
}

std::string toValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (const auto decoded = decodeAt(bytes, at)) {
            out.append(bytes.substr(at, decoded->length));
            at += decoded->length;
        } else {
            out += kReplacementCharacter;
            ++at;
        }
    }
    return out;
}

std::string cutToCodePoints(std::string_view text, std::size_t limit) {
    std::string valid = toValidUtf8(text);
    std::size_t at = 0;
    for (std::size_t count = 0; count < limit && at < valid.size(); ++count) {
        at += decodeAt(valid, at)->length;
    }
    valid.resize(at);
    return valid;
}

std::string replaceHomeFolder(std::string_view text, std::string_view homeFolder, std::string_view placeholder) {
    if (homeFolder.size() <= 1) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(homeFolder, at)) != std::string_view::npos;
         at = found + homeFolder.size()) {
        out.append(text.substr(at, found - at));
        out += placeholder;
    }
    out.append(text.substr(at));
    return out;
}

std::string maskUnixUserFolders(std::string_view text) {
    static constexpr std::array<std::string_view, 2> kPrefixes = {"/Users/", "/home/"};
    std::string out(text);
    for (const std::string_view prefix : kPrefixes) {
        const std::string replacement = std::string(prefix) + "<user>";
        out = maskNames(out, '/', replacement, [prefix](std::string_view all, std::size_t at) {
            return all.substr(at).starts_with(prefix) ? prefix.size() : 0;
        });
    }
    return out;
}

std::string maskWindowsUserFolders(std::string_view text) {
    static constexpr std::string_view kAfterDrive = ":\\Users\\";
    return maskNames(text, '\\', "C:\\Users\\<user>", [](std::string_view all, std::size_t at) -> std::size_t {
        if (!isAsciiLetter(all[at]) || !all.substr(at + 1).starts_with(kAfterDrive)) return 0;
        return 1 + kAfterDrive.size();
    });
}

}  // namespace orvane::crash
