// An upload body that Qt Network can read only once.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>

namespace orvane::base {

// Qt Network sends a request again, rewinding its body, when the server closes
// the connection without answering (a kept-alive connection gone stale). For a
// request that changes state that is a second submission: the server may have
// acted on the first one before it closed. This body refuses to rewind once Qt
// has read any of it, which makes Qt fail the request with
// QNetworkReply::ContentReSendError instead of sending it again. A rewind
// before the first read (a connection that failed before sending) is allowed.
//
// Use with QNetworkRequest::DoNotBufferUploadDataAttribute set and the
// Content-Length header given, so that Qt reads this device rather than a
// rewindable copy of it.
//
// Thread use: the thread of the QNetworkAccessManager that reads it.
class ReadOnceDevice : public QIODevice {
public:
    // Serves `source`, which must be open for reading at its start and not
    // sequential (its size is the body's length); it becomes a child.
    explicit ReadOnceDevice(std::unique_ptr<QIODevice> source);
    explicit ReadOnceDevice(QByteArray bytes);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 position) override;
    bool reset() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice* source_;
    bool read_ = false;  // whether any byte has gone out
};

}  // namespace orvane::base
