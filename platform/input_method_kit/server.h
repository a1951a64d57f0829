// The input-method server: serves the framework under a connection name and
// creates one controller per client session. In-process only (see README.md).
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "platform/input_method_kit/client_session.h"
#include "platform/input_method_kit/input_controller.h"

namespace orvane::imk {

// Whether the controller base class accepts new sessions; tests make it refuse.
enum class BaseInitializer { accepts, refuses };

// Main thread only. Sessions live until closeSession() or the server's end;
// closing one that is inside a call (a client re-entering) finishes the close
// when the outermost call returns.
class Server {
public:
    // Builds the controller of a new session (the framework's
    // initWithServer:delegate:client:); null when it declines, as it must when
    // SessionStart::initializeBase() refuses.
    using ControllerFactory = std::function<std::unique_ptr<InputController>(const SessionStart&)>;

    Server(std::string connectionName, std::optional<std::string> bundleIdentifier, ControllerFactory factory);
    ~Server();  // closes every open session, newest first
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const std::string& connectionName() const { return connectionName_; }
    const std::optional<std::string>& bundleIdentifier() const { return bundleIdentifier_; }

    // A client's input session begins: the server holds the client for the
    // session and asks the factory for its controller (none when refused).
    // The reference stays valid until the session is closed.
    ClientSession& openSession(std::shared_ptr<TextInputClient> client);
    // The session ends: the controller is destroyed (its teardown), then the
    // server lets go of the client.
    void closeSession(ClientSession& session);
    std::size_t sessionCount() const;

    void setBaseInitializer(BaseInitializer initializer) { baseInitializer_ = initializer; }
    BaseInitializer baseInitializer() const { return baseInitializer_; }

private:
    void finishClose(ClientSession& session);
    friend class ClientSession;

    const std::string connectionName_;
    const std::optional<std::string> bundleIdentifier_;
    ControllerFactory factory_;
    BaseInitializer baseInitializer_ = BaseInitializer::accepts;
    std::list<std::unique_ptr<ClientSession>> sessions_;
};

}  // namespace orvane::imk
