// The typing harness driving a small controller through the real server: key
// events, senders, the settle loop over main thread, engine queue and
// virtual time, and sessions ending.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <thread>

#include "base/lifetime_guard.h"
#include "base/manual_main_thread_poster.h"
#include "base/virtual_clock.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "platform/input_method_kit/server.h"
#include "tests/support/typing/fake_input_system.h"
#include "tests/support/typing/settle_loops.h"

namespace orvane::testing::typing {
namespace {

using imk::KeyHandling;

// Marks typed letters (a key passed on ends the composition); "decodes" them to upper case on the engine queue,
// hands the result back through the main-thread poster, and commits it on
// Space once it has arrived (Space passes on before). Escape starts a 100 ms
// timer that clears the composition.
class UpperCaseController final : public imk::InputController {
public:
    // All four are references, so whatever they name has to outlive the controller. The fixture
    // arranges this by declaring them before the server and the harness.
    struct Collaborators {
        base::MainThreadPoster& poster;
        engine::JobQueue& queue;
        base::Scheduler& scheduler;
        std::vector<std::string>& log;
    };
    UpperCaseController(const imk::BaseInitialization& base, Collaborators collaborators)
        : InputController(base), c_(collaborators) {}

    void activateServer(const imk::Sender& sender) override { c_.log.push_back("activate " + kind(sender)); }
    void deactivateServer(const imk::Sender& sender) override { c_.log.push_back("deactivate " + kind(sender)); }
    void commitComposition(const imk::Sender& sender) override { c_.log.push_back("commit " + kind(sender)); }
    std::u16string composedString(const imk::Sender&) override { return buffer_; }

    // Decides for each key whether the controller keeps it or the application gets it. Letters
    // grow the composition and ask for a decode, Space commits a matching result, Escape starts
    // the clearing timer, and other keys end the composition and are passed on.
    KeyHandling handleEvent(const imk::KeyEvent& event, const imk::Sender& sender) override {
        const auto client = sender.textInputClient();
        // With no client to write to or no character to judge, the key goes on and the buffer
        // stays as it was.
        if (!client || event.characters.empty()) return KeyHandling::passedOn;
        const char16_t key = event.characters[0];
        if (key >= u'a' && key <= u'z') {
            buffer_ += key;
            // The whole buffer is sent each time and replaces the earlier mark. The caret goes
            // behind the last unit, so "ni" is sent with the selection {2, 0}.
            client->setMarkedText({buffer_, {}}, imk::Range{static_cast<std::int64_t>(buffer_.size()), 0},
                                  imk::Range{imk::kNotFound, 0});
            requestDecode();
            return KeyHandling::consumed;
        }
        // The result carries the input it was made from. If "n" has been decoded but the buffer
        // already holds "ni", the two differ and the outdated "N" is not committed.
        if (key == u' ' && !buffer_.empty() && result_ && result_->first == buffer_) {
            client->insertText(result_->second, imk::kNotFoundRange);
            buffer_.clear();
            return KeyHandling::consumed;
        }
        if (key == 0x1B && !buffer_.empty()) {
            // The client is captured by value because the sender is only borrowed for this call,
            // while the callback runs 100 ms later.
            clearTimer_ = c_.scheduler.scheduleOnce(std::chrono::milliseconds(100), [this, client] {
                buffer_.clear();
                client->setMarkedText({u"", {}}, imk::Range{0, 0}, imk::Range{imk::kNotFound, 0});
            });
            return KeyHandling::consumed;
        }
        // The application replaces the marked text with the key.
        buffer_.clear();
        return KeyHandling::passedOn;
    }

private:
    // A sender may be absent, or present without offering a text client, so presence has to be
    // asked first to tell "none" from "foreign".
    static std::string kind(const imk::Sender& sender) {
        if (!sender.isPresent()) return "none";
        return sender.textInputClient() ? "client" : "foreign";
    }

    // Works in two hops: the engine job converts a copy of the buffer, then a main-thread task
    // stores the pair in result_. Nothing changes for the controller until both queues have been
    // run.
    void requestDecode() {
        const auto alive = lifetime_.watch();
        // The job touches only what outlives the controller; the hop checks it.
        c_.queue.post([input = buffer_, alive, &poster = c_.poster, this] {
            std::u16string upper = input;
            // Letters from a to z are the only units that enter the buffer, so each one is in the
            // range toupper accepts.
            for (auto& unit : upper) unit = static_cast<char16_t>(std::toupper(static_cast<int>(unit)));
            poster.post([alive, this, input, upper] {
                // A later decode overwrites an earlier one. After "ni" both "n" and "ni" are
                // decoded in turn, and the pair for "ni" remains.
                if (alive) result_ = std::make_pair(input, upper);
            });
        });
    }

