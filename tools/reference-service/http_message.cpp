// HTTP/1.1 request and reply values: header lookup and reply serialisation.
#include "tools/reference-service/http_message.h"

namespace orvane::tools {

// Returns the first match when a name occurs more than once. A header present with an empty value
// gives an empty array, which differs from no result.
std::optional<QByteArray> findHeader(const HeaderList& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return std::nullopt;
}

// The body must already be serialised JSON; it is passed on unchanged.
HttpReply HttpReply::json(int status, const QByteArray& body) {
    return text(status, "application/json; charset=utf-8", body);
}

HttpReply HttpReply::text(int status, const QByteArray& contentType, const QByteArray& body) {
    HttpReply reply;
    reply.status = status;
    reply.headers.emplace_back("Content-Type", contentType);
    reply.body = body;
    return reply;
}

// Replaces the value of the first match, keeping its position and spelling, or appends a new field
// if there is none.
void HttpReply::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& [key, existing] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            existing = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Keeps the status line complete for codes not listed; clients act on the number, not on the
    // phrase.
    default: return "Status";
    }
}

// Writes everything up to and including the empty line; the caller sends the body itself.
QByteArray serializeHead(const HttpReply& reply) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) {
        // Both fields are written below from the actual body and the one-request rule. Copying the
        // reply's own values as well could send two that contradict each other.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) continue;
        if (name.compare("Connection", Qt::CaseInsensitive) == 0) continue;
        head += name + ": " + value + "\r\n";
    }
    // Counts the whole body, even if the connection then sends it slowly or only in part. A body
    // of `{"ok":true}` gives 11.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

}  // namespace orvane::tools
