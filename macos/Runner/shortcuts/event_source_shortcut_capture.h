// Recording a new shortcut: while it runs, its own tap and in-app monitor
// swallow every key, modifier and extra-button event, and each press is
// recorded with its label.
#pragma once

#include "macos/Runner/host_components.h"
#include "platform/events/event_source.h"

#include <memory>

namespace orvane::host {

// Main thread only.
class EventSourceShortcutCapture final : public ShortcutCapture {
public:
    // Key-down, key-up, modifier change, extra button down and up.
    static constexpr events::EventMask kCaptureMask = 0x6001c00;

    explicit EventSourceShortcutCapture(events::EventSource& source) : source_(source) {}
    ~EventSourceShortcutCapture() override;

    void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    bool begin() override;
    std::optional<ShortcutPreset> draft() const override { return draft_; }
    KeyCodeSet heldModifierKeyCodes() const override { return pressedModifierKeyCodes_; }
    void end() override;

    bool isCapturing() const { return tap_ != nullptr; }

private:
    events::Delivery handleShortcutCaptureEventTap(std::uint32_t type, const events::EventRecord* event);
    void handleShortcutCaptureEvent(const events::EventRecord& event);
    void recordKeyDown(const events::EventRecord& event);
    void recordModifierChange(const events::EventRecord& event);
    void recordMouseDown(const events::EventRecord& event);
    void record(ShortcutPreset shortcut);

    events::EventSource& source_;
    Handlers handlers_;
    std::unique_ptr<events::EventTap> tap_;
    std::unique_ptr<events::EventMonitor> monitor_;
    KeyCodeSet pressedModifierKeyCodes_;
    std::optional<ShortcutPreset> draft_;
};

}  // namespace orvane::host
