// The floating status capsule of a dictation: the library drives it with
// "updateVoiceStatusOverlay"; its buttons and Escape report back through one
// action handler.
#pragma once

#include "base/scheduler.h"
#include "macos/Runner/host_components.h"
#include "macos/Runner/overlay/overlay_arguments.h"
#include "macos/Runner/overlay/overlay_panels.h"
#include "platform/events/system_input_state.h"
#include "platform/pasteboard/pasteboard.h"
#include "platform/screens/screens.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvane::host {

// Main thread only. Every update and hide moves the generation; drawing waits
// for the next turn of the main loop and only the newest presentation draws.
// Queued work is owned by timers here, so none runs once the overlay is gone.
class MacosVoiceStatusOverlay final : public VoiceStatusOverlay {
public:
    struct Services {
        base::Scheduler& scheduler;
        pasteboard::Pasteboard& pasteboard;
        const screens::Screens& screens;
        const events::SystemInputState& systemInput;
    };

    MacosVoiceStatusOverlay(Services services, std::unique_ptr<OverlayPanels> panels);
    ~MacosVoiceStatusOverlay() override;

    bool update(const channels::ValueMap* arguments) override;
    void hide() override;
    void setActionHandler(ActionHandler handler) override { actionHandler_ = std::move(handler); }
    bool cancelRecordingByEscape() override;

    // The buttons.
    void perform(OverlayAction action);

    bool acceptsEscapeCancellation() const { return acceptsEscapeCancellation_; }
    const std::string& resultText() const { return resultText_; }
    std::uint64_t presentationGeneration() const { return presentationGeneration_; }
    // How many presentations were drawn so far.
    std::uint64_t drawCount() const { return drawCount_; }
    // The last presentation drawn.
    const std::optional<OverlayPresentation>& lastPresentation() const { return lastPresentation_; }

private:
    void present(const OverlayArguments& arguments, std::uint64_t generation);
    void placeNotice(const std::string& notice, const std::optional<screens::Screen>& screen);
    void queue(base::Scheduler::Callback work);
    void tellHandler(const std::string& action);
    void copyResultText();
    std::optional<screens::Rect> toWindowFrame(const std::optional<screens::Rect>& frame) const;

    Services services_;
    std::unique_ptr<OverlayPanels> panels_;
    std::string resultText_;
    std::string primaryAction_;
    std::uint64_t presentationGeneration_ = 0;
    bool acceptsEscapeCancellation_ = false;
    ActionHandler actionHandler_;
    std::vector<base::TimerHandle> queued_;
    std::optional<screens::Rect> mainFrame_;  // y-up, once placed
    std::optional<OverlayPresentation> lastPresentation_;
    std::uint64_t drawCount_ = 0;
};

}  // namespace orvane::host
