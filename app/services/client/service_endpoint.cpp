// Request URLs under the service origin and the header form of bearer tokens.
#include "app/services/client/service_endpoint.h"

#include "base/net/permitted_origin.h"
#include "base/unicode_text.h"

#include <algorithm>

namespace orvane::app {
namespace {

// Prepares the addresses and bearer tokens that requests are sent with, and turns away unsuitable
// ones here. The WebSocket address is derived from the HTTP one, so both pass the same origin
// check.
bool holdsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xE4 would be negative and count as below
        // 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

bool ServiceEndpoint::isPermittedOrigin(const QUrl& url) { return base::isPermittedOrigin(url); }

QUrl ServiceEndpoint::url(std::string_view pathAndQuery) const {
    std::string_view base = baseUrl_;
    if (!base.empty() && base.back() == '/') base.remove_suffix(1);
    std::string text(base);
    text.append(pathAndQuery);
    QUrl result(QString::fromStdString(text));
    if (!isPermittedOrigin(result)) {
        // The URL itself is not quoted: a misconfigured one might carry credentials.
        throw InsecureServiceUrl("the service base URL must be https (http only to a loopback host)");
    }
    return result;
}

QUrl ServiceEndpoint::webSocketUrl(std::string_view path) const {
    QUrl result = url(path);
    // The origin check accepts only http and https, so the scheme is swapped after it.
    result.setScheme(result.scheme().toLower() == QLatin1String("https") ? QStringLiteral("wss")
                                                                           : QStringLiteral("ws"));
    return result;
}

std::optional<std::string> bearerToken(const std::optional<std::string>& token, TokenText form) {
    if (!token || holdsControlCharacter(*token)) return std::nullopt;
    if (form == TokenText::AsStored) return *token;
    const std::string_view trimmed = base::trimWhitespace(*token);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace orvane::app
