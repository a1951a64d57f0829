// Sessions, keys and the settle loop of the typing harness.
#include "tests/support/typing/fake_input_system.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace orvane::testing::typing {

FakeTextDocument& FakeInputSystem::Session::document() const {
    const auto document = document_.lock();
    if (!document) throw std::logic_error("FakeInputSystem: the session's document is gone");
    // The server holds the document for as long as the session is open.
    return *document;
}

FakeInputSystem::FakeInputSystem(imk::Server& server, SettleLoop loop, events::FakeSystemInputState* systemState)
    : server_(server), loop_(std::move(loop)), systemState_(systemState) {}

// Sessions still open are closed through the server, which therefore has to outlive this object.
FakeInputSystem::~FakeInputSystem() {
    for (auto& session : sessions_) {
        if (session.open_) server_.closeSession(*session.framework_);
    }
}

FakeInputSystem::Session& FakeInputSystem::open(FakeTextDocument::Options options) {
    auto document = FakeTextDocument::create(std::move(options));
    // The list never drops an entry, so the returned reference stays valid, and a closed session
    // can still answer isOpen().
    Session& session = sessions_.emplace_back();
    session.document_ = document;
    // The weak handle is taken before the move, which leaves the server as the document's owner.
    // Focus moves only once the server has returned, so calls made while opening still see the
    // earlier session as focused.
    session.framework_ = &server_.openSession(std::move(document));
    focused_ = &session;
    return session;
}

FakeInputSystem::Session& FakeInputSystem::focused() const {
    if (focused_ == nullptr || !focused_->open_) throw std::logic_error("FakeInputSystem: no open session has focus");
    return *focused_;
}

void FakeInputSystem::close(Session& session) {
    if (!session.open_) return;
    // Marked closed before the server is told, so a second close from inside closeSession()
    // returns at once.
    session.open_ = false;
    server_.closeSession(*session.framework_);
    session.framework_ = nullptr;
    if (focused_ == &session) focused_ = nullptr;
}

imk::Sender FakeInputSystem::sender(SenderChoice choice) const {
    switch (choice) {
        case SenderChoice::document: return imk::Sender::client(focused().document_.lock());
        case SenderChoice::none: return imk::Sender::none();
        case SenderChoice::foreign: return imk::Sender::foreign(foreignObject_);
    }
    // Reached only by a value outside the enumerators.
    return imk::Sender::none();
}

void FakeInputSystem::activate(SenderChoice choice) { focused().framework().activateServer(sender(choice)); }
void FakeInputSystem::deactivate(SenderChoice choice) { focused().framework().deactivateServer(sender(choice)); }
void FakeInputSystem::commitComposition(SenderChoice choice) {
    focused().framework().commitComposition(sender(choice));
}
std::u16string FakeInputSystem::composedString(SenderChoice choice) {
    return focused().framework().composedString(sender(choice));
}
std::u16string FakeInputSystem::originalString(SenderChoice choice) {
    return focused().framework().originalString(sender(choice));
}

bool FakeInputSystem::send(const imk::KeyEvent& event) {
    Session& session = focused();
    // The system state changes first, so code that asks for the modifiers while handling the event
    // sees the ones the event carries.
    if (systemState_ != nullptr) systemState_->followEvent(event.modifierFlags);
    // Held across the call: the session may be closed from inside it.
    const auto document = session.document_.lock();
    const bool consumed = session.framework().handleEvent(event, imk::Sender::client(document));
    if (!consumed && document) document->applyUnconsumedKey(event);
    return consumed;
}

// Events go out one by one without settling between them, and the characters before an untypable
// one have already been sent when it throws.
void FakeInputSystem::type(std::string_view characters, events::ModifierFlags extraModifiers) {
    for (const char character : characters) {
        const auto event = keyDownTyping(character, extraModifiers);
        if (!event) throw std::invalid_argument(std::string("FakeInputSystem: no US key types '") + character + "'");
        send(*event);
    }
}

bool FakeInputSystem::press(Key key, events::ModifierFlags modifiers) { return send(keyDown(key, modifiers)); }

// Work of one kind can create work of another, so the rounds go on until one finds nothing at all
// to do. A round takes at most one engine job, which lets the main thread see its results before
// the next job.
void FakeInputSystem::settle() {
    constexpr int kRoundLimit = 100000;
    for (int round = 0; round < kRoundLimit; ++round) {
        bool worked = false;
        if (loop_.pumpMainThread && loop_.pumpMainThread()) worked = true;
        if (loop_.runNextEngineJob && loop_.runNextEngineJob()) worked = true;
        if (loop_.scheduler != nullptr) {
            const auto due = loop_.scheduler->nextDueTime();
            // Only timers already due are run; the clock does not move here.
            if (due && *due <= loop_.scheduler->clock().steadyNow()) {
                loop_.scheduler->runDue();
                worked = true;
            }
        }
        if (!worked) return;
    }
    throw std::runtime_error("FakeInputSystem: settle() did not come to rest");
}

// Settles first, so timers that waiting work would start are counted from the present time. With
// timers at 30 and 130 ms, a step of 100 ms stops at 30, settles, and ends at 100 with the second
// still pending. A timer started at 30 for 40 ms later fires at 70 in the same call.
void FakeInputSystem::advance(base::Microseconds step) {
    settle();
    if (loop_.scheduler == nullptr) throw std::logic_error("FakeInputSystem: advance() without a virtual scheduler");
    const base::SteadyTime target = loop_.scheduler->clock().steadyNow() + step;
    for (;;) {
        const auto due = loop_.scheduler->nextDueTime();
        if (!due || *due > target) break;
        loop_.scheduler->advanceTo(*due);
        settle();
    }
    loop_.scheduler->advanceTo(target);
    settle();
}

bool FakeInputSystem::settleUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // Work the engine thread finishes without posting back (learning a
    // choice, for instance) wakes no one, so `done()` is asked again every
    // slice instead of only when a task arrives.
    constexpr std::chrono::milliseconds slice{5};
    std::chrono::milliseconds quiet{0};
    for (;;) {
        settle();
        if (done()) return true;
        // Without a way to wait, the answer is final after one settling.
        if (!loop_.waitForMainThreadTask) return false;
        // An arriving task resets the quiet time, so the limit bounds the silence between tasks
        // and not the whole wait. The default 30 s is 6000 silent slices in a row.
        if (loop_.waitForMainThreadTask(std::min(slice, limit))) {
            quiet = std::chrono::milliseconds{0};
            continue;
        }
        if (done()) return true;
        quiet += slice;
        if (quiet >= limit) return false;
    }
}

PanelView FakeInputSystem::panel() const {
    if (panelProbe_ == nullptr) throw std::logic_error("FakeInputSystem: no panel probe set");
    return panelProbe_->view();
}

void FakeInputSystem::clickCandidate(std::size_t index) {
    if (panelProbe_ == nullptr) throw std::logic_error("FakeInputSystem: no panel probe set");
    panelProbe_->clickCandidate(index);
}

}  // namespace orvane::testing::typing
