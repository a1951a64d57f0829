// Incremental, size-bounded HTTP/1.1 request parser.
//
// Wire format read here (RFC 9112): a request line "METHOD SP target SP
// HTTP/1.x", header lines "name: value", an empty line, then a body framed by
// Content-Length or by chunked transfer coding (hex size line, data, CRLF,
// ..., a zero-size chunk, optional trailer lines, an empty line). Only the
// origin form of the target ("/path?query") is accepted: the service is
// addressed directly, never through a proxy.
#include "tools/reference-service/http_request_parser.h"

#include <QList>
#include <QUrl>

namespace orvane::tools {
namespace {

constexpr QByteArrayView kLineEnd = "\r\n";
// Bounds how much is buffered while waiting for the end of a chunk size line.
constexpr qsizetype kMaxChunkSizeLine = 1024;

bool isTokenChar(char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(const QByteArray& text) {
    if (text.isEmpty()) return false;
    for (char c : text) {
        if (!isTokenChar(c)) return false;
    }
    return true;
}

// Accepts digits only, so a sign or inner space fails. At most 18 digits keep the value below the
// 64-bit limit of about 9.2e18, so the loop can't overflow.
std::optional<qsizetype> parseDecimal(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 18) return std::nullopt;
    qsizetype value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Drops any extension after the semicolon, then reads hex: "1A;x=y" gives 1 * 16 + 10 = 26.
// Fifteen digits are 60 bits, which leaves room to add the body size to the result without
// overflow.
std::optional<qsizetype> parseChunkSize(QByteArray line) {
    const auto extension = line.indexOf(';');
    if (extension >= 0) line.truncate(extension);
    line = line.trimmed();
    if (line.isEmpty() || line.size() > 15) return std::nullopt;
    qsizetype value = 0;
    for (char c : line) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

HttpRequestParser::HttpRequestParser(HttpParserLimits limits) : limits_(limits) {}

// Returns the state so callers can report and leave in one statement. The failure is final, as
// `feed` ignores all later bytes.
HttpRequestParser::State HttpRequestParser::fail(int status, const QString& reason) {
    state_ = State::Failed;
    failureStatus_ = status;
    failureReason_ = reason;
    buffer_.clear();
    return state_;
}

// Takes input cut at any point and continues where the last call stopped. One call can pass
// through head and body if all the bytes are there.
HttpRequestParser::State HttpRequestParser::feed(const QByteArray& bytes) {
    if (state_ == State::Complete || state_ == State::Failed) return state_;
    buffer_.append(bytes);
    if (state_ == State::ReadingHead) {
        const auto headEnd = buffer_.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // Without this check a client that never ends its head would make the buffer grow
            // without bound.
            if (buffer_.size() > limits_.maxHeadBytes) return fail(431, "request head too large");
            return state_;
        }
        // A long head can arrive together with its end in one read, which the check above doesn't
        // see. The 4 bytes are the closing CRLF CRLF.
        if (headEnd + 4 > limits_.maxHeadBytes) return fail(431, "request head too large");
        if (parseHead(headEnd) == State::Failed) return state_;
        // Only now may the head go, as `parseHead` reads it from the buffer. What remains is the
        // start of the body.
        buffer_.remove(0, headEnd + 4);
        if (chooseBodyKind() == State::Failed) return state_;
    }
    if (bodyKind_ == BodyKind::Sized) return readSizedBody();
    if (bodyKind_ == BodyKind::Chunked) return readChunkedBody();
    state_ = State::Complete;
    return state_;
}

HttpRequestParser::State HttpRequestParser::parseHead(qsizetype headEnd) {
    const QByteArray head = buffer_.left(headEnd);
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty()) return fail(400, "empty request");
    for (const QByteArray& rawLine : lines) {
        // The head was cut before its closing CRLF CRLF, so splitting at line feeds leaves a CR on
        // every line but the last. "GET / HTTP/1.1\r\nHost: a" gives "GET / HTTP/1.1\r" and "Host:
        // a".
        if (!rawLine.endsWith('\r') && &rawLine != &lines.last()) return fail(400, "bare line feed in head");
    }
    auto stripCr = [](QByteArray line) {
        if (line.endsWith('\r')) line.chop(1);
        return line;
    };
    if (!parseRequestLine(stripCr(lines.first()))) return fail(400, "malformed request line");
    // The request line isn't a header field, hence the minus one.
    if (lines.size() - 1 > limits_.maxHeaderCount) return fail(431, "too many header fields");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!parseHeaderLine(stripCr(lines.at(i)))) return fail(400, "malformed header line");
    }
    state_ = State::ReadingBody;
    return state_;
}

bool HttpRequestParser::parseRequestLine(const QByteArray& line) {
    const QList<QByteArray> parts = line.split(' ');
    // Splitting at single spaces means a doubled space yields an empty extra part and is refused.
    if (parts.size() != 3) return false;
    const QByteArray& method = parts.at(0);
    const QByteArray& target = parts.at(1);
    const QByteArray& version = parts.at(2);
    if (!isToken(method)) return false;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
    if (!target.startsWith('/')) return false;
    for (char c : target) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // fail the comparison.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    request_.method = method;
    request_.target = target;
    // The query is cut off before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?x=1" gives path "/a?b" and query "x=1". The query itself stays percent-encoded.
    const auto queryStart = target.indexOf('?');
    const QByteArray rawPath = queryStart < 0 ? target : target.left(queryStart);
    auto fragmentFree = queryStart < 0 ? QByteArray() : target.mid(queryStart + 1);
    if (const auto fragment = fragmentFree.indexOf('#'); fragment >= 0) fragmentFree.truncate(fragment);
    request_.path = QUrl::fromPercentEncoding(rawPath);
    request_.query = QString::fromLatin1(fragmentFree);
    return true;
}

