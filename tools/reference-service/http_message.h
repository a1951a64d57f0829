// HTTP/1.1 request and reply values exchanged between the loopback server's
// connections and the service that answers them.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace orvane::tools {

// Header fields in the order they arrived or will be written. Names keep the
// sender's spelling; lookups ignore case as HTTP requires.
using HeaderList = std::vector<std::pair<QByteArray, QByteArray>>;

std::optional<QByteArray> findHeader(const HeaderList& headers, const QByteArray& name);

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // as sent: path and query, percent-encoded
    QString path;       // decoded path without the query
    QString query;      // the raw query text without "?", empty when none
    HeaderList headers;
    QByteArray body;    // de-chunked when it arrived chunked
    quint16 peerPort = 0;

    std::optional<QByteArray> header(const QByteArray& name) const { return findHeader(headers, name); }
};

struct HttpReply {
    int status = 200;
    HeaderList headers;
    QByteArray body;

    static HttpReply json(int status, const QByteArray& body);
    static HttpReply text(int status, const QByteArray& contentType, const QByteArray& body);
    void setHeader(const QByteArray& name, const QByteArray& value);
};

QByteArray reasonPhrase(int status);

// The status line and headers, with Content-Length and "Connection: close"
// added: every connection answers one request and closes.
QByteArray serializeHead(const HttpReply& reply);

}  // namespace orvane::tools
