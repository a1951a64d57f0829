// UTF-8 validation, repair and first-scalar decoding.
#include "macos/DizadUzazar/engine/text/utf8.h"

namespace orvane::engine {
namespace {

// Length of the well-formed sequence starting at `at`, or 0 when it is not one.
std::size_t sequenceLength(std::string_view bytes, std::size_t at, char32_t* scalar) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        if (scalar) *scalar = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    if (scalar) *scalar = value;
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, at, nullptr);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string repairUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string repaired;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, at, nullptr);
        if (length == 0) {
            repaired += "\xEF\xBF\xBD";
            ++at;
        } else {
            repaired.append(bytes.substr(at, length));
            at += length;
        }
    }
    return repaired;
}

std::optional<char32_t> firstScalar(std::string_view text) {
    if (text.empty()) return std::nullopt;
    char32_t scalar = 0;
    if (sequenceLength(text, 0, &scalar) == 0) return std::nullopt;
    return scalar;
}

std::string_view firstScalarBytes(std::string_view text) {
    if (text.empty()) return {};
    const std::size_t length = sequenceLength(text, 0, nullptr);
    return text.substr(0, length == 0 ? 1 : length);
}

}  // namespace orvane::engine
