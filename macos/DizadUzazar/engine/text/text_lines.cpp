// Newline recognition for the engine's text files.
#include "macos/DizadUzazar/engine/text/text_lines.h"

namespace orvane::engine {
namespace {

// Byte length of the newline starting at `at`, or 0 when there is none there.
std::size_t newlineLength(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\r') return (at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
    if (c == '\n' || c == '\v' || c == '\f') return 1;
    if (text.substr(at, 2) == "\xC2\x85") return 2;                                              // NEL
    if (text.substr(at, 3) == "\xE2\x80\xA8" || text.substr(at, 3) == "\xE2\x80\xA9") return 3;  // LS, PS
    return 0;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = newlineLength(text, at)) {
            lines.push_back(text.substr(start, at - start));
            at += length;
            start = at;
        } else {
            ++at;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace orvane::engine
