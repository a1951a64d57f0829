// The shell's breakpoint, bar and keyboard-area rules.
#include "app/ui/shell_layout.h"

namespace orvane::app::ui {

// Answers layout questions from the arguments alone, with no stored state, so callers must ask
// again when the tab or width changes.
bool usesWorkbench(qreal rootWidth) { return rootWidth >= kWorkbenchMinWidth; }

bool showsBottomBar(AppTab tab) { return tab != AppTab::voice; }

KeyboardArea keyboardAreaFor(AppTab tab, qreal bottomInset, const PlatformProfile& platform) {
    if (tab == AppTab::voice) {
        if (platform.usesNativeMobileKeyboard()) return {.kind = KeyboardArea::Kind::wholeWindow};
        return {};
    }
    // An inset of 34 would give a band of 34 + 122 = 156.
    return {.bottomBandHeight = bottomInset + kBottomBarKeyboardArea};
}

}  // namespace orvane::app::ui