bool HttpRequestParser::parseHeaderLine(const QByteArray& line) {
    const auto colon = line.indexOf(':');
    // Refuses a line without a colon as well as one with an empty name. Only the first colon
    // separates, so "Host: localhost:8080" keeps its port in the value.
    if (colon <= 0) return false;
    const QByteArray name = line.left(colon);
    if (!isToken(name)) return false;  // also rejects obsolete line folding
    const QByteArray value = line.mid(colon + 1).trimmed();
    for (char c : value) {
        if (c == '\0' || c == '\r' || c == '\n') return false;
    }
    request_.headers.emplace_back(name, value);
    return true;
}

// Walks all fields instead of using `findHeader`, which would show only the first of several and
// hide a conflict.
HttpRequestParser::State HttpRequestParser::chooseBodyKind() {
    std::optional<qsizetype> length;
    bool chunked = false;
    for (const auto& [name, value] : request_.headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            const auto parsed = parseDecimal(value);
            if (!parsed) return fail(400, "malformed Content-Length");
            // Repeating the same length is accepted. Two different ones leave the end of the body
            // undefined.
            if (length && *length != *parsed) return fail(400, "conflicting Content-Length");
            length = parsed;
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            // The value has to be "chunked" alone; a list such as "gzip, chunked" is answered with
            // 501.
            if (value.trimmed().compare("chunked", Qt::CaseInsensitive) != 0) {
                return fail(501, "unsupported transfer coding");
            }
            chunked = true;
        }
    }
    // The two framings could put the end of the body in different places, so neither is preferred.
    if (chunked && length) return fail(400, "both Content-Length and chunked coding");
    if (chunked) {
        bodyKind_ = BodyKind::Chunked;
    } else if (length && *length > 0) {
        // Tested before `reserve`, so an announced length above the limit never causes an
        // allocation. A length of 0 or none at all leaves no body to read.
        if (*length > limits_.maxBodyBytes) return fail(413, "request body too large");
        bodyKind_ = BodyKind::Sized;
        expectedBodyBytes_ = *length;
        request_.body.reserve(*length);
    }
    return state_;
}

HttpRequestParser::State HttpRequestParser::readSizedBody() {
    // With 10 bytes expected and 4 held, 6 are wanted; if 8 arrive, 6 are taken and 2 dropped.
    const qsizetype wanted = expectedBodyBytes_ - request_.body.size();
    request_.body.append(buffer_.left(wanted));
    buffer_.clear();  // anything past the body would be a pipelined request, which is not served
    if (request_.body.size() == expectedBodyBytes_) state_ = State::Complete;
    return state_;
}

// Each step either consumes input and moves on or returns to wait for more, with its position kept
// in `chunkStep_`. For "5\r\nhello\r\n0\r\n\r\n" the steps are Size 5, Data, DataEnd, Size 0 and
// Trailer, where the empty line completes the request.
HttpRequestParser::State HttpRequestParser::readChunkedBody() {
    while (true) {
        switch (chunkStep_) {
        case ChunkStep::Size: {
            const auto end = buffer_.indexOf(kLineEnd);
            if (end < 0) {
                if (buffer_.size() > kMaxChunkSizeLine) return fail(400, "chunk size line too long");
                return state_;
            }
            const auto size = parseChunkSize(buffer_.left(end));
            if (!size) return fail(400, "malformed chunk size");
            buffer_.remove(0, end + 2);
            // Tested on the announced size, before any of that chunk's data is stored.
            if (request_.body.size() + *size > limits_.maxBodyBytes) return fail(413, "request body too large");
            chunkRemaining_ = *size;
            chunkStep_ = *size == 0 ? ChunkStep::Trailer : ChunkStep::Data;
            break;
        }
        case ChunkStep::Data: {
            // A chunk may span several reads; `chunkRemaining_` carries the rest over to the next
            // call.
            const qsizetype take = std::min(chunkRemaining_, buffer_.size());
            request_.body.append(buffer_.left(take));
            buffer_.remove(0, take);
            chunkRemaining_ -= take;
            if (chunkRemaining_ > 0) return state_;
            chunkStep_ = ChunkStep::DataEnd;
            break;
        }
        case ChunkStep::DataEnd:
            // The CR and LF may arrive in separate reads, so both are awaited before comparing.
            if (buffer_.size() < 2) return state_;
            if (!buffer_.startsWith(kLineEnd)) return fail(400, "chunk data not followed by CRLF");
            buffer_.remove(0, 2);
            chunkStep_ = ChunkStep::Size;
            break;
        case ChunkStep::Trailer: {
            const auto end = buffer_.indexOf(kLineEnd);
            if (end < 0) {
                if (buffer_.size() > limits_.maxHeadBytes) return fail(431, "trailer too large");
                return state_;
            }
            // An empty line ends the request. Other trailer lines are removed one by one and not
            // added to the request's headers.
            const bool lastLine = end == 0;
            buffer_.remove(0, end + 2);
            if (lastLine) {
                buffer_.clear();
                state_ = State::Complete;
                return state_;
            }
            break;
        }
        }
    }
}

}  // namespace orvane::tools
