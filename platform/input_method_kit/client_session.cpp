// Forwarding the framework's calls to a session's controller.
#include "platform/input_method_kit/client_session.h"

#include "platform/input_method_kit/server.h"

namespace orvane::imk {

// Entered around every forwarded call. When the outermost call of a session
// that was closed meanwhile returns, the close is finished; the scope touches
// nothing of the session after that.
class ClientSession::CallScope {
public:
    explicit CallScope(ClientSession& session) : session_(session) { ++session_.callDepth_; }
    ~CallScope() {
        if (--session_.callDepth_ == 0 && session_.closing_) session_.server_.finishClose(session_);
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    ClientSession& session_;
};

ClientSession::ClientSession(Server& server, std::shared_ptr<TextInputClient> client)
    : server_(server), client_(std::move(client)) {}

ClientSession::~ClientSession() {
    // Teardown first, while the client still exists, then the client goes.
    controller_.reset();
    client_.reset();
}

void ClientSession::activateServer(const Sender& sender) {
    if (!controller_ || closing_) return;
    CallScope scope(*this);
    controller_->activateServer(sender);
}

void ClientSession::deactivateServer(const Sender& sender) {
    if (!controller_ || closing_) return;
    CallScope scope(*this);
    controller_->deactivateServer(sender);
}

void ClientSession::commitComposition(const Sender& sender) {
    if (!controller_ || closing_) return;
    CallScope scope(*this);
    controller_->commitComposition(sender);
}

std::u16string ClientSession::composedString(const Sender& sender) {
    if (!controller_ || closing_) return {};
    CallScope scope(*this);
    return controller_->composedString(sender);
}

std::u16string ClientSession::originalString(const Sender& sender) {
    if (!controller_ || closing_) return {};
    CallScope scope(*this);
    return controller_->originalString(sender);
}

EventMask ClientSession::recognizedEvents(const Sender& sender) {
    if (!controller_ || closing_) return 0;
    CallScope scope(*this);
    return controller_->recognizedEvents(sender);
}

bool ClientSession::handleEvent(const KeyEvent& event, const Sender& sender) {
    if (!controller_ || closing_) return false;
    CallScope scope(*this);
    // The framework sends only the event types the controller recognises.
    if ((controller_->recognizedEvents(sender) & maskOf(event.type)) == 0) return false;
    return controller_->handleEvent(event, sender) == KeyHandling::consumed;
}

std::optional<Menu> ClientSession::menu() {
    if (!controller_ || closing_) return std::nullopt;
    CallScope scope(*this);
    return controller_->menu();
}

void ClientSession::performMenuAction(MenuAction action, const Sender& sender) {
    if (!controller_ || closing_) return;
    CallScope scope(*this);
    controller_->performMenuAction(action, sender);
}

}  // namespace orvane::imk
