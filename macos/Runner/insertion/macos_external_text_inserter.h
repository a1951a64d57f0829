// Types dictated text into the application that had the focus: the text
// goes on the pasteboard, the application comes to the front, Command-V is
// posted to it, and the user's own pasteboard contents come back after.
#pragma once

#include "base/scheduler.h"
#include "macos/Runner/host_components.h"
#include "platform/accessibility/accessibility.h"
#include "platform/accessibility/focused_element_probe.h"
#include "platform/events/synthetic_keyboard.h"
#include "platform/pasteboard/pasteboard.h"
#include "platform/workspace/running_applications.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::host {

// Main thread only. The delayed paste and restore are timers owned here: they
// never run once the inserter is gone.
class MacosExternalTextInserter final : public ExternalTextInserter {
public:
    static constexpr base::Microseconds kPasteDelay = std::chrono::milliseconds(280);
    static constexpr base::Microseconds kRestoreDelay = std::chrono::milliseconds(1800);
    // Command-V.
    static constexpr std::uint16_t kVKeyCode = 9;
    static constexpr std::uint64_t kCommandOnlyFlags = 0x100000;

    struct PasteboardSnapshot {
        std::vector<pasteboard::Item> items;
    };

    struct Services {
        workspace::RunningApplications& applications;
        accessibility::Accessibility& accessibility;
        accessibility::FocusedElementProbe& focusedElements;
        pasteboard::Pasteboard& pasteboard;
        events::SyntheticKeyboard& keyboard;
        base::Scheduler& scheduler;
    };

    explicit MacosExternalTextInserter(Services services) : services_(services) {}

    channels::ValueMap insert(const std::string& text) override;
    void rememberTargetApplication(const std::optional<workspace::RunningApplication>& application) override;
    std::optional<workspace::RunningApplication> currentTargetApplication();

    std::optional<std::int32_t> targetProcessIdentifier() const { return targetProcessIdentifier_; }

private:
    // A restore still to come, and the contents it owes the user.
    struct PendingRestore {
        PasteboardSnapshot snapshot;
        std::int64_t expectedChangeCount = 0;
        base::TimerHandle timer;
    };

    bool isHostItself(const workspace::RunningApplication& application) const;
    bool hasFocusedEditableTextTarget(std::int32_t processIdentifier);
    bool isEditableTextElement(accessibility::ElementId element);
    PasteboardSnapshot snapshotPasteboard() const;
    PasteboardSnapshot takeOverOwedSnapshot();
    bool postPasteShortcut(std::int32_t processIdentifier);
    void restorePasteboard(const PasteboardSnapshot& snapshot, std::int64_t expectedChangeCount);
    void schedulePaste(std::int32_t processIdentifier);

    Services services_;
    std::optional<std::int32_t> targetProcessIdentifier_;
    std::vector<base::TimerHandle> pendingPastes_;
    std::optional<PendingRestore> pendingRestore_;
};

}  // namespace orvane::host
