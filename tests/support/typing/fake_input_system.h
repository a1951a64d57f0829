// The input-method framework's side of typing: client sessions through the
// real server, key events from a US keyboard, and a loop that settles the
// main thread, the engine queue and virtual time. No sleeps.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string_view>

#include "base/virtual_scheduler.h"
#include "platform/events/fake_system_input_state.h"
#include "platform/input_method_kit/server.h"
#include "tests/support/typing/fake_text_document.h"
#include "tests/support/typing/panel_probe.h"
#include "tests/support/typing/us_key_map.h"

namespace orvane::testing::typing {

// What settle() turns: each member may be empty (that part does not exist in
// the test). The harness stays independent of the concrete poster and queue.
struct SettleLoop {
    // Runs every task posted to the main thread so far; true when it ran any.
    std::function<bool()> pumpMainThread;
    // Runs the engine queue's next job on the calling thread; true when there was one.
    std::function<bool()> runNextEngineJob;
    // For an engine on its own thread: waits (up to the limit) until a task
    // is posted to the main thread; true when one is waiting.
    std::function<bool(std::chrono::milliseconds)> waitForMainThreadTask;
    // Virtual time; settle() fires timers due now, advance() moves it.
    base::VirtualScheduler* scheduler = nullptr;
};

// Who the framework names as sender.
enum class SenderChoice { document, none, foreign };

// Main thread only (the test's).
class FakeInputSystem {
public:
    // A document with its session, as the framework holds it.
    class Session {
    public:
        // The document; throws std::logic_error once the session is closed.
        FakeTextDocument& document() const;
        std::weak_ptr<FakeTextDocument> documentHandle() const { return document_; }
        imk::ClientSession& framework() const { return *framework_; }
        // Null when the base refused the session.
        imk::InputController* controller() const { return framework_->controller(); }
        bool isOpen() const { return open_; }

    private:
        friend class FakeInputSystem;
        std::weak_ptr<FakeTextDocument> document_;
        imk::ClientSession* framework_ = nullptr;
        bool open_ = true;
    };

    FakeInputSystem(imk::Server& server, SettleLoop loop, events::FakeSystemInputState* systemState = nullptr);
    ~FakeInputSystem();
    FakeInputSystem(const FakeInputSystem&) = delete;
    FakeInputSystem& operator=(const FakeInputSystem&) = delete;

    // Opens a session for a new document (the server holds the document) and
    // makes it the focused one. Not activated: call activate().
    Session& open(FakeTextDocument::Options options = {});
    void focus(Session& session) { focused_ = &session; }
    Session& focused() const;
    // Closes the session: the controller is torn down and the document freed.
    void close(Session& session);

    // The framework's calls on the focused session.
    void activate(SenderChoice sender = SenderChoice::document);
    void deactivate(SenderChoice sender = SenderChoice::document);
    void commitComposition(SenderChoice sender = SenderChoice::document);
    std::u16string composedString(SenderChoice sender = SenderChoice::document);
    std::u16string originalString(SenderChoice sender = SenderChoice::document);

    // Sends one key event to the focused session with the document as
    // sender; a key not consumed goes to the document's application. The
    // fake system state follows the event's modifiers. Answers the
    // framework's Bool.
    bool send(const imk::KeyEvent& event);
    // Types printable ASCII, one key-down per character (throws
    // std::invalid_argument for a character without a US key).
    void type(std::string_view characters, events::ModifierFlags extraModifiers = {});
    bool press(Key key, events::ModifierFlags modifiers = {});

    // Runs posted main-thread tasks and engine jobs, and the timers due now,
    // until none is left. Throws std::runtime_error after 100000 rounds (a
    // loop that never settles is a fault of the code under test).
    void settle();
    // Moves virtual time on by `step`, firing timers in order and settling
    // after each.
    void advance(base::Microseconds step);
    // For an engine on its own thread: pumps the main thread until
    // `done()` holds; false when `limit` passes without a task arriving.
    [[nodiscard]] bool settleUntil(const std::function<bool()>& done,
                                   std::chrono::milliseconds limit = std::chrono::seconds(30));

    void setPanelProbe(PanelProbe* probe) { panelProbe_ = probe; }
    // Throws std::logic_error without a probe.
    PanelView panel() const;
    void clickCandidate(std::size_t index);

private:
    imk::Sender sender(SenderChoice choice) const;

    imk::Server& server_;
    SettleLoop loop_;
    events::FakeSystemInputState* systemState_;
    std::list<Session> sessions_;
    Session* focused_ = nullptr;
    PanelProbe* panelProbe_ = nullptr;
    std::shared_ptr<const int> foreignObject_ = std::make_shared<const int>(0);
};

}  // namespace orvane::testing::typing
