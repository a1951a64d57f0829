// One client input session: the client, its controller, and the framework's
// calls into that controller.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/input_method_kit/input_controller.h"

namespace orvane::imk {

class Server;

// Made by Server::openSession. Each call forwards to the controller as the
// framework would; a session whose controller was refused answers like the
// base class (nothing, empty, key passed on). handleEvent answers the
// framework's Bool: true when consumed. Main thread only.
class ClientSession {
public:
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    InputController* controller() const { return controller_.get(); }
    const std::shared_ptr<TextInputClient>& client() const { return client_; }
    bool isClosing() const { return closing_; }

    void activateServer(const Sender& sender);
    void deactivateServer(const Sender& sender);
    void commitComposition(const Sender& sender);
    std::u16string composedString(const Sender& sender);
    std::u16string originalString(const Sender& sender);
    EventMask recognizedEvents(const Sender& sender);
    bool handleEvent(const KeyEvent& event, const Sender& sender);
    std::optional<Menu> menu();
    void performMenuAction(MenuAction action, const Sender& sender);

private:
    ClientSession(Server& server, std::shared_ptr<TextInputClient> client);
    // Counts nested calls so a close from inside one waits for the outermost.
    class CallScope;
    friend class Server;

    Server& server_;
    std::shared_ptr<TextInputClient> client_;
    std::unique_ptr<InputController> controller_;
    int callDepth_ = 0;
    bool closing_ = false;
};

}  // namespace orvane::imk
