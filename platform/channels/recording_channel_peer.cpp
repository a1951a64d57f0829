// Recording and scripted answering for channel tests.
#include "platform/channels/recording_channel_peer.h"

namespace orvane::channels {

// Records each incoming call, then settles it by the first rule that fits: held, scripted, or
// answerUnscripted. script and hold fill the two tables that handle consults, and a held call's
// responder moves to pending_ until the test takes it up.
RecordingChannelPeer::RecordingChannelPeer(BinaryMessenger& messenger, std::string channel)
    : channel_(messenger, std::move(channel)) {
    channel_.setMethodCallHandler(
        [this](MethodCall call, MethodResponder responder) { handle(std::move(call), std::move(responder)); });
}

void RecordingChannelPeer::script(std::string method, MethodResponse response) {
    // A method is either held or scripted, and the latest request wins. Without this erase the old
    // hold would hide the script, because handle checks held_ first.
    held_.erase(method);
    scripted_.insert_or_assign(std::move(method), std::move(response));
}

void RecordingChannelPeer::hold(std::string method) {
    scripted_.erase(method);
    held_.insert(std::move(method));
}

std::vector<std::string> RecordingChannelPeer::methodNames() const {
    std::vector<std::string> names;
    names.reserve(calls_.size());
    for (const MethodCall& call : calls_) names.push_back(call.method);
    return names;
}

void RecordingChannelPeer::handle(MethodCall call, MethodResponder responder) {
    // Recorded by copy, since call is still needed for the lookups below.
    calls_.push_back(call);
    observe(calls_.back());
    if (held_.contains(call.method)) {
        pending_.push_back(std::move(responder));
        return;
    }
    const auto scripted = scripted_.find(call.method);
    if (scripted != scripted_.end()) {
        responder.respond(scripted->second);
        return;
    }
    answerUnscripted(call, std::move(responder));
}

void RecordingChannelPeer::answerUnscripted(const MethodCall&, MethodResponder responder) {
    responder.respond(MethodResponse::notImplemented());
}

}  // namespace orvane::channels
