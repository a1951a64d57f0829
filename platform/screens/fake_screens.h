// Screens a test lays out as it likes.
#pragma once

#include <utility>

#include "platform/screens/screens.h"

namespace orvane::screens {

// Any layout, also none at all or a second screen whose origin is not zero.
// The main screen is the first unless set. Main thread only.
class FakeScreens final : public Screens {
public:
    FakeScreens() = default;
    explicit FakeScreens(std::vector<Screen> screens) : screens_(std::move(screens)) {}

    std::vector<Screen> screens() const override { return screens_; }
    std::optional<Screen> mainScreen() const override {
        if (screens_.empty()) return std::nullopt;
        return screens_.at(mainIndex_);
    }

    void setScreens(std::vector<Screen> screens) {
        screens_ = std::move(screens);
        mainIndex_ = 0;
    }
    void setMainIndex(std::size_t index) { mainIndex_ = index; }

private:
    std::vector<Screen> screens_;
    std::size_t mainIndex_ = 0;
};

}  // namespace orvane::screens
