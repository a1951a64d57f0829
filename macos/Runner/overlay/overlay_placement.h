// Where the capsules go, in y-up screen points: the main capsule near the
// bottom of the screen under the mouse, the notice just above it.
#pragma once

#include "macos/Runner/overlay/overlay_presentation.h"
#include "platform/events/system_input_state.h"
#include "platform/screens/screens.h"

#include <optional>

namespace orvane::host {

// The screen whose frame holds the mouse, else the main screen, else the
// first, else none.
std::optional<screens::Screen> overlayScreen(const screens::Screens& screens, events::ScreenPoint mouse);

// Centred on the visible frame, 38 above its bottom, at most its width less 48.
screens::Rect mainPanelFrame(const screens::Rect& visibleFrame, OverlaySize size);

// Centred 8 above `panel`; with a screen, held 16 inside its visible left and
// right edges and 16 below its top.
screens::Rect noticePanelFrame(const screens::Rect& panel, double width,
                               const std::optional<screens::Rect>& visibleFrame);

}  // namespace orvane::host
