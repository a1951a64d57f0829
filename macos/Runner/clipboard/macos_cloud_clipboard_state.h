// What the cloud clipboard is doing, as its coordinator publishes it.
#pragma once

#include <string>
#include <string_view>

namespace orvane::host {

struct MacosCloudClipboardState {
    enum class Kind { disabled, loggedOut, syncing, ready, error };

    Kind kind = Kind::syncing;
    std::string errorMessage;  // only for Kind::error

    // The line the status menu's clipboard submenu opens with.
    std::string menuTitle() const;
    // "disabled", "logged_out", "syncing", "ready" or "error": the snapshot's "state".
    std::string_view wireName() const;

    // States without a payload compare by kind alone.
    friend bool operator==(const MacosCloudClipboardState& left, const MacosCloudClipboardState& right) {
        return left.kind == right.kind && (left.kind != Kind::error || left.errorMessage == right.errorMessage);
    }
};

}  // namespace orvane::host
