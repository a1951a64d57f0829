// Queued delivery between the two ends of an in-process messenger link.
#include "platform/channels/messenger_link.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <cassert>
#include <map>
#include <string>

namespace orvane::channels {

// One side of the link. Its QObject is the target of the queued events that
// run on this side: messages for its handlers and replies to its own sends.
// Qt discards an object's pending events when it is destroyed, which is what
// makes the drop-on-destruction rule of the link hold.
class MessengerLink::End final : public BinaryMessenger {
public:
    void connectTo(End& peer) { peer_ = &peer; }

    void send(std::string_view channel, ByteBuffer message, BinaryReplyCallback onReply) override {
        assert(QThread::currentThread() == eventTarget_.thread());
        QMetaObject::invokeMethod(
            &peer_->eventTarget_,
            [peer = peer_, channel = std::string(channel), message = std::move(message),
             replyTarget = QPointer<QObject>(&eventTarget_), onReply = std::move(onReply)]() mutable {
                peer->deliver(channel, std::move(message), replyTarget, std::move(onReply));
            },
            Qt::QueuedConnection);
    }

protected:
    HandlerId installMessageHandler(std::string_view channel, BinaryMessageHandler handler) override {
        const HandlerId id = ++lastHandlerId_;
        handlers_.insert_or_assign(std::string(channel), Installed{id, std::move(handler)});
        return id;
    }

    void removeMessageHandler(std::string_view channel, HandlerId id) override {
        const auto found = handlers_.find(channel);
        if (found != handlers_.end() && found->second.id == id) handlers_.erase(found);
    }

private:
    struct Installed {
        HandlerId id;
        BinaryMessageHandler handler;
    };

    static BinaryReplyCallback replyThroughEventLoop(QPointer<QObject> replyTarget, BinaryReplyCallback onReply) {
        if (!onReply) return {};
        return [replyTarget, onReply = std::move(onReply)](BinaryReply reply) {
            if (replyTarget.isNull()) return;
            QMetaObject::invokeMethod(
                replyTarget.data(), [onReply, reply = std::move(reply)]() mutable { onReply(std::move(reply)); },
                Qt::QueuedConnection);
        };
    }

    void deliver(const std::string& channel, ByteBuffer message, QPointer<QObject> replyTarget,
                 BinaryReplyCallback onReply) {
        BinaryReplyCallback reply = replyThroughEventLoop(std::move(replyTarget), std::move(onReply));
        const auto found = handlers_.find(channel);
        if (found == handlers_.end()) {
            if (reply) reply({BinaryReply::Status::NoHandler, {}});
            return;
        }
        // A copy: the handler may replace or remove itself while it runs.
        const BinaryMessageHandler handler = found->second.handler;
        handler(std::move(message), BinaryResponder(std::move(reply)));
    }

    QObject eventTarget_;
    End* peer_ = nullptr;
    std::map<std::string, Installed, std::less<>> handlers_;
    HandlerId lastHandlerId_ = 0;
};

MessengerLink::MessengerLink() : host_(std::make_unique<End>()), application_(std::make_unique<End>()) {
    host_->connectTo(*application_);
    application_->connectTo(*host_);
}

MessengerLink::~MessengerLink() = default;

BinaryMessenger& MessengerLink::host() { return *host_; }

BinaryMessenger& MessengerLink::application() { return *application_; }

}  // namespace orvane::channels
