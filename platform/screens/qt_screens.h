// The screens of the Qt platform, flipped into y-up points.
#pragma once

#include "platform/screens/screens.h"

namespace orvane::screens {

// QScreen geometry and available geometry, flipped with the first screen's
// height; the main screen is the one under the focused window, else the primary.
// Needs a QGuiApplication.
class QtScreens final : public Screens {
public:
    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
};

}  // namespace orvane::screens
