// Base64 over OpenSSL's block coder, held to the one canonical spelling.
#include "platform/prefs/base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <limits>

namespace orvane::prefs {
namespace {

// OpenSSL counts in int; larger inputs are far beyond any preference value.
constexpr std::size_t kLargestText = std::numeric_limits<int>::max() / 4 * 3;

std::size_t trailingPadding(std::string_view text) {
    const std::size_t kept = text.find_last_not_of('=');
    return kept == std::string_view::npos ? text.size() : text.size() - kept - 1;
}

}  // namespace

std::string encodeBase64(const std::vector<std::uint8_t>& bytes) {
    // The block coder writes a terminating NUL after the four characters per three bytes.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    // The block coder skips surrounding whitespace and counts padding as decoded
    // bytes, so it only decodes; what it may accept beyond canonical text is
    // refused by encoding the result again and comparing.
    if (text.size() % 4 != 0 || text.size() > kLargestText) return std::nullopt;
    const std::size_t padding = trailingPadding(text);
    if (padding > 2) return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0 || static_cast<std::size_t>(decoded) != bytes.size()) return std::nullopt;
    bytes.resize(bytes.size() - padding);
    if (encodeBase64(bytes) != text) return std::nullopt;
    return bytes;
}

}  // namespace orvane::prefs
