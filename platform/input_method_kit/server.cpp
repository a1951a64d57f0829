// Sessions of the in-process server.
#include "platform/input_method_kit/server.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::imk {

// Owns the open sessions and ties each to the controller its factory builds. The list holds them
// by unique_ptr, so the reference from openSession survives other sessions opening and closing.
// closeSession marks a session once and destroys it only when no call is running inside it.
Server::Server(std::string connectionName, std::optional<std::string> bundleIdentifier, ControllerFactory factory)
    : connectionName_(std::move(connectionName)),
      bundleIdentifier_(std::move(bundleIdentifier)),
      factory_(std::move(factory)) {}

Server::~Server() {
    while (!sessions_.empty()) sessions_.pop_back();
}

ClientSession& Server::openSession(std::shared_ptr<TextInputClient> client) {
    auto session = std::unique_ptr<ClientSession>(new ClientSession(*this, client));
    ClientSession& opened = *session;
    sessions_.push_back(std::move(session));
    // The session is already listed when the factory runs, so a factory that asks the server for
    // sessionCount() finds it counted.
    if (factory_) {
        const SessionStart start(*this, client ? Sender::client(client) : Sender::none());
        opened.controller_ = factory_(start);
    }
    return opened;
}

void Server::closeSession(ClientSession& session) {
    if (session.closing_) return;
    session.closing_ = true;
    // A session with a call still on the stack must outlive that call, so only the flag is set
    // then.
    if (session.callDepth_ == 0) finishClose(session);
}

void Server::finishClose(ClientSession& session) {
    const auto found = std::find_if(sessions_.begin(), sessions_.end(),
                                    [&](const std::unique_ptr<ClientSession>& held) { return held.get() == &session; });
    if (found == sessions_.end()) throw std::logic_error("imk::Server: closing a session it does not hold");
    // Out of the list first: a controller's teardown may look at the server.
    std::unique_ptr<ClientSession> closing = std::move(*found);
    sessions_.erase(found);
}

std::size_t Server::sessionCount() const { return sessions_.size(); }

}  // namespace orvane::imk
