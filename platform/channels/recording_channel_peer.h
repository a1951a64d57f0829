// A scripted stand-in for the far side of one method channel, for tests: it
// records every call and answers from a script.
#pragma once

#include "platform/channels/method_channel.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvane::channels {

// Install it on the end of a MessengerLink that the code under test does not
// use: the code's calls arrive here, are recorded in order, and get the
// scripted response for their method. Methods without a script answer
// not-implemented, as the host does for names it does not know; held methods
// keep their responders until the test answers them.
class RecordingChannelPeer {
public:
    RecordingChannelPeer(BinaryMessenger& messenger, std::string channel);
    virtual ~RecordingChannelPeer() = default;
    RecordingChannelPeer(const RecordingChannelPeer&) = delete;
    RecordingChannelPeer& operator=(const RecordingChannelPeer&) = delete;

    // Every later call of `method` gets this response (until scripted again).
    void script(std::string method, MethodResponse response);
    // Later calls of `method` wait until the test answers them through pending().
    void hold(std::string method);

    const std::vector<MethodCall>& calls() const { return calls_; }
    std::vector<std::string> methodNames() const;
    // Responders of held calls, oldest first; answer or drop them.
    std::vector<MethodResponder>& pending() { return pending_; }
    // Sends an event to the other side, as the host does.
    void sendEvent(std::string method, Value arguments = {}) { channel_.sendEvent(std::move(method), std::move(arguments)); }

protected:
    // A stateful fake's own answer for a call neither held nor scripted;
    // this one answers not-implemented.
    virtual void answerUnscripted(const MethodCall& call, MethodResponder responder);
    // Sees every call right after it is recorded.
    virtual void observe(const MethodCall& call) { (void)call; }

private:
    void handle(MethodCall call, MethodResponder responder);

    MethodChannel channel_;
    std::map<std::string, MethodResponse, std::less<>> scripted_;
    std::set<std::string, std::less<>> held_;
    std::vector<MethodCall> calls_;
    std::vector<MethodResponder> pending_;
};

}  // namespace orvane::channels
