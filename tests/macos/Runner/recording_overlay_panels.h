// Overlay panels that record what they were asked to draw.
#pragma once

#include "macos/Runner/overlay/overlay_panels.h"

#include <string>
#include <vector>

namespace orvane::host::testing {

// Stands in for real panels by logging calls instead of drawing: showMain and showNotice append
// what they were given, with its frame, so a test can read the sequence afterwards. Visibility is
// tracked apart from those logs, and hiding leaves the logs intact, so what was once shown can be
// told from what is still showing.
struct RecordingOverlayPanels final : OverlayPanels {
    struct Shown {
        OverlayPresentation presentation;
        std::optional<screens::Rect> frame;
    };

    void setButtonHandler(ButtonHandler given) override { handler = std::move(given); }
    void showMain(const OverlayPresentation& shown, const std::optional<screens::Rect>& frame) override {
        mains.push_back({shown, frame});
        mainVisible = true;
    }
    // Eight points per byte: wide enough to reach both clamps.
    double measureNotice(const std::string& notice) const override { return 8.0 * static_cast<double>(notice.size()); }
    void showNotice(const std::string& notice, const screens::Rect& frame) override {
        notices.push_back({notice, frame});
        noticeVisible = true;
    }
    // Touches the notice flag alone; a visible main panel stays visible.
    void hideNotice() override { noticeVisible = false; }
    void hideAll() override {
        mainVisible = false;
        noticeVisible = false;
    }

    ButtonHandler handler;
    std::vector<Shown> mains;
    std::vector<std::pair<std::string, screens::Rect>> notices;
    bool mainVisible = false;
    bool noticeVisible = false;
};

}  // namespace orvane::host::testing
