// Incremental, size-bounded parser of one HTTP/1.1 request (Content-Length or
// chunked body) as it arrives on a socket.
#pragma once

#include "tools/reference-service/http_message.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace orvane::tools {

struct HttpParserLimits {
    qsizetype maxHeadBytes = 64 * 1024;
    int maxHeaderCount = 100;
    qsizetype maxBodyBytes = 64 * 1024 * 1024;
};

// Reads bytes handed to `feed` until one complete request is held. The
// parser never grows beyond its limits: a head or body that would exceed them
// fails with 431 or 413, and anything not well-formed fails with 400 (or 501
// for transfer codings other than chunked). After Complete or Failed further
// bytes are ignored.
class HttpRequestParser {
public:
    enum class State { ReadingHead, ReadingBody, Complete, Failed };

    explicit HttpRequestParser(HttpParserLimits limits = {});

    State feed(const QByteArray& bytes);

    State state() const { return state_; }
    // Valid once the head has been read (state ReadingBody or Complete).
    const HttpRequest& request() const { return request_; }
    bool headComplete() const { return state_ == State::ReadingBody || state_ == State::Complete; }
    int failureStatus() const { return failureStatus_; }
    const QString& failureReason() const { return failureReason_; }

private:
    enum class BodyKind { None, Sized, Chunked };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    State fail(int status, const QString& reason);
    State parseHead(qsizetype headEnd);
    bool parseRequestLine(const QByteArray& line);
    bool parseHeaderLine(const QByteArray& line);
    State chooseBodyKind();
    State readSizedBody();
    State readChunkedBody();

    HttpParserLimits limits_;
    State state_ = State::ReadingHead;
    QByteArray buffer_;     // bytes not yet consumed
    HttpRequest request_;
    BodyKind bodyKind_ = BodyKind::None;
    qsizetype expectedBodyBytes_ = 0;
    ChunkStep chunkStep_ = ChunkStep::Size;
    qsizetype chunkRemaining_ = 0;
    int failureStatus_ = 0;
    QString failureReason_;
};

}  // namespace orvane::tools
