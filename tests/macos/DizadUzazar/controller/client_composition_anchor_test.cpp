// The caret anchor: the probe order, the usable test, the special client's
// front window and the mouse fallback, with their diagnostics lines.
#include "macos/DizadUzazar/controller/client_composition_anchor.h"

#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "platform/events/fake_system_input_state.h"
#include "platform/screens/fake_screens.h"
#include "platform/workspace/fake_application_windows.h"
#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"
#include "tests/support/input_method/recording_diagnostics.h"
#include "tests/support/typing/fake_text_document.h"

namespace orvane::ime::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks where the composition window is anchored. The anchor asks the client document for the
// caret rectangle at a list of character indexes, takes the first usable one and otherwise falls
// back to the mouse. The special client adds its own window as a further limit. The rectangle test
// and the probe order are checked on their own first, then the whole anchor over fake screens,
// windows and mouse, and finally through the controller, to count how often a client is probed
// while typing.
constexpr std::int64_t kNone = imk::kNotFound;
constexpr const char* kSpecialBundle = "com.bot.pc.doubao";

TEST(CompositionRectUsable, NeedsAFiniteRectTallerThanOneNearSomeScreen) {
    // One screen with its origin at the bottom left. A rectangle 10 wide at x = -160 ends at -150,
    // which is near enough; at x = -180 it ends at -170, which is not. Above the screen, 1050 and
    // 1070 lie 150 and 170 past the top at 900.
    const std::vector<ScreenRect> screens = {{0, 0, 1440, 900}};
    struct Case {
        const char* name;
        ScreenRect rect;
        bool usable;
    };
    // Both need a test for finiteness: comparisons with NaN are false, and an infinite height
    // would pass as taller than one.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"an on-screen caret", {100, 100, 2, 20}, true},
        {"1 high", {100, 100, 2, 1}, false},
        {"1.5 high", {100, 100, 2, 1.5}, true},
        {"zero", {0, 0, 0, 0}, false},
        {"150 left of the screen", {-160, 100, 10, 20}, true},
        {"170 left of the screen", {-180, 100, 10, 20}, false},
        {"150 above the screen", {100, 1050, 2, 20}, true},
        {"170 above the screen", {100, 1070, 2, 20}, false},
        {"NaN x", {nan, 100, 2, 20}, false},
        {"infinite height", {100, 100, 2, infinity}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isUsableCompositionRect(c.rect, screens), c.usable) << c.name;
    EXPECT_FALSE(isUsableCompositionRect({100, 100, 2, 20}, {})) << "no screens: nothing usable";
}

TEST(CompositionProbeOrder, SelectionMarkedTextLastKeyThenZeroEachOnce) {
    using Anchor = ClientCompositionAnchor;
    // The arguments are selection, marked range and buffer length. Selection 0 gives 0, and the
    // index before it would be negative and is dropped. Length 3 gives its last index, 2, and the
    // closing 0 is already in the list.
    EXPECT_THAT(Anchor::probeIndexes({0, 0}, {kNone, 0}, 3), ElementsAre(0, 2));
    // The selection 12, the index before it, the marked start 10, the last buffer index 2 - 1 = 1,
    // then 0.
    EXPECT_THAT(Anchor::probeIndexes({12, 0}, {10, 2}, 2), ElementsAre(12, 11, 10, 1, 0));
    // Neither missing range gives an index, and an empty buffer has no last one, so only the
    // closing 0 remains.
    EXPECT_THAT(Anchor::probeIndexes({kNone, 0}, {kNone, 0}, 0), ElementsAre(0));
    // The buffer's last index is 1 - 1 = 0, the same as the closing 0, and is probed once.
    EXPECT_THAT(Anchor::probeIndexes({5, 0}, {3, 0}, 1), ElementsAre(5, 4, 3, 0));
}

class CompositionAnchorTest : public ::testing::Test {
protected:
    // A mouse place that none of the caret rectangles use, so a fallback is plain to see in the
    // result.
    CompositionAnchorTest() { systemInput_.setMouseLocation({700, 450}); }

