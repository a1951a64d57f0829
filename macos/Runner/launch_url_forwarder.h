// URL delivery between starts of the program: a second start hands its URLs
// (or a bare reopen) to the running one and exits.
#pragma once

#include "base/scheduler.h"

#include <QLocalServer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::host {

// The message, all of it at most kLongestMessage bytes:
//   "orvane-open 1\n"            header, exactly
//   one line per URL, "\n" ended  printable ASCII only, no empty line
// A header alone asks for a reopen. Anything else is ignored whole.
struct LaunchMessage {
    static constexpr std::size_t kLongestMessage = 8192;
    static constexpr std::string_view kHeader = "orvane-open 1\n";

    static std::optional<std::string> encode(const std::vector<std::string>& urls);
    static std::optional<std::vector<std::string>> decode(std::string_view bytes);
};

// The socket lives in a folder only this user may enter ($XDG_RUNTIME_DIR,
// else a private folder under the temporary folder named by the user id),
// and the server accepts only this user's connections. Its name carries a
// short digest of the canonical `preferencesRoot`: a start with another
// preferences root is another profile, and must not hand its URLs to this one.
std::filesystem::path launchSocketPath(const std::filesystem::path& preferencesRoot);

// Hands `urls` to the instance listening at `socket`; true when one took them.
bool forwardToRunningInstance(const std::filesystem::path& socket, const std::vector<std::string>& urls);

// The running instance's side. Each connection may send one message; it is
// read until the sender closes, up to the size bound and a time limit, and
// then decoded; what does not decode is dropped.
//
// Threads: main thread only.
class LaunchUrlListener {
public:
    using Delivery = std::function<void(std::vector<std::string> urls)>;
    static constexpr base::Microseconds kReadTimeLimit = std::chrono::seconds(2);

    LaunchUrlListener(base::Scheduler& scheduler, Delivery deliver);
    ~LaunchUrlListener();
    LaunchUrlListener(const LaunchUrlListener&) = delete;
    LaunchUrlListener& operator=(const LaunchUrlListener&) = delete;

    // Why not, when the socket cannot be made.
    std::optional<std::string> listen(const std::filesystem::path& socket);

private:
    struct Connection;
    void accept();
    static void readAvailable(Connection& connection);
    void finish(Connection* connection);

    base::Scheduler& scheduler_;
    Delivery deliver_;
    std::unique_ptr<QLocalServer> server_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace orvane::host
