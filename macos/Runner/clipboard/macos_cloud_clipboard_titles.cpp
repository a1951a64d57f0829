// The menu titles of the clipboard's items and states.
#include "base/unicode_text.h"
#include "base/utf8_decoder.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_item.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_state.h"

#include <algorithm>

namespace orvane::host {
namespace {

// Counted in code points, so a letter followed by a separate combining mark uses up two of the 34.
constexpr std::size_t kMenuTitleCodePoints = 34;

// The byte length of the first `count` code points (a malformed byte counts as one).
std::size_t prefixBytes(std::string_view text, std::size_t count) {
    // Each step moves forward by at least one byte, so the loop ends even on malformed input. For
    // "é你a" with é as one code point and a count of 2, the offset goes from 0 to 2 to 5.
    std::size_t offset = 0;
    for (std::size_t taken = 0; taken < count && offset < text.size(); ++taken) {
        const auto decoded = base::decodeUtf8At(text, offset);
        offset += decoded ? decoded->length : 1;
    }
    return offset;
}

}  // namespace

std::string MacosCloudClipboardItem::menuTitle() const {
    if (kind == Kind::image) return "图片";
    std::string line = text;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    const std::string trimmed(base::trimWhitespace(line));
    if (base::countCodePoints(trimmed) <= kMenuTitleCodePoints) return trimmed;
    // The prefix length is in bytes, as substr needs: with 40 Chinese characters of three bytes
    // each, the first 102 bytes stay and the ellipsis follows.
    return trimmed.substr(0, prefixBytes(trimmed, kMenuTitleCodePoints)) + "…";
}

std::string MacosCloudClipboardState::menuTitle() const {
    switch (kind) {
        case Kind::disabled: return "云剪切板未开启";
        case Kind::loggedOut: return "登录后可跨设备同步";
        case Kind::syncing: return "正在同步…";
        case Kind::ready: return "最近 5 分钟";
        case Kind::error: return errorMessage.empty() ? "同步暂时不可用" : errorMessage;
    }
    return {};
}

}  // namespace orvane::host
