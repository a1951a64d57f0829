// Where the client's requests go and which credentials they carry: request
// URLs under the service origin, the stream's WebSocket URL and the bearer
// token as it may appear in a header.
#pragma once

#include <QUrl>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::app {

// A base URL the client refuses to send anything to: tokens, passwords and
// audio travel only over TLS, except to a service on this machine.
class InsecureServiceUrl : public std::invalid_argument {
public:
    explicit InsecureServiceUrl(const std::string& what) : std::invalid_argument(what) {}
};

class ServiceEndpoint {
public:
    explicit ServiceEndpoint(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}

    // One trailing "/" of the base URL removed, `pathAndQuery` (beginning with
    // "/", possibly with a query already encoded) appended, the whole parsed.
    // Throws InsecureServiceUrl unless the result is https, or http to a
    // loopback host (127.0.0.0/8, ::1, "localhost").
    QUrl url(std::string_view pathAndQuery) const;

    // The same URL with "wss" for an https base and "ws" for the http one.
    QUrl webSocketUrl(std::string_view path) const;

    // True for https origins and http ones on a loopback host.
    static bool isPermittedOrigin(const QUrl& url);

    const std::string& baseUrl() const { return baseUrl_; }

private:
    std::string baseUrl_;
};

// How a token is prepared before it goes into "Authorization".
enum class TokenText {
    Trimmed,   // the JSON calls and the stream
    AsStored,  // the account read and deactivation send the stored text
};

// The token for "Bearer <token>", or none when the caller counts as signed
// out: no token, one holding a control character (CR or LF would let the
// token end the header and inject others), or, trimmed, a blank one (the
// stored form is sent even when blank).
std::optional<std::string> bearerToken(const std::optional<std::string>& token, TokenText form);

}  // namespace orvane::app
