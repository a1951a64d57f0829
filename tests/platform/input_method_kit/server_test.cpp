// The framework stand-in's contract: sessions, the controller base, senders
// and the key-handling edge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input_method_kit/server.h"
#include "platform/input_method_kit/utf16_text.h"
#include "tests/support/typing/fake_text_document.h"
#include "tests/support/typing/us_key_map.h"

namespace orvane::imk {
namespace {

using testing::typing::FakeTextDocument;

// Records the framework's calls; marks "ni" on any key and consumes letters.
class RecordingController final : public InputController {
public:
    // `destroyed` becomes true at teardown, `sawClient` whether the client still existed then.
    RecordingController(const BaseInitialization& base, std::vector<std::string>& log, bool& destroyed,
                        bool& sawClient)
        : InputController(base), log_(log), destroyed_(destroyed), sawClient_(sawClient) {}
    // The body runs before the InputController part is destroyed, so client() can still be asked
    // here. Both results go out through references, because the controller itself is gone by the
    // time a test looks.
    ~RecordingController() override {
        destroyed_ = true;
        sawClient_ = client() != nullptr;
    }

    void activateServer(const Sender& sender) override { log_.push_back("activate " + describe(sender)); }
    void deactivateServer(const Sender& sender) override {
        log_.push_back("deactivate " + describe(sender));
        if (onDeactivate) onDeactivate();
    }
    void commitComposition(const Sender& sender) override { log_.push_back("commit " + describe(sender)); }
    std::u16string composedString(const Sender&) override { return u"ni′hao"; }
    std::u16string originalString(const Sender&) override { return u"nihao"; }
    EventMask recognizedEvents(const Sender&) override { return recognized; }
    // The log line comes first, then the hook, then the answer. A hook may close the session from
    // here, yet the event is still read afterwards, so the controller must outlive the whole call.
    // The answer depends on the first character alone: 'n' lies in a-z and is consumed, while '/'
    // or an event without characters is passed on.
    KeyHandling handleEvent(const KeyEvent& event, const Sender& sender) override {
        log_.push_back("key " + std::to_string(event.keyCode) + " " + describe(sender));
        if (onKey) onKey();
        const bool letter = !event.characters.empty() && event.characters[0] >= u'a' && event.characters[0] <= u'z';
        return letter ? KeyHandling::consumed : KeyHandling::passedOn;
    }
    void clearPinyinLearning(const Sender&) override { log_.push_back("clearPinyinLearning"); }

    // The order of the checks matters: an absent sender is ruled out first, then one that carries
    // no text input client, and what is left is compared with this session's client. The
    // comparison goes by identity, so two fresh documents still differ.
    std::string describe(const Sender& sender) const {
        if (!sender.isPresent()) return "none";
        if (!sender.textInputClient()) return "foreign";
        return sameClient(client(), sender.textInputClient()) ? "own-client" : "other-client";
    }