    Collaborators c_;
    std::u16string buffer_;
    std::optional<std::pair<std::u16string, std::u16string>> result_;
    base::TimerHandle clearTimer_;
    // Members are destroyed in reverse order, so the guard goes first and watchers see the
    // controller as gone before its buffer and result disappear.
    base::LifetimeGuard lifetime_;  // last
};

// Wires the controller to a virtual clock and hand-driven queues, so nothing runs until a test
// settles or advances. Member order matters: the scheduler refers to the clock, and the server and
// harness use what stands above them. Each test gets a fresh set.
class FakeInputSystemTest : public ::testing::Test {
protected:
    std::unique_ptr<imk::InputController> make(const imk::SessionStart& start) {
        const auto base = start.initializeBase();
        // Returning null leaves the session without a controller, and its keys then go straight to
        // the application.
        if (!base) return nullptr;
        return std::make_unique<UpperCaseController>(
            *base, UpperCaseController::Collaborators{poster, queue, scheduler, log});
    }

    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    base::ManualMainThreadPoster poster;
    engine::ManualJobQueue queue;
    std::vector<std::string> log;
    imk::Server server{"c", std::nullopt, [this](const imk::SessionStart& start) { return make(start); }};
    events::FakeSystemInputState systemState;
    FakeInputSystem system{server, manualSettleLoop(poster, queue, scheduler), &systemState};
};

TEST_F(FakeInputSystemTest, TypedKeysMarkAtOnceAndResultsArriveOnlyWhenSettled) {
    auto& session = system.open({.text = u"> "});
    system.activate();
    system.type("ni");
    EXPECT_EQ(session.document().textUtf8(), "> ni");
    EXPECT_EQ(session.document().marked(), (imk::Range{2, 2}));
    // Nothing ran yet, so Space finds no result and passes on: the
    // application replaces the marked text with the space.
    EXPECT_EQ(queue.pendingCount(), 2u);
    // result_ is still empty, so the controller clears its buffer and passes Space on. The
    // application puts a space in place of "ni", which turns "> ni" into ">" and two spaces.
    EXPECT_FALSE(system.press(Key::space));
    EXPECT_EQ(session.document().textUtf8(), ">  ");

    system.type("hao");
    // This also runs the two leftover decodes for "n" and "ni". The one for "hao" comes last and
    // matches the buffer, so the next Space commits it.
    system.settle();
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(poster.pendingCount(), 0u);
    EXPECT_TRUE(system.press(Key::space));
    EXPECT_EQ(session.document().textUtf8(), ">  HAO");
    EXPECT_EQ(session.document().callLines().back(), "insertText(\"HAO\", (NotFound, NotFound))");
}

TEST_F(FakeInputSystemTest, AdvanceFiresTimersInOrderAndSettlesAfterEach) {
    auto& session = system.open();
    system.type("ab");
    EXPECT_TRUE(system.press(Key::escape));
    // The timer is due 100 ms after Escape. At 99 ms the text must still stand, and one more
    // millisecond removes it.
    system.advance(std::chrono::milliseconds(99));
    EXPECT_EQ(session.document().textUtf8(), "ab");
    system.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(session.document().textUtf8(), "");
}

TEST_F(FakeInputSystemTest, SendersAreTheDocumentNoneOrAForeignObject) {
    system.open();
    system.activate();
    // The sender can be chosen per call, which lets a test deliver a lifecycle call without a
    // client while the document stays open.
    system.deactivate(SenderChoice::none);
    system.commitComposition(SenderChoice::foreign);
    EXPECT_EQ(log, (std::vector<std::string>{"activate client", "deactivate none", "commit foreign"}));
}

TEST_F(FakeInputSystemTest, KeysFollowTheUsLayoutAndTheSystemStateFollowsThem) {
    auto& session = system.open();
    EXPECT_FALSE(system.press(Key::returnKey));
    // A capital letter is outside the a to z range the controller takes, so it is passed on and
    // the application inserts it. Typing it holds Shift, which the linked system state picks up.
    system.type("A");
    EXPECT_EQ(systemState.hardwareModifiers(), events::ModifierFlags(events::Modifier::shift));
    EXPECT_EQ(session.document().textUtf8(), "\nA");
    // A character with no key on the US layout is refused with an exception and not quietly
    // skipped.
    EXPECT_THROW(system.type("é"), std::invalid_argument);
    EXPECT_EQ(keyDown(Key::keypadEnter).characters, u"\u0003");
    EXPECT_EQ(keyDown(Key::up).keyCode, 126);
    EXPECT_EQ(keyDown(Key::up).characters, u"\uF700");
    EXPECT_EQ(keyDownTyping('/')->keyCode, 44);
}

TEST_F(FakeInputSystemTest, ClosingTheSessionFreesTheDocumentEvenWithWorkQueued) {
    auto& session = system.open();
    // A weak handle, taken while the session is open, so that the test can see whether anything
    // still holds the document after the close. The queued decodes capture the text and the watch
    // but not the client.
    const auto document = session.documentHandle();
    system.type("ni");
    system.close(session);
    EXPECT_TRUE(document.expired());
    EXPECT_FALSE(session.isOpen());
    // The queued decode and its hop find the controller gone.
    system.settle();
    EXPECT_THROW((void)system.focused(), std::logic_error);
}

TEST_F(FakeInputSystemTest, RefusedSessionsPassEveryKeyToTheApplication) {
    // Has to precede open(), because the controller is created, or refused, when the session
    // starts.
    server.setBaseInitializer(imk::BaseInitializer::refuses);
    auto& session = system.open();
    EXPECT_EQ(session.controller(), nullptr);
    system.type("ni");
    EXPECT_EQ(session.document().textUtf8(), "ni");
    EXPECT_EQ(session.document().marked().location, imk::kNotFound);
}

TEST_F(FakeInputSystemTest, SettleRefusesALoopThatNeverComesToRest) {
    // The engine and the main thread hand work to each other forever.
    std::function<void()> toMain;
    // toMain is still empty here. Capturing it by reference lets this lambda post the function
    // assigned on the next line.
    const std::function<void()> toEngine = [&] { poster.post(toMain); };
    toMain = [&] { queue.post(toEngine); };
    poster.post(toMain);
    EXPECT_THROW(system.settle(), std::runtime_error);
}

class RecordingPanel final : public PanelProbe {
public:
    PanelView view() const override { return PanelView{.visible = true, .candidates = {"你好"}}; }
    void clickCandidate(std::size_t index) override { clicked.push_back(index); }
    std::vector<std::size_t> clicked;
};

TEST_F(FakeInputSystemTest, PanelReachesTheHarnessThroughItsProbe) {
    // Without a probe there is no panel to ask, and the harness throws instead of reporting an
    // empty one.
    EXPECT_THROW((void)system.panel(), std::logic_error);
    RecordingPanel panel;
    system.setPanelProbe(&panel);
    EXPECT_EQ(system.panel().candidates, (std::vector<std::string>{"你好"}));
    // The index is handed to the probe unchecked: 2 arrives although the view lists a single
    // candidate.
    system.clickCandidate(2);
    EXPECT_EQ(panel.clicked, (std::vector<std::size_t>{2}));
}

TEST(WaitableMainThreadPoster, SettlesResultsPostedFromAnotherThread) {
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    WaitableMainThreadPoster poster;
    // No controller factory is needed, since this test opens no session.
    imk::Server server("c", std::nullopt, nullptr);
    FakeInputSystem system(server, threadedSettleLoop(poster, scheduler));
    int arrived = 0;
    std::thread engine([&] {
        for (int i = 0; i < 3; ++i) poster.post([&] { ++arrived; });
    });
    // EXPECT and not ASSERT, because leaving the test before join() would destroy a running
    // std::thread and end the process.
    EXPECT_TRUE(system.settleUntil([&] { return arrived == 3; }));
    engine.join();
    // The fourth result never comes, so the wait has to give up after its limit and answer false.
    EXPECT_FALSE(system.settleUntil([&] { return arrived == 4; }, std::chrono::milliseconds(10)));
}

}  // namespace
}  // namespace orvane::testing::typing