    ScreenRect anchor(ClientKind kind, std::int64_t bufferUnits = 2) {
        return anchor_.anchorRect(*document_, {.bufferUnits = bufferUnits, .client = kind});
    }
    // Reads the indexes back from the recorded calls in the order they were made, so tests can
    // check both the order and where probing stopped.
    std::vector<std::int64_t> probedIndexes() const {
        std::vector<std::int64_t> indexes;
        for (const auto& call : document_->calls()) {
            if (call.name == "attributesForCharacterIndex") indexes.push_back(std::stoll(call.arguments));
        }
        return indexes;
    }
    // The special client's window: (100, 100, 800, 600) from the top left,
    // (100, 200, 800, 600) in y-up points, behind another application's.
    void showSpecialWindow() {
        applicationWindows_.setRunningApplication(kSpecialBundle, 42);
        // The first four windows must each be passed over: another process, a layer other than 0,
        // a width of only 90, and no known owner. The fifth is the host window. Its y-up origin is
        // 900 - (100 + 600) = 200.
        applicationWindows_.setOnScreenWindows(std::vector<workspace::WindowInfo>{
            {.ownerProcessId = 7, .layer = 0, .bounds = imk::Rect{0, 0, 1440, 900}},
            {.ownerProcessId = 42, .layer = 3, .bounds = imk::Rect{0, 0, 300, 300}},
            {.ownerProcessId = 42, .layer = 0, .bounds = imk::Rect{0, 0, 90, 400}},
            {.ownerProcessId = std::nullopt, .layer = 0, .bounds = imk::Rect{0, 0, 500, 500}},
            {.ownerProcessId = 42, .layer = 0, .bounds = imk::Rect{100, 100, 800, 600}},
        });
        // The document's bundle identifier is the link to the running application, and its process
        // id 42 is the link to the windows.
        document_->setBundleIdentifier(kSpecialBundle);
    }

    base::VirtualClock clock_;
    RecordingDiagnostics diagnostics_{clock_};
    screens::FakeScreens screens_{{kLaptopScreen}};
    workspace::FakeApplicationWindows applicationWindows_;
    events::FakeSystemInputState systemInput_;
    // Takes the fakes declared above, so it must stay below them; tests change the fakes later and
    // the anchor sees it.
    ClientCompositionAnchor anchor_{screens_, applicationWindows_, systemInput_, diagnostics_};
    std::shared_ptr<typing::FakeTextDocument> document_ =
        typing::FakeTextDocument::create({.text = u"0123456789abcdef", .selection = imk::Range{12, 0}});
};

TEST_F(CompositionAnchorTest, TheFirstUsableProbedRectangleWinsAndEachProbeIsTraced) {
    document_->setMarkedText({u"ni", {}}, {2, 0}, {10, 2});  // marked (10, 2), caret at 12
    // Drops the calls made while setting the marked text, so that only the anchor's own probes are
    // counted.
    document_->clearCalls();
    document_->setCaretRectangles(typing::onlyIndexCarets(10, {300.7, 400.2, 2, 20}));
    EXPECT_EQ(anchor(ClientKind::ordinary), (ScreenRect{300.7, 400.2, 2, 20}));
    // Index 10 is the first with a real rectangle, so the remaining indexes, 1 and 0, are not
    // asked for.
    EXPECT_THAT(probedIndexes(), ElementsAre(12, 11, 10));
    // Every probe leaves a line, including those that failed. The origin is printed without its
    // fraction, 300.7 as 300, while the returned rectangle keeps it.
    EXPECT_THAT(diagnostics_.lines(), ElementsAre("composition-anchor index=12 selected=12:0 marked=10:2 rect=0,0",
                                                  "composition-anchor index=11 selected=12:0 marked=10:2 rect=0,0",
                                                  "composition-anchor index=10 selected=12:0 marked=10:2 rect=300,400"));
}

TEST_F(CompositionAnchorTest, NothingUsableFallsBackToTheMouse) {
    document_->setCaretRectangles(typing::zeroCarets());
    EXPECT_EQ(anchor(ClientKind::ordinary), (ScreenRect{700, 450, 16, 20}));
    // With no marked text, the range location is the not-found value, printed as the plain number.
    EXPECT_THAT(diagnostics_.lines().back(),
                "composition-anchor fallback=mouse selected=12:0 marked=9223372036854775807:0");
}

TEST_F(CompositionAnchorTest, OffScreenCaretsCountWithin160OfAScreen) {
    // The right edge is -160 + 10 = -150, within the margin of 160; the second rectangle ends at
    // -170 and is given up for the mouse.
    document_->setCaretRectangles(typing::monospaceCarets({-160, 300, 10, 20}, 0));
    EXPECT_EQ(anchor(ClientKind::ordinary), (ScreenRect{-160, 300, 10, 20}));
    document_->setCaretRectangles(typing::monospaceCarets({-180, 300, 10, 20}, 0));
    EXPECT_EQ(anchor(ClientKind::ordinary), (ScreenRect{700, 450, 16, 20}));
}

TEST_F(CompositionAnchorTest, WhileTheTraceIsOffNoLineIsWritten) {
    diagnostics_.setTrace(Trace::off);
    document_->setCaretRectangles(typing::zeroCarets());
    (void)anchor(ClientKind::ordinary);
    EXPECT_THAT(diagnostics_.lines(), IsEmpty());
}

