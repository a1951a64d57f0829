/*
 * Turns a state into the line shown to the user and the fixed word put in the snapshot; only an
 * error can bring its own text.
 */
#include "macos/Runner/clipboard/macos_cloud_clipboard_state.h"

namespace orvane::host {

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

std::string_view MacosCloudClipboardState::wireName() const {
    switch (kind) {
        case Kind::disabled: return "disabled";
        case Kind::loggedOut: return "logged_out";
        case Kind::syncing: return "syncing";
        case Kind::ready: return "ready";
        case Kind::error: return "error";
    }
    // Reached only if kind holds a value outside the enumeration.
    return "syncing";
}

}  // namespace orvane::host
