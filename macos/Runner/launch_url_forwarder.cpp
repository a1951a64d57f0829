// The launch message, its socket and both of its ends.
#include "macos/Runner/launch_url_forwarder.h"

#include "base/private_folders.h"
#include "base/sha256.h"

#include <QLocalSocket>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace orvane::host {
namespace {

// Applies to each wait on its own: connecting, writing and disconnecting can together hold the
// sender for about six seconds.
constexpr int kForwardTimeoutMs = 2000;

// Space and control characters fail the lower bound, so a URL can never contain the newline that
// ends its line. Bytes from 0x80 up fail either way: as negative values where char is signed, by
// the upper bound where it is not.
bool isPrintableAscii(std::string_view line) {
    return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// The same folder reached through a link or a relative path is the same
// profile; a root that does not exist yet is canonical as far as it exists.
// Sixteen hex digits keep the socket's path well inside the 108 bytes a
// socket address holds.
std::string profileDigest(const std::filesystem::path& preferencesRoot) {
    std::error_code error;
    // Resolves links in the part of the path that exists and only normalizes the rest; if that
    // fails, the absolute path is used with its links unresolved.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(preferencesRoot, error);
    if (error) canonical = std::filesystem::absolute(preferencesRoot, error).lexically_normal();
    // "/a/b/" and "/a/b" are one folder.
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return base::sha256Hex(text).substr(0, 16);
}

}  // namespace

std::optional<std::string> LaunchMessage::encode(const std::vector<std::string>& urls) {
    std::string message(kHeader);
    for (const std::string& url : urls) {
        if (!isPrintableAscii(url)) return std::nullopt;
        message += url;
        message += '\n';
    }
    if (message.size() > kLongestMessage) return std::nullopt;
    return message;
}

// Tells a reopen from a bad message: the header alone gives an empty list, anything malformed
// gives nothing.
std::optional<std::vector<std::string>> LaunchMessage::decode(std::string_view bytes) {
    if (bytes.size() > kLongestMessage || !bytes.starts_with(kHeader)) return std::nullopt;
    bytes.remove_prefix(kHeader.size());
    std::vector<std::string> urls;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        // The last line has no newline, as when the sender was cut off, so the lines before it are
        // dropped too.
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view line = bytes.substr(0, end);
        if (!isPrintableAscii(line)) return std::nullopt;
        urls.emplace_back(line);
        bytes.remove_prefix(end + 1);
    }
    return urls;
}

// Both ends must arrive at the same path, so they need the same environment as well as the same
// preferences root. An empty XDG_RUNTIME_DIR counts as unset. The file name is 30 bytes long: 7
// for "launch-", 16 digits and 7 for ".socket".
std::filesystem::path launchSocketPath(const std::filesystem::path& preferencesRoot) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder = runtime != nullptr && *runtime != '\0'
                                             ? std::filesystem::path(runtime) / "orvane"
                                             : std::filesystem::temp_directory_path() /
                                                   ("orvane-" + std::to_string(::getuid()));
    return folder / ("launch-" + profileDigest(preferencesRoot) + ".socket");
}

bool forwardToRunningInstance(const std::filesystem::path& socket, const std::vector<std::string>& urls) {
    const auto message = LaunchMessage::encode(urls);
    if (!message) return false;
    QLocalSocket connection;
    connection.connectToServer(QString::fromStdString(socket.string()));
    if (!connection.waitForConnected(kForwardTimeoutMs)) return false;
    connection.write(message->data(), static_cast<qint64>(message->size()));
    // The wait also returns false when nothing was left to write, so an empty write buffer counts
    // as sent.
    const bool sent = connection.waitForBytesWritten(kForwardTimeoutMs) || connection.bytesToWrite() == 0;
    connection.disconnectFromServer();
    // Closing is what ends the message for the listener, which decodes only after the disconnect.
    // An already closed socket is not waited for.
    if (connection.state() != QLocalSocket::UnconnectedState) connection.waitForDisconnected(kForwardTimeoutMs);
    return sent;
}

struct LaunchUrlListener::Connection {
    // Goes first, with the connection: the socket's signals no longer reach it.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::unique_ptr<QLocalSocket, void (*)(QLocalSocket*)> socket{nullptr, [](QLocalSocket* s) { s->deleteLater(); }};
    std::string received;
    // Set for a message that is too long and also when the deadline passes; either way finish()
    // drops the message.
    bool overflowed = false;
    base::TimerHandle deadline;
};

LaunchUrlListener::LaunchUrlListener(base::Scheduler& scheduler, Delivery deliver)
    : scheduler_(scheduler), deliver_(std::move(deliver)) {}

LaunchUrlListener::~LaunchUrlListener() {
    connections_.clear();
    server_.reset();
}

// Call this only after forwardToRunningInstance() found nobody at the same path, because
// removeServer() deletes whatever socket file bears the name.
std::optional<std::string> LaunchUrlListener::listen(const std::filesystem::path& socket) {
    if (auto failure = base::createPrivateFolders(socket.parent_path())) return failure;
    server_ = std::make_unique<QLocalServer>();
    // Takes effect when the socket is created, so it must be set before listen().
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromStdString(socket.string());
    // A socket left by a crashed instance: nobody answered on it, so it can go.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return "cannot listen on " + socket.string() + ": " + server_->errorString().toStdString();
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { accept(); });
    return std::nullopt;
}

void LaunchUrlListener::accept() {
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QLocalSocket* next = server_->nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket.reset(next);
        // The server is the parent of the sockets it hands out and would delete them with itself;
        // without a parent, the Connection is the only owner.
        next->setParent(nullptr);
        Connection* raw = connection.get();
        QObject::connect(next, &QLocalSocket::readyRead, raw->context.get(), [raw] { readAvailable(*raw); });
        // Queued, because abort() in readAvailable() can emit this signal while the Connection is
        // still in use, and finish() destroys it.
        QObject::connect(next, &QLocalSocket::disconnected, raw->context.get(), [this, raw] { finish(raw); },
                         Qt::QueuedConnection);
        connection->deadline = scheduler_.scheduleOnce(kReadTimeLimit, [this, raw] {
            raw->overflowed = true;
            finish(raw);
        });
        connections_.push_back(std::move(connection));
    }
}

void LaunchUrlListener::readAvailable(Connection& connection) {
    if (connection.overflowed) return;
    const QByteArray bytes = connection.socket->readAll();
    // Checked before appending, so received never outgrows the limit: with 8000 bytes held,
    // another 200 would make 8200, over 8192, and the message is given up.
    if (connection.received.size() + static_cast<std::size_t>(bytes.size()) > LaunchMessage::kLongestMessage) {
        connection.overflowed = true;
        connection.received.clear();
        connection.socket->abort();
        return;
    }
    connection.received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The socket may be inside one of its own signals, so it is deleted later.
void LaunchUrlListener::finish(Connection* connection) {
    // The deadline and the disconnect can both end a connection; whichever comes second finds it
    // gone from the list. The pointer is only compared, not followed, until it is found.
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [connection](const auto& candidate) { return candidate.get() == connection; });
    if (found == connections_.end()) return;
    // Taken out of the list before delivery, so a callback that leads back into the listener does
    // not meet this connection again.
    std::unique_ptr<Connection> finished = std::move(*found);
    connections_.erase(found);
    // Picks up bytes that arrived with the close and were not yet read; after a timeout it does
    // nothing.
    readAvailable(*finished);
    if (!finished->overflowed) {
        if (auto urls = LaunchMessage::decode(finished->received)) deliver_(std::move(*urls));
    }
}

}  // namespace orvane::host
