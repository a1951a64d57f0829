// The language badge's window: where the indicator puts it, what it says,
// that it takes no input, and how it looks.
#include "macos/DizadUzazar/windows/qt_language_badge_window.h"

#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/DizadUzazar/controller/input_language_indicator.h"
#include "platform/screens/fake_screens.h"
#include "platform/workspace/fake_application_windows.h"
#include "tests/macos/DizadUzazar/windows/surface_screenshot.h"

namespace orvane::ime::testing {
namespace {

using namespace std::chrono_literals;
using Mode = InputLanguageIndicator::Mode;

// The real badge window is shown through the language indicator, which chooses its place, its text
// and when it goes away. The test walks through both modes in both themes, then checks the input
// flags and finally lets virtual time run until the badge is dismissed.
TEST(LanguageBadgeWindowTest, ShowsTheModeAtTheIndicatorsPlaceUntilDismissed) {
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    screens::FakeScreens screens(std::vector<screens::Screen>{{{0, 0, 1440, 900}, {0, 0, 1440, 875}}});
    workspace::FakeApplicationWindows applicationWindows;
    QtLanguageBadgeWindow window(screens);
    InputLanguageIndicator indicator(scheduler, screens, applicationWindows, window);
    for (const Theme theme : {Theme::light, Theme::dark}) {
        const ThemeScope scope(theme);
        for (const Mode mode : {Mode::chinese, Mode::english}) {
            // With y growing upwards, the badge's top edge is 354 + 40 = 394, which is 6 below the
            // caret's lower edge at 400. The same window is shown again in each round without
            // being hidden in between, so text and accessible name must both be replaced.
            indicator.show(mode, {300, 400, 2, 20}, ControllerId{1});
            ASSERT_TRUE(window.widget().isVisible());
            // (300, 354) y-up is (300, 900 - 354 - 40) from the top left.
            EXPECT_EQ(window.widget().geometry(), QRect(300, 506, 48, 40));
            const bool english = mode == Mode::english;
            EXPECT_EQ(window.text(), english ? QStringLiteral("英") : QStringLiteral("中"));
            EXPECT_EQ(window.widget().accessibleName(), english ? QStringLiteral("英文输入") : QStringLiteral("中文输入"));
            saveSurfaceScreenshot(window.widget(), english ? "ime-badge-english" : "ime-badge-chinese", theme);
        }
    }
    EXPECT_TRUE(window.widget().testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(window.widget().windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window.widget().windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // The first time the clock moves; during the loop no dismissal could fall due.
    scheduler.advanceBy(800ms);
    EXPECT_FALSE(window.widget().isVisible());
}

}  // namespace
}  // namespace orvane::ime::testing
