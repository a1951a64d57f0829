// A language badge window that remembers what it shows.
#pragma once

#include <optional>
#include <string>

#include "macos/DizadUzazar/controller/language_badge_window.h"

namespace orvane::ime::testing {

// Main thread only.
class RecordingBadgeWindow final : public LanguageBadgeWindow {
public:
    struct Shown {
        std::string text;
        std::string accessibleName;
        events::ScreenPoint origin;

        friend bool operator==(const Shown&, const Shown&) = default;
    };

    void showBadge(const std::string& text, const std::string& accessibleName, events::ScreenPoint origin) override {
        shown_ = Shown{text, accessibleName, origin};
        ++showCount_;
    }
    void hideBadge() override { shown_.reset(); }

    // What is on screen now; none while hidden.
    const std::optional<Shown>& shown() const { return shown_; }
    int showCount() const { return showCount_; }

private:
    std::optional<Shown> shown_;
    int showCount_ = 0;
};

}  // namespace orvane::ime::testing