    EventMask recognized = maskOf(EventType::keyDown) | maskOf(EventType::flagsChanged);
    std::function<void()> onKey;
    std::function<void()> onDeactivate;

private:
    std::vector<std::string>& log_;
    bool& destroyed_;
    bool& sawClient_;
};

class ServerTest : public ::testing::Test {
protected:
    // The factory uses members declared below the server, which works because it is called when a
    // test opens a session, after the fixture is fully built. It notes the start before asking for
    // the base, so a refused start is recorded too, and the null it then returns leaves the
    // session without a controller.
    Server server{"Vernio_Test_Connection", std::string("com.plaxon.inputmethod.vernio"),
                  [this](const SessionStart& start) -> std::unique_ptr<InputController> {
                      startsSeen.push_back(start.client().textInputClient() != nullptr ? "client" : "no-client");
                      const auto base = start.initializeBase();
                      if (!base) return nullptr;
                      auto controller = std::make_unique<RecordingController>(*base, log, destroyed, sawClientAtTeardown);
                      // An observing pointer: ownership leaves with the return value. It names the
                      // newest controller, so the next session replaces it, and it must not be
                      // followed once its session is closed.
                      last = controller.get();
                      return controller;
                  }};
    std::vector<std::string> log;
    std::vector<std::string> startsSeen;
    bool destroyed = false;
    bool sawClientAtTeardown = false;
    RecordingController* last = nullptr;
};

TEST_F(ServerTest, OneControllerPerSessionWhoseClientIsTheSessionsClient) {
    auto first = FakeTextDocument::create();
    auto second = FakeTextDocument::create();
    ClientSession& a = server.openSession(first);
    RecordingController* controllerA = last;
    ClientSession& b = server.openSession(second);
    ASSERT_NE(a.controller(), nullptr);
    ASSERT_NE(b.controller(), nullptr);
    EXPECT_NE(a.controller(), b.controller());
    EXPECT_EQ(controllerA->client(), first);
    EXPECT_EQ(&controllerA->server(), &server);
    EXPECT_EQ(server.sessionCount(), 2u);
    EXPECT_EQ(startsSeen, (std::vector<std::string>{"client", "client"}));
    EXPECT_EQ(server.connectionName(), "Vernio_Test_Connection");
}

TEST_F(ServerTest, RefusingBaseGivesNoControllerAndKeysPassOn) {
    server.setBaseInitializer(BaseInitializer::refuses);
    auto document = FakeTextDocument::create();
    ClientSession& session = server.openSession(document);
    EXPECT_EQ(session.controller(), nullptr);
    EXPECT_EQ(last, nullptr);
    // Without a controller the session answers for itself: false for the key, nothing for
    // activation, an empty composed string and no menu. The empty log at the end shows that no
    // RecordingController was reached.
    EXPECT_FALSE(session.handleEvent(*testing::typing::keyDownTyping('n'), Sender::client(document)));
    session.activateServer(Sender::client(document));
    EXPECT_EQ(session.composedString(Sender::none()), u"");
    EXPECT_FALSE(session.menu().has_value());
    EXPECT_TRUE(log.empty());
}

TEST_F(ServerTest, ClosingASessionDestroysControllerThenClient) {
    std::weak_ptr<FakeTextDocument> watched;
    {
        auto document = FakeTextDocument::create();
        watched = document;
        // The document is moved in, so no strong reference stays in this block and watched can
        // expire only if whatever the session held has been let go.
        ClientSession& session = server.openSession(std::move(document));
        server.closeSession(session);
    }
    EXPECT_TRUE(destroyed);
    // The controller's teardown still saw its client.
    EXPECT_TRUE(sawClientAtTeardown);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(server.sessionCount(), 0u);
}

TEST_F(ServerTest, CloseFromInsideACallFinishesWhenTheCallReturns) {
    auto document = FakeTextDocument::create();
    std::weak_ptr<FakeTextDocument> watched = document;
    ClientSession& session = server.openSession(document);
    // From here on the test holds no strong reference, so the open session is what keeps the
    // document alive until the lock() below.
    document.reset();
    // Starts as true so that the later EXPECT_FALSE also proves the hook ran; with false it would
    // pass even if onKey were never called.
    bool destroyedDuringCall = true;
    last->onKey = [&] {
        server.closeSession(session);
        destroyedDuringCall = destroyed;
    };
    auto sender = Sender::client(watched.lock());
    EXPECT_TRUE(session.handleEvent(*testing::typing::keyDownTyping('n'), sender));
    EXPECT_FALSE(destroyedDuringCall);
    EXPECT_TRUE(destroyed);
    sender = Sender::none();
    EXPECT_TRUE(watched.expired());
}

TEST_F(ServerTest, ServerEndClosesEverySession) {
    auto document = FakeTextDocument::create();
    std::weak_ptr<FakeTextDocument> watched = document;
    {
        // No refusing initializer is set on this server, so the result of initializeBase() is
        // dereferenced without a test. The session is never closed by hand: leaving the block ends
        // the server, and that alone must destroy the controller and release the document.
        Server local("c", std::nullopt, [&](const SessionStart& start) -> std::unique_ptr<InputController> {
            return std::make_unique<RecordingController>(*start.initializeBase(), log, destroyed,
                                                         sawClientAtTeardown);
        });
        local.openSession(std::move(document));
        EXPECT_FALSE(local.bundleIdentifier().has_value());
    }
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(watched.expired());
}

TEST_F(ServerTest, KeyHandlingMapsToTheFrameworksBool) {
    auto document = FakeTextDocument::create();
    ClientSession& session = server.openSession(document);
    EXPECT_TRUE(session.handleEvent(*testing::typing::keyDownTyping('n'), Sender::client(document)));
    EXPECT_FALSE(session.handleEvent(*testing::typing::keyDownTyping('/'), Sender::client(document)));
    // Event types the controller does not recognise never reach it.
    last->recognized = maskOf(EventType::keyDown);
    EXPECT_FALSE(session.handleEvent(
        testing::typing::flagsChanged(testing::typing::Key::shift, events::Modifier::shift), Sender::client(document)));
    // Two keys, two lines: 45 for 'n' and 44 for '/'. The modifier event adds none, because by
    // then the mask holds keyDown alone; the controller's default mask includes flagsChanged.
    EXPECT_EQ(log, (std::vector<std::string>{"key 45 own-client", "key 44 own-client"}));
}

TEST_F(ServerTest, SendersAreNoneForeignOrAClientByIdentity) {
    auto document = FakeTextDocument::create();
    auto other = FakeTextDocument::create();
    ClientSession& session = server.openSession(document);
    session.activateServer(Sender::client(document));
    session.activateServer(Sender::client(other));
    session.deactivateServer(Sender::none());
    session.commitComposition(Sender::foreign(std::make_shared<int>(1)));
    EXPECT_EQ(log, (std::vector<std::string>{"activate own-client", "activate other-client", "deactivate none",
                                             "commit foreign"}));
    EXPECT_EQ(session.composedString(Sender::none()), u"ni′hao");
    EXPECT_EQ(session.originalString(Sender::none()), u"nihao");
}

TEST(SameClient, ComparesOwnersAndNeverMatchesAGoneClient) {
    auto document = FakeTextDocument::create();
    std::weak_ptr<TextInputClient> remembered = document;
    // The aliasing constructor makes a second shared_ptr with the same owner as document. Both
    // must be reset below before remembered expires; dropping only one would leave the client
    // alive.
    std::shared_ptr<TextInputClient> alias(document, document.get());
    EXPECT_TRUE(sameClient(remembered, document));
    EXPECT_TRUE(sameClient(remembered, alias));
    EXPECT_FALSE(sameClient(remembered, FakeTextDocument::create()));
    EXPECT_FALSE(sameClient(remembered, nullptr));
    alias.reset();
    document.reset();
    EXPECT_FALSE(sameClient(remembered, FakeTextDocument::create()));
}

TEST_F(ServerTest, MarkForStyleThreeGivesTheFixedAttributesOthersNothing) {
    auto document = FakeTextDocument::create();
    server.openSession(document);
    const auto attributes = last->markForStyle(3, Range{0, 2});
    ASSERT_TRUE(attributes.has_value());
    EXPECT_EQ(*attributes, InputController::selectedRawTextAttributes());
    // Guards the comparison above, which two empty attribute sets would also satisfy.
    EXPECT_FALSE(attributes->empty());
    EXPECT_FALSE(last->markForStyle(2, Range{0, 2}).has_value());
}

TEST_F(ServerTest, MenuActionsReachTheirOverride) {
    auto document = FakeTextDocument::create();
    ClientSession& session = server.openSession(document);
    session.performMenuAction(MenuAction::clearPinyinLearning, Sender::none());
    session.performMenuAction(MenuAction::useFlypy, Sender::none());  // the base's: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"clearPinyinLearning"}));
}

TEST(Utf16Text, RoundTripsAndReplacesMalformedInput) {
    // The last character lies outside the basic plane: a surrogate pair in UTF-16 and four bytes
    // in UTF-8, so a conversion that works unit by unit would break it.
    EXPECT_EQ(toUtf16("你好𠮷"), u"你好𠮷");
    EXPECT_EQ(toUtf8(u"你好𠮷"), "你好𠮷");
    // 0xFF can never occur in valid UTF-8, so it turns into one U+FFFD, and the 'a' before it
    // survives.
    EXPECT_EQ(toUtf16("a\xff"), u"a\uFFFD");
    EXPECT_EQ(describe(Range{kNotFound, kNotFound}), "(NotFound, NotFound)");
    EXPECT_EQ(describe(Range{3, 0}), "(3, 0)");
}

}  // namespace
}  // namespace orvane::imk