TEST_F(CompositionAnchorTest, TheSpecialClientsFirstCharacterCountsInsideItsWindow) {
    showSpecialWindow();
    ASSERT_EQ(anchor_.hostWindowFrame(*document_), (ScreenRect{100, 200, 800, 600}));
    // Only index 0 has a rectangle, and it lies well inside the window, which spans x 100 to 900
    // and y 200 to 800.
    document_->setCaretRectangles(typing::onlyIndexCarets(0, {150, 500, 2, 20}));
    EXPECT_EQ(anchor(ClientKind::windowChecked), (ScreenRect{150, 500, 2, 20}));
    // For this client index 0 goes first, ahead of the selection, and a good answer there ends the
    // probing.
    EXPECT_THAT(probedIndexes(), ElementsAre(0));
    EXPECT_THAT(diagnostics_.lines(), IsEmpty());
}

TEST_F(CompositionAnchorTest, TheSpecialClientsRectangleUnderTheTitleBarIsRejected) {
    showSpecialWindow();
    // Index 0 ends at 780, within 28 of the window's top (800); index 12 lies inside.
    document_->setCaretRectangles([](std::int64_t index) {
        // The title bar area starts at 800 - 28 = 772, and this rectangle reaches 760 + 20 = 780.
        // It is on the screen, so only the window check can reject it.
        if (index == 0) return imk::Rect{150, 760, 2, 20};
        if (index == 12) return imk::Rect{150, 400, 2, 20};
        return imk::Rect{};
    });
    EXPECT_EQ(anchor(ClientKind::windowChecked), (ScreenRect{150, 400, 2, 20}));
    // After the rejected first character, the usual order takes over, beginning with the selection
    // at 12.
    EXPECT_THAT(probedIndexes(), ElementsAre(0, 12));
}

TEST_F(CompositionAnchorTest, TheSpecialClientsMouseFallbackStaysInItsWindow) {
    showSpecialWindow();
    document_->setCaretRectangles(typing::zeroCarets());
    systemInput_.setMouseLocation({50, 50});
    // The mouse is outside the window (100, 200, 800, 600), so the anchor is placed at x = 100 +
    // 800 / 2 = 500 and y = 200 + 100 = 300. It is 1 wide here, not 16 as in the ordinary
    // fallback.
    EXPECT_EQ(anchor(ClientKind::windowChecked), (ScreenRect{500, 300, 1, 20})) << "outside: mid x, bottom + 100";
    systemInput_.setMouseLocation({300, 400});
    EXPECT_EQ(anchor(ClientKind::windowChecked), (ScreenRect{300, 400, 1, 20})) << "inside the inner area";
}

TEST_F(CompositionAnchorTest, WithoutAHostTheSpecialClientIsLikeAnyOther) {
    document_->setBundleIdentifier(kSpecialBundle);
    document_->setCaretRectangles(typing::zeroCarets());
    // Each missing link, first the application and then the window list, leads back to the
    // ordinary 16 wide mouse rectangle.
    EXPECT_EQ(anchor(ClientKind::windowChecked), (ScreenRect{700, 450, 16, 20})) << "no running application";
    applicationWindows_.setRunningApplication(kSpecialBundle, 42);
    applicationWindows_.setOnScreenWindows(std::nullopt);
    EXPECT_EQ(anchor(ClientKind::windowChecked), (ScreenRect{700, 450, 16, 20})) << "no window list";
    screens_.setScreens({});
    EXPECT_EQ(anchor_.hostWindowFrame(*document_), std::nullopt) << "no screens";
}

// Through the controller: the special client is probed once per composition.
class SpecialClientTyping : public ControllerTest {
protected:
    // The client is activated again after its identifier changes, so that the new session starts
    // with it. Calls are cleared last, or those from the activation would count as probes.
    SpecialClientTyping() {
        document().setBundleIdentifier(kSpecialBundle);
        input().deactivate();
        input().activate();
        settle();
        document().clearCalls();
    }
    int probes() {
        int count = 0;
        for (const auto& call : document().calls()) count += call.name == "attributesForCharacterIndex" ? 1 : 0;
        return count;
    }
};

TEST_F(SpecialClientTyping, IsProbedOnceWhileItsRectangleIsUsable) {
    type("n");
    EXPECT_GT(probes(), 0);
    // Separates the two keys: the first must probe, the second must reuse the rectangle already
    // found for this composition.
    document().clearCalls();
    type("i");
    EXPECT_EQ(probes(), 0);
    EXPECT_TRUE(hasLine(lines(), "latency phase=anchor"));
}

// The counterpart to the test above: for an ordinary client the second key asks the document
// again, so no rectangle is kept between updates.
TEST_F(ControllerTest, AnOrdinaryClientIsProbedAtEveryUpdate) {
    type("n");
    document().clearCalls();
    type("i");
    int probes = 0;
    for (const auto& call : document().calls()) probes += call.name == "attributesForCharacterIndex" ? 1 : 0;
    EXPECT_GT(probes, 0);
}

}  // namespace
}  // namespace orvane::ime::testing
