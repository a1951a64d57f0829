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
    End(MessengerLink& link, Traffic::From side) : link_(link), side_(side) {}

    void connectTo(End& peer) { peer_ = &peer; }

    void send(std::string_view channel, ByteBuffer message, BinaryReplyCallback onReply) override {
        assert(QThread::currentThread() == eventTarget_.thread());
        const std::uint64_t exchange = ++link_.lastExchange_;
        QMetaObject::invokeMethod(
            &peer_->eventTarget_,
            [peer = peer_, from = side_, exchange, channel = std::string(channel), message = std::move(message),
             replyTarget = QPointer<QObject>(&eventTarget_), onReply = std::move(onReply)]() mutable {
                peer->deliver({from, exchange, channel}, std::move(message), replyTarget, std::move(onReply));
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

    // Where a message came from, for the observer.
    struct Origin {
        Traffic::From from;
        std::uint64_t exchange;
        std::string channel;
    };

    void observe(const Traffic& traffic) const {
        if (link_.observer_) link_.observer_(traffic);
    }

    // The reply reaches the sender's side, which observes it there.
    BinaryReplyCallback replyThroughEventLoop(const Origin& origin, QPointer<QObject> replyTarget,
                                              BinaryReplyCallback onReply) const {
        if (!onReply) return {};
        return [sender = peer_, origin, replyTarget, onReply = std::move(onReply)](BinaryReply reply) {
            if (replyTarget.isNull()) return;
            QMetaObject::invokeMethod(
                replyTarget.data(),
                [sender, origin, onReply, reply = std::move(reply)]() mutable {
                    sender->observe({origin.from, Traffic::Kind::reply, origin.exchange, origin.channel, reply.bytes,
                                     reply.status});
                    onReply(std::move(reply));
                },
                Qt::QueuedConnection);
        };
    }

    void deliver(const Origin& origin, ByteBuffer message, QPointer<QObject> replyTarget,
                 BinaryReplyCallback onReply) {
        const std::string& channel = origin.channel;
        observe({origin.from, Traffic::Kind::message, origin.exchange, channel, message,
                 BinaryReply::Status::Answered, static_cast<bool>(onReply)});
        BinaryReplyCallback reply = replyThroughEventLoop(origin, std::move(replyTarget), std::move(onReply));
        const auto found = handlers_.find(channel);
        if (found == handlers_.end()) {
            if (reply) reply({BinaryReply::Status::NoHandler, {}});
            return;
        }
        // A copy: the handler may replace or remove itself while it runs.
        const BinaryMessageHandler handler = found->second.handler;
        handler(std::move(message), BinaryResponder(std::move(reply)));
    }

    MessengerLink& link_;
    const Traffic::From side_;
    QObject eventTarget_;
    End* peer_ = nullptr;
    std::map<std::string, Installed, std::less<>> handlers_;
    HandlerId lastHandlerId_ = 0;
};

MessengerLink::MessengerLink()
    : host_(std::make_unique<End>(*this, Traffic::From::host)),
      application_(std::make_unique<End>(*this, Traffic::From::application)) {
    host_->connectTo(*application_);
    application_->connectTo(*host_);
}

MessengerLink::~MessengerLink() = default;

BinaryMessenger& MessengerLink::host() { return *host_; }

BinaryMessenger& MessengerLink::application() { return *application_; }

}  // namespace orvane::channels
