// The shell's layout rules.
#pragma once

#include "app/ui/platform_profile.h"
#include "app/ui/state/app_ui_state.h"

namespace orvane::app::ui {

inline constexpr qreal kWorkbenchMinWidth = 760;
inline constexpr qreal kBottomBarKeyboardArea = 122;

// The workbench fills a root item at least 760 wide; narrower shows the tabs.
bool usesWorkbench(qreal rootWidth);

// The voice tab has no bottom bar.
bool showsBottomBar(AppTab tab);

// Which presses keep the keyboard focus in the narrow layout.
struct KeyboardArea {
    enum class Kind { bottomBand, wholeWindow };
    Kind kind = Kind::bottomBand;
    qreal bottomBandHeight = 0;  // of the window's bottom edge; 0: no band
};

// On the voice tab: the whole window where the system's keyboard serves the
// field, else none (the focused field alone decides); on the other tabs the
// bottom (inset + 122), so taps on the bottom bar never drop the focus.
KeyboardArea keyboardAreaFor(AppTab tab, qreal bottomInset, const PlatformProfile& platform);

}  // namespace orvane::app::ui
