// The transport's own failures (no connection, name or TLS failure, a
// dropped connection, a refused WebSocket upgrade), passed to callers as the
// platform reports them rather than as service errors.
#pragma once

#include <stdexcept>
#include <string>

namespace orvane::base {

class NetworkError : public std::runtime_error {
public:
    // `platformCode` is the Qt error enumerator's value (QNetworkReply::NetworkError
    // for REST calls, QAbstractSocket::SocketError for the stream).
    NetworkError(const std::string& message, int platformCode)
        : std::runtime_error(message), platformCode_(platformCode) {}

    int platformCode() const { return platformCode_; }

private:
    int platformCode_;
};

// The stream's WebSocket reached the service but the service refused the
// upgrade (an HTTP 401 for a rejected token, say).
class WebSocketUpgradeRefused : public NetworkError {
public:
    using NetworkError::NetworkError;
};

}  // namespace orvane::base
