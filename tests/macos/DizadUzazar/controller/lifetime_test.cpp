// What outlives what: clients calling back into the controller, sessions
// closed and clients destroyed while engine work and main-thread tasks are
// still under way. Run under AddressSanitizer by the sanitizer build.
#include <atomic>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"
#include "tests/macos/DizadUzazar/controller/support/decode_gate.h"
#include "tests/support/typing/us_key_map.h"

namespace orvane::ime::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CountingAnchor final : public CompositionAnchor {
public:
    ScreenRect anchorRect(imk::TextInputClient& /*client*/, const AnchorRequest& /*request*/) override {
        ++calls;
        return ScreenRect{100, 100, 2, 18};
    }
    std::vector<ScreenRect> screenFrames() const override { return {ScreenRect{0, 0, 1440, 900}}; }
    int calls = 0;
};

class Reentrancy : public ControllerTest {
protected:
    Reentrancy() { settle(); }
};

TEST_F(Reentrancy, AClientDeactivatingFromInsideSetMarkedTextStopsTheUpdate) {
    document().onNextCall("setMarkedText", typing::FakeTextDocument::HookTime::afterEffect,
                          [&] { input().deactivate(); });
    type("n");
    settle();
    EXPECT_EQ(text(), "n");  // inserted by the deactivation
    EXPECT_FALSE(panel().visible);
    EXPECT_THAT(decodedInputs(engine_), IsEmpty());
}

TEST_F(Reentrancy, AKeyTypedFromInsideSetMarkedTextWins) {
    auto anchor = std::make_unique<CountingAnchor>();
    CountingAnchor& anchorCalls = *anchor;
    rig_.context().setCompositionAnchor(std::move(anchor));
    document().onNextCall("setMarkedText", typing::FakeTextDocument::HookTime::afterEffect, [&] { type("i"); });
    type("n");
    EXPECT_EQ(anchorCalls.calls, 1);  // the outer update stopped once the inner one ran
    settle();
    EXPECT_EQ(marked(), "ni");
    EXPECT_THAT(decodedInputs(engine_), ElementsAre("ni"));
    EXPECT_THAT(panel().candidates, ElementsAre("你", "尼", "泥"));
}

TEST_F(Reentrancy, AClientDeactivatingFromInsideTheCommitEndsCleanly) {
    typeSettled("nihao");
    document().onNextCall("insertText", typing::FakeTextDocument::HookTime::afterEffect,
                          [&] { input().deactivate(); });
    press(Key::space);
    settle();
    EXPECT_EQ(text(), "你好");
    EXPECT_THAT(learning(), ElementsAre("select choose 你好 nihao"));
}

class Anchor : public ControllerTest {
protected:
    Anchor() {
        auto anchor = std::make_unique<CountingAnchor>();
        anchor_ = anchor.get();
        rig_.context().setCompositionAnchor(std::move(anchor));
        settle();
    }
    CountingAnchor* anchor_;
};

// The client whose application reports its caret slowly is asked once per
// composition while the rectangle stays usable; others on every change.
TEST_F(Anchor, TheSlowClientIsAskedOncePerComposition) {
    document().setBundleIdentifier("com.bot.pc.doubao.mac");
    input().activate();
    typeSettled("nih");
    EXPECT_EQ(anchor_->calls, 1);
    press(Key::space);
    typeSettled("ni");
    EXPECT_EQ(anchor_->calls, 2);
    EXPECT_EQ(panel().candidates.size(), 3u);
}

TEST_F(Anchor, OtherClientsAreAskedOnEveryChange) {
    typeSettled("nih");
    EXPECT_EQ(anchor_->calls, 3);
}

TEST(Lifetimes, ASessionClosedWhileItsDecodeRunsLeavesNothingBehind) {
    FakePinyinEngine engine;
    engine.setCandidates("n", {fakeCandidate("你", {"ni"}, 1, Kind::initials, 3)});
    engine.setCandidates("ni", {fakeCandidate("你", {"ni"}, 2, Kind::exact, 9)});
    engine.setCandidates("nihao", {fakeCandidate("你好", {"ni", "hao"}, 5, Kind::exact, 9)});
    DecodeGate gate;
    engine.setDecodeHook([&](std::string_view input) { gate.atDecode(input); });
    ControllerRig rig(engine, EngineThread::own);
    typing::FakeInputSystem& input = rig.input();
    ASSERT_TRUE(input.settleUntil([&] { return hasLine(rig.diagnostics().lines(), "complete-lexicon ready=true"); }));
    auto& sessionA = input.focused();

    // Another session with a result on screen, ready to learn a choice.
    auto& sessionB = input.open();
    input.activate();
    input.type("nihao");
    ASSERT_TRUE(input.settleUntil([&] { return input.panel().candidates.size() == 1; }));

    // A: one result posted and waiting on the main thread, one decode running.
    input.focus(sessionA);
    input.type("n");
    ASSERT_TRUE(rig.mainThread().waitForTask(std::chrono::seconds(30)));
    gate.closeFor("ni");
    input.type("i");
    gate.waitUntilEntered();

    // B's learning queued behind A's running decode.
    input.focus(sessionB);
    EXPECT_TRUE(input.press(Key::space));

    const std::weak_ptr<typing::FakeTextDocument> documentA = sessionA.documentHandle();
    input.close(sessionA);
    EXPECT_TRUE(documentA.expired());
    gate.open();
    ASSERT_TRUE(input.settleUntil([&] { return engine.learningLog().size() == 1; }));
    rig.mainThread().pump();  // A's posted results find no controller
    EXPECT_THAT(engine.learningLog(), ElementsAre("select choose 你好 nihao"));
    EXPECT_EQ(rig.server().sessionCount(), 1u);
}

TEST(Lifetimes, AClientDestroyedBeforeTheQueuedResultArrives) {
    FakePinyinEngine engine;
    engine.setCandidates("nihao", {fakeCandidate("你好", {"ni", "hao"}, 5, Kind::exact, 9)});
    ControllerRig rig(engine);
    rig.input().settle();
    auto& framework = rig.input().focused().framework();
    std::weak_ptr<typing::FakeTextDocument> gone;
    {
        // A client of its own, not the session's: only the keys' senders hold it.
        auto client = typing::FakeTextDocument::create();
        gone = client;
        const imk::Sender sender = imk::Sender::client(client);
        framework.activateServer(sender);
        for (const char c : std::string("nihao")) framework.handleEvent(typing::keyDownTyping(c).value(), sender);
        framework.handleEvent(typing::keyDown(Key::space), sender);  // waits for the result
    }
    ASSERT_TRUE(gone.expired());
    rig.input().settle();  // the decode, then its result with the waiting commit
    EXPECT_TRUE(hasLine(rig.diagnostics().lines(), "commit failed reason=missing-client output=2"));
    EXPECT_EQ(rig.document().textUtf8(), "");  // the session's own document was never the client
}

}  // namespace
}  // namespace orvane::ime::testing
