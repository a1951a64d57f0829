// The one Chinese/English badge of the process, shared by every controller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/scheduler.h"
#include "macos/DizadUzazar/controller/controller_id.h"
#include "macos/DizadUzazar/controller/language_badge_window.h"
#include "macos/DizadUzazar/panel/screen_rect.h"
#include "platform/screens/screens.h"
#include "platform/workspace/application_windows.h"

namespace orvane::ime {

// Where the badge goes for a caret rectangle: 6 below the caret, or 6 above it
// when that leaves the visible frame, kept 4 inside it (the right and top
// bounds winning). None without any screen.
std::optional<events::ScreenPoint> languageBadgeOrigin(const ScreenRect& caret, const screens::Screens& screens);

// Shown for 0.8 s at the caret after a language toggle. Remembers which
// controller showed it by identity only, so that only that controller hides
// it early; any hide forgets the owner. The revision, raised at every hide,
// keeps a stale dismissal from hiding a newer badge.
//
// Thread use: main thread only.
class InputLanguageIndicator {
public:
    enum class Mode { chinese, english };

    static constexpr base::Microseconds kShowDuration = std::chrono::milliseconds(800);

    // Every collaborator must outlive the indicator.
    InputLanguageIndicator(base::Scheduler& scheduler, const screens::Screens& screens,
                           workspace::ApplicationWindows& applicationWindows, LanguageBadgeWindow& window);
    ~InputLanguageIndicator();
    InputLanguageIndicator(const InputLanguageIndicator&) = delete;
    InputLanguageIndicator& operator=(const InputLanguageIndicator&) = delete;

    // Shows `mode` at the caret rectangle for 0.8 s, owned by `owner`.
    void show(Mode mode, const ScreenRect& caret, ControllerId owner);
    // Hides at once and forgets the owner.
    void hide();

    std::optional<ControllerId> owner() const { return owner_; }
    // The mode last shown while the badge is up; none once hidden.
    std::optional<Mode> shownMode() const { return shownMode_; }

    // What every controller does on its own events: hide only its own badge.
    void hideIfOwnedBy(ControllerId controller) {
        if (owner_ == controller) hide();
    }

private:
    void dismissIfStill(std::uint64_t revision);

    base::Scheduler& scheduler_;
    const screens::Screens& screens_;
    LanguageBadgeWindow& window_;
    base::TimerHandle dismissal_;
    std::optional<ControllerId> owner_;
    std::optional<Mode> shownMode_;
    std::uint64_t revision_ = 0;
    std::unique_ptr<workspace::Observation> deactivationObservation_;  // last: ends before the rest goes
};

}  // namespace orvane::ime
