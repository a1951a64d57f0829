// Updating, hiding and the buttons of the status capsule.
#include "macos/Runner/overlay/macos_voice_status_overlay.h"

#include "macos/Runner/overlay/overlay_placement.h"

#include <algorithm>

namespace orvane::host {

MacosVoiceStatusOverlay::MacosVoiceStatusOverlay(Services services, std::unique_ptr<OverlayPanels> panels)
    : services_(services), panels_(std::move(panels)) {
    // The handler captures this object, which also owns the panels; the overlay can be neither
    // copied nor moved because of its unique pointer and the captured address.
    panels_->setButtonHandler([this](OverlayAction action) { perform(action); });
}

// Timers first: nothing queued may reach the panels while they go.
MacosVoiceStatusOverlay::~MacosVoiceStatusOverlay() { queued_.clear(); }

// The arguments are read now, and only the parsed result travels into the queued work. Both a
// drawn and a hidden outcome answer true, before anything has changed on screen.
bool MacosVoiceStatusOverlay::update(const channels::ValueMap* arguments) {
    OverlayArguments read = readOverlayArguments(arguments);
    if (!read.visible) {
        hide();
        return true;
    }
    // Two updates in one turn may get 5 and 6: the work for 5 then finds 6 current and returns,
    // and only 6 draws. A hide in between or after also moves the number.
    const std::uint64_t generation = ++presentationGeneration_;
    queue([this, read = std::move(read), generation] { present(read, generation); });
    return true;
}

void MacosVoiceStatusOverlay::hide() {
    // Moving the number voids presentations still queued. The hide itself checks no number, so it
    // runs even when an update follows it.
    ++presentationGeneration_;
    queue([this] {
        acceptsEscapeCancellation_ = false;
        panels_->hideAll();
    });
}

void MacosVoiceStatusOverlay::queue(base::Scheduler::Callback work) {
    // Handles of work that has already run are dropped first, which keeps the list from growing
    // with every update.
    std::erase_if(queued_, [](const base::TimerHandle& timer) { return !timer.isActive(); });
    queued_.push_back(services_.scheduler.scheduleOnce(base::Microseconds(0), std::move(work)));
}

void MacosVoiceStatusOverlay::present(const OverlayArguments& arguments, std::uint64_t generation) {
    if (generation != presentationGeneration_) return;
    const auto main = services_.screens.mainScreen();
    const auto all = services_.screens.screens();
    // The width comes from the main screen, else from the first one listed; with no screen it
    // stays empty and presentOverlay has to cope.
    std::optional<double> resultWidth;
    if (main) {
        resultWidth = main->visibleFrame.width;
    } else if (!all.empty()) {
        resultWidth = all.front().visibleFrame.width;
    }
    OverlayPresentation shown = presentOverlay(arguments, resultWidth);
    acceptsEscapeCancellation_ = shown.acceptsEscapeCancellation;
    resultText_ = shown.resultText;
    // Another layout leaves the stored action as it was.
    if (shown.layout == OverlayPresentation::Layout::compact) primaryAction_ = shown.primaryAction;

    const auto screen = overlayScreen(services_.screens, services_.systemInput.mouseLocation());
    std::optional<screens::Rect> frame;
    if (screen) {
        frame = mainPanelFrame(screen->visibleFrame, shown.panelSize);
    } else if (mainFrame_) {
        // Without a screen the panel keeps its last origin and takes the new size: last at (100,
        // 50), now 300 by 80, gives {100, 50, 300, 80}. If it was never placed, there is no frame.
        frame = screens::Rect{mainFrame_->x, mainFrame_->y, shown.panelSize.width, shown.panelSize.height};
    }
    if (frame) mainFrame_ = frame;
    // The remembered frame is passed on only when a screen was found; otherwise the panels get the
    // content without a position.
    panels_->showMain(shown, screen ? toWindowFrame(frame) : std::nullopt);
    ++drawCount_;
    if (shown.notice.empty()) {
        panels_->hideNotice();
    } else {
        placeNotice(shown.notice, screen);
    }
    // Moved last, because the notice and the size are still read above.
    lastPresentation_ = std::move(shown);
}

void MacosVoiceStatusOverlay::placeNotice(const std::string& notice, const std::optional<screens::Screen>& screen) {
    const double width = noticeWidth(panels_->measureNotice(notice));
    // A panel that was never placed counts as an empty rectangle at the origin.
    const screens::Rect panel = mainFrame_.value_or(screens::Rect{0, 0, 0, 0});
    std::optional<screens::Rect> visible;
    if (screen) visible = screen->visibleFrame;
    const auto frame = toWindowFrame(noticePanelFrame(panel, width, visible));
    panels_->showNotice(notice, *frame);
}

std::optional<screens::Rect> MacosVoiceStatusOverlay::toWindowFrame(const std::optional<screens::Rect>& frame) const {
    if (!frame) return std::nullopt;
    // Frames are kept y-up here and turned at the edge to the panels. The turn uses the primary
    // screen's height, whichever screen the panel is on.
    return screens::toTopLeftOrigin(*frame, screens::primaryHeight(services_.screens.screens()));
}

bool MacosVoiceStatusOverlay::cancelRecordingByEscape() {
    if (!acceptsEscapeCancellation_) return false;
    // Cleared before the handler is told, so a second Escape returns false until a new
    // presentation accepts it again.
    acceptsEscapeCancellation_ = false;
    tellHandler("cancelRecording");
    return true;
}

void MacosVoiceStatusOverlay::perform(OverlayAction action) {
    switch (action) {
    case OverlayAction::cancelRecording:
        return tellHandler("cancelRecording");
    case OverlayAction::finishRecording:
        return tellHandler("finishRecording");
    case OverlayAction::performPrimaryAction:
        if (!primaryAction_.empty()) tellHandler(primaryAction_);
        return;
    case OverlayAction::closeOverlay:
        return hide();
    case OverlayAction::copyResultText:
        return copyResultText();
    }
}

void MacosVoiceStatusOverlay::tellHandler(const std::string& action) {
    if (actionHandler_) actionHandler_(action);
}

// The user's own copy: no transient marker, so history and sync take it.
void MacosVoiceStatusOverlay::copyResultText() {
    // With no result the pasteboard keeps its contents and the capsule stays open.
    if (resultText_.empty()) return;
    services_.pasteboard.clearContents();
    (void)services_.pasteboard.setString(resultText_, pasteboard::kPlainTextType);
    hide();
}

}  // namespace orvane::host
