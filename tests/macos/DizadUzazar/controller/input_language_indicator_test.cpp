// The language badge in virtual time: its dismissal, its placement, its
// owner, and the hides that forget the owner.
#include "macos/DizadUzazar/controller/input_language_indicator.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/screens/fake_screens.h"
#include "platform/workspace/fake_application_windows.h"
#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"
#include "tests/support/input_method/recording_badge_window.h"

namespace orvane::ime::testing {
namespace {

using namespace std::chrono_literals;
using Mode = InputLanguageIndicator::Mode;
using Shown = RecordingBadgeWindow::Shown;

constexpr ControllerId kFirst{1};
constexpr ControllerId kSecond{2};
// x, y, width and height, with y growing upward, so a badge below the caret has the smaller y and
// one above it adds the caret's height of 20.
const ScreenRect kCaret{300, 400, 2, 20};

class LanguageIndicatorTest : public ::testing::Test {
protected:
    base::VirtualClock clock_;
    base::VirtualScheduler scheduler_{clock_};
    screens::FakeScreens screens_{{kLaptopScreen}};
    workspace::FakeApplicationWindows applicationWindows_;
    RecordingBadgeWindow window_;
    // Declared last, so it is destroyed before the scheduler, the window and the other fakes it
    // was given. The pointer lets a test destroy it earlier and watch what it leaves behind.
    std::unique_ptr<InputLanguageIndicator> indicator_ =
        std::make_unique<InputLanguageIndicator>(scheduler_, screens_, applicationWindows_, window_);
};

TEST_F(LanguageIndicatorTest, ShowsTheModeBelowTheCaretWithItsAccessibleName) {
    indicator_->show(Mode::chinese, kCaret, kFirst);
    EXPECT_EQ(window_.shown(), (Shown{"中", "中文输入", {300, 354}}));  // 400 - 40 - 6
    EXPECT_EQ(indicator_->owner(), kFirst);
    indicator_->show(Mode::english, kCaret, kFirst);
    EXPECT_EQ(window_.shown(), (Shown{"英", "英文输入", {300, 354}}));
}

TEST_F(LanguageIndicatorTest, TwoShowsHalfASecondApartHide800MsAfterTheSecond) {
    indicator_->show(Mode::english, kCaret, kFirst);
    scheduler_.advanceBy(500ms);
    indicator_->show(Mode::chinese, kCaret, kSecond);
    // The second show starts the 800 ms anew: it came at 500, so the badge must last to 1300. Had
    // the first timer survived, the badge would be gone at 800, well before this check at 1299.
    scheduler_.advanceBy(799ms);  // 1.299 s after the first
    ASSERT_TRUE(window_.shown().has_value());
    EXPECT_EQ(window_.shown()->text, "中");
    EXPECT_EQ(indicator_->owner(), kSecond);
    scheduler_.advanceBy(1ms);
    EXPECT_FALSE(window_.shown().has_value());
    EXPECT_EQ(indicator_->owner(), std::nullopt);
}

TEST_F(LanguageIndicatorTest, AStaleDismissalLeavesANewerBadgeAlone) {
    indicator_->show(Mode::english, kCaret, kFirst);
    // Times from the first show: hidden at 0, shown again at 400, checked at 800, gone at 1200.
    // The check at 800 fails if the old timer still acts on the new badge.
    indicator_->hide();
    scheduler_.advanceBy(400ms);
    indicator_->show(Mode::chinese, kCaret, kFirst);
    scheduler_.advanceBy(400ms);  // the first dismissal's time: cancelled, and stale anyway
    EXPECT_TRUE(window_.shown().has_value());
    scheduler_.advanceBy(400ms);
    EXPECT_FALSE(window_.shown().has_value());
}

TEST_F(LanguageIndicatorTest, IsPlacedInsideTheVisibleFrameOfTheCaretsScreen) {
    // The visible frame is 25 shorter than the screen, at the top, and its origin is off zero on
    // both axes, so limits taken from the main screen would give wrong positions here.
    const screens::Screen second{{1440, 100, 1024, 768}, {1440, 100, 1024, 743}};
    screens_.setScreens({kLaptopScreen, second});
    struct Case {
        const char* name;
        ScreenRect caret;
        events::ScreenPoint origin;
    };
    // Below the caret is the first choice. At y 20 that gives 20 - 40 - 6 = -26, under the frame,
    // so the badge goes above: 20 + 20 + 6 = 46. On the second screen 110 - 46 = 64 lies under its
    // bottom of 100, so it goes to 110 + 20 + 6 = 136. A caret off every screen is held by the
    // limits of the main frame, 4 inside its right and top edges.
    const std::vector<Case> cases = {
        {"near the bottom: above the caret", {300, 20, 2, 20}, {300, 46}},
        {"near the right edge: pulled left", {1430, 400, 2, 20}, {1388, 354}},  // 1440 - 48 - 4
        {"near the left edge: 4 inside", {1, 400, 2, 20}, {4, 354}},
        {"on the second screen", {1500, 500, 2, 20}, {1500, 454}},
        {"near the second screen's bottom", {2000, 110, 2, 20}, {2000, 136}},
        {"off every screen: the main one", {5000, 5000, 2, 20}, {1388, 831}},  // 875 - 40 - 4
    };
    for (const Case& c : cases) {
        indicator_->show(Mode::chinese, c.caret, kFirst);
        ASSERT_TRUE(window_.shown().has_value()) << c.name;
        EXPECT_EQ(window_.shown()->origin, c.origin) << c.name;
    }
}

TEST_F(LanguageIndicatorTest, WithoutScreensNothingShowsButTheOwnerIsSet) {
    screens_.setScreens({});
    // Ownership is taken even when no badge can be placed, so owner() does not prove that one is
    // visible.
    indicator_->show(Mode::english, kCaret, kFirst);
    EXPECT_FALSE(window_.shown().has_value());
    EXPECT_EQ(indicator_->owner(), kFirst);
}

TEST_F(LanguageIndicatorTest, AnyApplicationsDeactivationHidesItAndForgetsTheOwner) {
    indicator_->show(Mode::english, kCaret, kFirst);
    applicationWindows_.deactivateApplication();
    EXPECT_FALSE(window_.shown().has_value());
    EXPECT_EQ(indicator_->owner(), std::nullopt);
}

TEST_F(LanguageIndicatorTest, OnlyItsOwnerHidesItEarly) {
    indicator_->show(Mode::english, kCaret, kFirst);
    // A call for another controller changes nothing, so one that gives up the badge late cannot
    // remove the badge of its successor.
    indicator_->hideIfOwnedBy(kSecond);
    EXPECT_TRUE(window_.shown().has_value());
    indicator_->hideIfOwnedBy(kFirst);
    EXPECT_FALSE(window_.shown().has_value());
    EXPECT_EQ(indicator_->owner(), std::nullopt);
}

TEST_F(LanguageIndicatorTest, GoingAwayHidesTheBadgeAndEndsItsObservationAndTimer) {
    indicator_->show(Mode::english, kCaret, kFirst);
    indicator_.reset();
    EXPECT_FALSE(window_.shown().has_value());
    EXPECT_EQ(applicationWindows_.observationCount(), 0u);
    scheduler_.advanceBy(1s);  // the dismissal must not run on a destroyed indicator (ASan)
}

// A controller destroyed while it owns the badge hides it first.
TEST_F(ControllerTest, AControllerClosedWhileOwningTheBadgeHidesIt) {
    InputLanguageIndicator& indicator = rig_.context().languageIndicator();
    indicator.show(Mode::english, kCaret, controller().id());
    ASSERT_TRUE(rig_.surfaces().badge().shown().has_value());
    input().close(input().focused());
    EXPECT_FALSE(rig_.surfaces().badge().shown().has_value());
    EXPECT_EQ(indicator.owner(), std::nullopt);
}

}  // namespace
}  // namespace orvane::ime::testing
