// The base of an input controller: one per client input session, created by
// the server through the program's controller factory.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/input_method_kit/key_event.h"
#include "platform/input_method_kit/menu.h"
#include "platform/input_method_kit/range.h"
#include "platform/input_method_kit/sender.h"
#include "platform/input_method_kit/text_input_client.h"

namespace orvane::imk {

class Server;

// What a controller did with a key event. The framework's Bool is consumed =
// true; passedOn lets the application have the key unchanged.
enum class KeyHandling {
    consumed,  // the input method used the key
    passedOn,  // the framework hands the key to the client's application
};

// Proof that the base class accepted a session; only SessionStart makes one.
class BaseInitialization {
private:
    BaseInitialization(Server& server, std::weak_ptr<TextInputClient> client)
        : server_(&server), client_(std::move(client)) {}
    Server* server_;
    std::weak_ptr<TextInputClient> client_;
    friend class SessionStart;
    friend class InputController;
};

// The arguments of the framework's initWithServer:delegate:client:.
class SessionStart {
public:
    Server& server() const { return server_; }
    // The framework passes no delegate object in this stand-in.
    const std::shared_ptr<const void>& delegate() const { return delegate_; }
    // The session's client, as the sender-like argument `client`.
    const Sender& client() const { return client_; }

    // The base class's initializer: what InputController's constructor needs,
    // or nothing when the framework refuses the session (then the controller
    // must not be created).
    [[nodiscard]] std::optional<BaseInitialization> initializeBase() const;

private:
    SessionStart(Server& server, Sender client) : server_(server), client_(std::move(client)) {}
    Server& server_;
    std::shared_ptr<const void> delegate_;
    Sender client_;
    friend class Server;
};

// Every entry point runs on the main thread and may be re-entered from inside
// a client call. The defaults do nothing, answer empty and pass keys on.
// Destruction is the controller's teardown (the framework's dealloc).
class InputController {
public:
    virtual ~InputController() = default;
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    // The session's client; null when it is gone.
    std::shared_ptr<TextInputClient> client() const { return client_.lock(); }
    Server& server() const { return server_; }

    // The attributes the framework gives for a marking style over `range`:
    // style 3 (selected raw text) answers selectedRawTextAttributes(), any
    // other style nothing.
    std::optional<TextAttributes> markForStyle(int style, Range range) const;
    static const TextAttributes& selectedRawTextAttributes();

    virtual void activateServer(const Sender& sender);
    virtual void deactivateServer(const Sender& sender);
    virtual void commitComposition(const Sender& sender);
    virtual std::u16string composedString(const Sender& sender);
    // The attributed string without attributes: its characters.
    virtual std::u16string originalString(const Sender& sender);
    virtual EventMask recognizedEvents(const Sender& sender);
    virtual KeyHandling handleEvent(const KeyEvent& event, const Sender& sender);
    virtual Menu menu();

    // The menu actions; performMenuAction dispatches to them.
    virtual void useFullPinyin(const Sender& sender);
    virtual void useFlypy(const Sender& sender);
    virtual void useNaturalDoublePinyin(const Sender& sender);
    virtual void useMicrosoftDoublePinyin(const Sender& sender);
    virtual void toggleInputLanguageFromMenu(const Sender& sender);
    virtual void toggleChinesePunctuationFromMenu(const Sender& sender);
    virtual void clearPinyinLearning(const Sender& sender);
    virtual void openOrvaneSettings(const Sender& sender);
    void performMenuAction(MenuAction action, const Sender& sender);

protected:
    explicit InputController(const BaseInitialization& base) : server_(*base.server_), client_(base.client_) {}

private:
    Server& server_;
    std::weak_ptr<TextInputClient> client_;
};

}  // namespace orvane::imk
